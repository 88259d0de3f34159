// The label table: one entry per node title, !label and !alias, in source order, so that
// the pass-2 target counter names the entry of the target being written. Also what !label
// and !alias do in pass 2.
#include "chr/byte_search.h"
#include "chr/chr.h"
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/refs_internal.h"
#include "toc/toc.h"

namespace toc {

LabelTable label_table;
detail::LabelNames detail::label_names;

namespace {
// The room reserved for names: this many bytes a target on average before the buffer of
// names grows (and moves).
constexpr size_t kReservedNameBytes = 64;
}  // namespace

void reset_labels() {
    // Every table is reserved for the most targets there can be: it never moves or copies its
    // entries, and memory is touched only as far as entries are added. The entries' room is
    // kept from run to run.
    std::vector<label_entry> labels = std::move(label_table.labels);
    std::string names = std::move(label_table.names);
    labels.clear();
    names.clear();
    label_table = LabelTable{};
    label_table.labels = std::move(labels);
    label_table.labels.reserve(kLabelSlots);
    label_table.names = std::move(names);
    label_table.names.reserve(kLabelSlots * kReservedNameBytes);
    label_table.labels.emplace_back();  // slot 0 is never a target
    detail::label_names = detail::LabelNames{};
    detail::label_names.next_same.push_back(0);
    detail::reset_reference_index();
}

namespace {

// The name of a pattern: that of its first entry.
std::string_view pattern_name(int pattern) {
    const detail::LabelNames& n = detail::label_names;
    return label(n.first_entry[static_cast<size_t>(pattern)]).name();
}

// Room in the name index for the most targets there can be, made with the first target of a
// run, so that a run without targets reserves nothing.
void reserve_name_index(detail::LabelNames& n) {
    n.first_entry.reserve(kLabelSlots);
    n.last_entry.reserve(kLabelSlots);
    n.next_same.reserve(kLabelSlots);
    n.pattern_of.reserve(kLabelSlots);
}

// Keeps the distinct names up to date with a new entry.
void index_name(const label_entry& e) {
    detail::LabelNames& n = detail::label_names;
    if (n.first_entry.empty()) reserve_name_index(n);
    n.next_same.push_back(0);
    const std::string_view name = e.name();
    const uint64_t h = detail::PatternTable::hash(name);
    const int pattern = n.pattern_of.find(name, h, pattern_name);
    if (pattern < 0) {
        n.pattern_of.insert(h);  // pattern number first_entry.size()
        n.first_entry.push_back(e.number);
        n.last_entry.push_back(e.number);
        return;
    }
    int& last = n.last_entry[static_cast<size_t>(pattern)];
    n.next_same[static_cast<size_t>(last)] = e.number;
    last = e.number;
}

// Appends an entry; the caller has checked the capacity.
int append_target(std::string_view name, bool is_node, bool is_alias, bool popup) {
    const int number = static_cast<int>(label_table.labels.size());
    // The name joins the buffer of names, "!/" turned into "!" there.
    std::string& names = label_table.names;
    const size_t from = names.size();
    names += name;
    if (name.find("!/") != std::string_view::npos) {
        std::string unescaped(name);
        str::replace_all(unescaped, "!/", "!");
        names.replace(from, std::string::npos, unescaped);
    }
    label_entry& e = label_table.labels.emplace_back();
    e.name_from = static_cast<uint32_t>(from);
    e.name_size = static_cast<uint32_t>(names.size() - from);
    e.number = number;
    e.is_node = is_node;
    e.is_alias = is_alias;
    e.is_popup = popup;
    e.node = node_table.node_count;
    e.in_appendix = kiv::settings.appendix_present;
    index_name(e);
    return number;
}

bool table_full() { return label_count() >= kLabelSlots - 1; }

bool labels_to_index() { return kiv::switches.use_label_inside_index && !kiv::switches.no_index; }

// The line a label writes, begun with `before`: one buffer kept from label to label, into
// which the caller appends the name and what follows it.
std::string& label_line(std::string_view before) {
    static std::string line;
    line.assign(before);
    return line;
}

// "\label{name}" with the name in its LaTeX label form.
void out_tex_label(std::string_view name) {
    std::string& line = label_line("\\label{");
    chr::append_tex_label_name(line, name);
    line += '}';
    kiv::out_line(line);
}

// The WinHelp footnote of a label's generated identifier.
void out_label_footnote(int number) {
    std::string& line = label_line("#{\\footnote # ");
    append_help_id(line, 'L', number);
    line += '}';
    kiv::out_text(line);
}

// Whether pass 2 writes anything where a label stands: the other formats only count it.
bool writes_label(kiv::Format f) {
    using kiv::Format;
    switch (f) {
    case Format::stg: case Format::tex: case Format::pdf: case Format::html: case Format::hh:
    case Format::win: case Format::aqv: case Format::wh4: case Format::ldoc: case Format::lyx:
        return true;
    case Format::rtf: return labels_to_index();
    default: return false;
    }
}

// Whether the command line has parameters (kiv::parameters() is not empty), without joining
// them: the formats that write nothing for a label need no more than that.
bool has_parameters() {
    const kiv::Words& words = kiv::word_list.words;
    return words.size() > 2 || (words.size() == 2 && !words[1].empty());
}

// The name a !label line gives: its parameters with "!/" unescaped and the format's tilde
// forms. Most names hold neither and are read where the command's words stand; the others
// are built in a buffer kept from label to label.
std::string_view label_text() {
    static std::string room;
    const std::string_view text = kiv::parameters(room);
    const bool bang = text.find("!/") != std::string_view::npos;
    if (!bang && !chr::has_byte_between(text, chr::kNbspMark, chr::kTildeMark, '~')) return text;
    if (text.data() != room.data()) room.assign(text);
    if (bang) chr::bang_unescape(room);
    chr::tilde_forms(room);
    return room;
}

}  // namespace

int add_label(std::string_view name, bool is_node, bool popup) {
    if (label_table.labels.empty()) reset_labels();
    if (table_full()) {
        msg::msg_error("too many labels used");
        return 0;
    }
    if (name.empty()) return 0;
    return append_target(name, is_node, false, popup);
}

bool add_alias(std::string_view name, bool popup) {
    if (label_table.labels.empty()) reset_labels();
    if (table_full()) {
        msg::msg_error("too many aliases used");
        return false;
    }
    if (name.empty()) return false;
    append_target(name, false, true, popup);
    return true;
}

int detail::first_label_named(const std::string& name) {
    const int pattern =
        label_names.pattern_of.find(name, PatternTable::hash(name), pattern_name);
    return pattern < 0 ? 0 : label_names.first_entry[static_cast<size_t>(pattern)];
}

void cmd_alias() {
    // Pass 1 stored no entry for an empty alias; the counter must not move either. The
    // alias's anchor is written at the start of its node.
    if (has_parameters()) ++node_table.target_counter;
}

void cmd_label() {
    using kiv::Format;
    using kiv::out_line;
    using kiv::out_text;
    if (!has_parameters()) {
        msg::msg_error("missing parameter(s) at %s", "!label");
        return;
    }
    const int number = ++node_table.target_counter;
    if (!writes_label(kiv::fmt())) return;
    const std::string_view text = label_text();

    switch (kiv::fmt()) {
    case Format::stg:
    {
        std::string quoted(text);
        chr::remove_soft_hyphen_marks(quoted);
        chr::stg_quote(quoted);
        out_line((labels_to_index() ? "@symbol ari \"" : "@symbol ar \"") + quoted + "\"");
        break;
    }
    case Format::tex: out_tex_label(text); break;
    case Format::pdf:
        // The label too, so that page references to it resolve.
        out_tex_label(text);
        out_line(str::concat({"\\pdfdest num ", std::to_string(number), " fitbh"}));
        break;
    case Format::rtf:
        if (labels_to_index()) out_text(str::concat({"{\\xe\\v ", text, "}"}));
        break;
    case Format::html:
    case Format::hh:
    {
        std::string& line = label_line("<a name=\"");
        chr::append_html_anchor_name(line, text);
        line += "\"></a>";
        out_line(line);
        break;
    }
    case Format::win:
    case Format::aqv:
    case Format::wh4:
        if (labels_to_index()) out_text(str::concat({"K{\\footnote K ", text, "}"}));
        if (kiv::settings.win_old_keywords)
            out_line("#{\\footnote # " + chr::winhelp_context_name(text) + "}");
        out_label_footnote(number);
        break;
    case Format::ldoc: out_line(str::concat({"<label id=\"", text, "\">"})); break;
    case Format::lyx:
        out_line("");
        out_line("\\layout Standard");
        out_line("");
        out_line(str::concat({"\\begin_inset Label ", text}));
        out_line("");
        out_line("\\end_inset");
        out_line("");
        break;
    default: break;
    }
}

}  // namespace toc
