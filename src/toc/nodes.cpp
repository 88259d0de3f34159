// The node table: pass 1 creates, numbers and links the entries; pass 2 walks them in the
// same order and writes each node's start.
#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "chr/chr.h"
#include "cli/console.h"
#include "file/file.h"
#include "img/img.h"
#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/pass1_hooks.h"
#include "env/env.h"
#include "sty/sty.h"
#include "kiv/lang.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

// Holds the nodes of the document and carries both passes over them. In pass 1 add_node appends an
// entry, links it to its neighbours and parents, numbers it and registers its title as a label;
// the setters then change the latest entry, or the root while no node exists. begin_pass2 clears
// the running state but keeps the entries, and write_node steps through them by current_node,
// closing the previous node before it writes the next heading. This works only if both passes meet
// the same node commands in the same order. Index 0 is the contents root, so node_count is also
// the index of the last node.
NodeTable node_table;

namespace {

// The root takes slot 0 and is never counted in node_count. Reserving the full table here means
// that appending nodes does not move the entries, so references to them stay valid while the table
// grows.
void create_root() {
    node_table.nodes.reserve(kNodeSlots);
    node_entry root;
    root.title = kiv::lang_state.words.contents;
    root.html_file = "00con";
    root.invisible = true;
    root.next_node = 1;
    node_table.nodes.push_back(std::move(root));
}

// A begin inside level 3 or 4 gives level 4, as there is nothing deeper.
int nested_level(int current) {
    switch (current) {
    case kNoLevel: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 4;
    }
}

int lowered_level(int current) {
    switch (current) {
    case 4: return 3;
    case 3: return 2;
    case 2: return 1;
    default: return kNoLevel;
    }
}

const char* node_command_name(int level) {
    switch (level) {
    case 1: return "!node";
    case 2: return "!subnode";
    case 3: return "!subsubnode";
    default: return "!subsubsubnode";
    }
}

// The fatal error of a structure gap, or nullptr when the parent level is present.
const char* structure_gap(int level) {
    // add_node clears last_node for the deeper levels at every new node, so a parent from an
    // earlier chapter does not count: !node, !subnode, !node, !subsubnode is a gap.
    if (level >= 2 && node_table.last_node[level - 1] == 0) {
        switch (level) {
        case 2: return "use !node first (structure gap)";
        case 3: return "use !subnode first(structure gap)";
        default: return "use !subsubnode first (structure gap)";
        }
    }
    return nullptr;
}

// Must run before add_node raises node_count and updates last_node: c is still the index of the
// node before, and the new entry will be c + 1.
void link_neighbours(node_entry& e, int level) {
    NodeTable& t = node_table;
    int c = t.node_count;
    e.prev_node = c;
    t.nodes[static_cast<size_t>(c)].next_node = c + 1;
    if (kiv::fmt() != kiv::Format::html) return;

    // Pages that hold several nodes are skipped by the navigation.
    const bool* merge = kiv::settings.html_merge;
    // Later lines override earlier ones, so the lowest merged level wins. With merge[4] set and
    // nodes 1 to 4 at levels 1 to 4, a new level 3 node 5 gets node 3 as its predecessor instead
    // of node 4.
    if (merge[4] && t.last_node[3] > 0) e.prev_node = t.last_node[3];
    if (merge[3] && t.last_node[2] > 0) e.prev_node = t.last_node[2];
    if (merge[2] && t.last_node[1] > 0) e.prev_node = t.last_node[1];
    if (merge[1]) e.prev_node = 0;
    // The forward links are corrected to match: in the same example node 3 now leads to node 5,
    // past node 4 on its own page.
    for (int j = 3; j >= level; --j) {
        if (merge[j + 1] && t.last_node[j] > 0)
            t.nodes[static_cast<size_t>(t.last_node[j])].next_node = c + 1;
    }
}

// Keeps two numberings, one that counts every node and one for display. Main part and appendix
// have separate counters for both, so the appendix starts again at 1.
void number_entry(node_entry& e, int level) {
    NodeTable& t = node_table;
    bool appendix = kiv::settings.appendix_present;
    int* counter = appendix ? t.appendix_counter : t.chapter_counter;
    int* shown = appendix ? t.shown_appendix_counter : t.shown_chapter_counter;
    (appendix ? t.appendix_has_nodes : t.main_has_nodes) = true;
    e.in_appendix = appendix;

    // A new node restarts the levels below it: after 2.3.1 a level 2 node becomes 2.4, with zeros
    // in the unused places.
    ++counter[level];
    for (int j = level + 1; j <= 4; ++j) counter[j] = 0;
    for (int j = 1; j <= 4; ++j) e.number[j] = j <= level ? counter[j] : 0;

    // Invisible nodes leave the shown counters alone, at every level.
    if (e.invisible) return;
    // With an invisible second chapter, chapters one and three are numbered 1 and 3 internally but
    // shown as 1 and 2.
    ++shown[level];
    for (int j = level + 1; j <= 4; ++j) shown[j] = 0;
    for (int j = 1; j <= 4; ++j) e.shown_number[j] = j <= level ? shown[j] : 0;
}

}  // namespace

namespace detail {

// Lets setters and node commands work even if reset_nodes has not run yet.
void ensure_tables() {
    if (node_table.nodes.empty()) create_root();
    if (label_table.labels.empty()) reset_labels();
}

// Before the first node this is the root, which is how settings from the preamble end up there.
node_entry& latest_node() {
    ensure_tables();
    return node_table.nodes[static_cast<size_t>(node_table.node_count)];
}

void cut_title(std::string& title) {
    if (title.size() <= kTitleLength) return;
    size_t cut = kTitleLength;
    // An internal marker runs from ESC to the next ESC; it is kept whole or dropped whole.
    for (size_t i = 0; i < kTitleLength; ++i) {
        if (title[i] != '\x1b') continue;
        size_t close = title.find('\x1b', i + 1);
        // A closing ESC exactly at the limit would be cut off too, so the marker counts as
        // incomplete and the title ends before its opening ESC.
        if (close == std::string::npos || close >= kTitleLength) {
            cut = i;
            break;
        }
        i = close;
    }
    title.resize(cut);
}

void convert_title(std::string& title) {
    sty::sty_placeholders_to_markers(title);
    sty::sty_convert(title);
    // The Pure C help compiler reserves the word.
    if (kiv::fmt() == kiv::Format::pch) str::replace_all(title, "Copyright", "Copy-Right");
}

// The soft hyphen occurs in two forms, the typed "!-" and the one-byte internal mark; both are
// dropped.
void remove_hyphen_marks(std::string& text) {
    str::delete_all(text, "!-");
    text.erase(std::remove(text.begin(), text.end(), '\x1a'), text.end());
}

}  // namespace detail

void reset_nodes() {
    // The entries' room, reserved with the root, is kept from run to run.
    std::vector<node_entry> nodes = std::move(node_table.nodes);
    // clear() keeps the capacity. The vector is taken out first because assigning a fresh
    // NodeTable over it would give up that room.
    nodes.clear();
    node_table = NodeTable{};
    node_table.nodes = std::move(nodes);
    create_root();
    reset_labels();
}

NodeStatistics node_statistics() {
    const int* count = node_table.level_count;
    return {count[1], count[2], count[3], count[4]};
}

// ---- Pass 1 ----------------------------------------------------------------------------

bool add_node(int level, bool popup, bool invisible) {
    detail::ensure_tables();
    NodeTable& t = node_table;
    level = std::clamp(level, 1, 4);
    // Slot 0 belongs to the root, so kNodeSlots - 1 nodes fit. A full table also stops the run.
    if (t.node_count >= kNodeSlots - 1) {
        msg::msg_error("too many nodes used");
        kiv::run.stop = true;
        return false;
    }
    std::string title = kiv::parameters();
    if (title.empty()) {
        msg::msg_fatal("%s", "missing node name");
        return false;
    }
    // Cutting comes before conversion here and in write_node, so both passes convert the same
    // shortened text.
    detail::cut_title(title);
    detail::convert_title(title);
    if (const char* gap = structure_gap(level)) {
        msg::msg_fatal("%s", gap);
        return false;
    }

    // The words of the document language are settled in the preamble.
    if (t.node_count == 0) t.nodes[0].title = kiv::lang_state.words.contents;

    // The entry is built where it stays: the table's earlier entries are reached by index.
    node_entry& e = t.nodes.emplace_back();
    e.title = std::move(title);
    e.level = level;
    e.invisible = invisible && kiv::fmt() != kiv::Format::info;  // Texinfo shows every node
    t.current_level_pass1 = level;

    // From here to the update of last_node the order matters: linking, parents and numbering need
    // the state as the previous node left it.
    link_neighbours(e, level);
    // For a node, subnode and subsubnode at indexes 1 to 3, the third gets up_node[1] = 1 and
    // up_node[2] = 2.
    for (int j = 1; j < level; ++j) e.up_node[j] = t.last_node[j];
    if (level >= 2) {
        // structure_gap has made sure that this index is not 0, so the root is never taken for a
        // parent.
        node_entry& parent = t.nodes[static_cast<size_t>(t.last_node[level - 1])];
        parent.has_children = true;
        ++parent.child_count[level - 1];
    }

    number_entry(e, level);
    ++t.node_count;
    t.last_node[level] = t.node_count;
    // Forgetting the deeper levels keeps a later node from being attached to a parent in an
    // earlier branch.
    for (int j = level + 1; j <= 4; ++j) t.last_node[j] = 0;

    if (kiv::is_html(kiv::fmt())) {
        // Needs the raised node_count, which is now the index of the new entry. The default name
        // is claimed as well, so that set_html_name can detect a clash with it.
        t.nodes.back().html_file = html_file_name(t.node_count);
        claim_html_name(t.nodes.back().html_file, t.node_count);
    }

    node_entry& added = t.nodes.back();
    // The label number ties the entry to its link target; own_target uses it to pass settings on
    // to the label table.
    added.label_number = add_label(added.title, true, popup);

    ++t.level_count[level];
    if (level == 4) t.has_subsubsubnodes = true;
    return true;
}

bool add_node_nested(bool popup, bool invisible) {
    detail::ensure_tables();
    return add_node(nested_level(node_table.current_level_pass1), popup, invisible);
}

// Lowers the level but leaves last_node alone, so the parents stay known. After a nested subnode
// is closed the level is 1, and the next nested node becomes its sibling at level 2.
void end_node_nesting() {
    node_table.current_level_pass1 = lowered_level(node_table.current_level_pass1);
}

// ---- Per-node settings -----------------------------------------------------------------

namespace {
// The label-table entry of the latest node, when it has one.
label_entry* own_target(const node_entry& e) {
    if (e.label_number <= 0 || e.label_number > label_count()) return nullptr;
    return &label_table.labels[static_cast<size_t>(e.label_number)];
}
}  // namespace

void set_ignore_subtoc() { detail::latest_node().ignore_subtoc = true; }
void set_ignore_links() {
    node_entry& e = detail::latest_node();
    e.ignore_links = true;
    // The flag is copied to the label entry, so that code working from the label table finds it
    // without going through the node.
    if (label_entry* own = own_target(e)) own->ignore_links = true;
}
void set_ignore_index() {
    node_entry& e = detail::latest_node();
    e.ignore_index = true;
    if (label_entry* own = own_target(e)) own->ignore_index = true;
}
void set_ignore_title() { detail::latest_node().ignore_title = true; }
void set_ignore_headline() { detail::latest_node().ignore_headline = true; }
void set_ignore_bottomline() { detail::latest_node().ignore_bottomline = true; }
void set_ignore_raw_header() { detail::latest_node().ignore_raw_header = true; }
void set_ignore_raw_footer() { detail::latest_node().ignore_raw_footer = true; }

namespace {
constexpr size_t kHtmlNameLength = 64;

// Keyword and description texts are written into the page head as they are.
std::string html_text(std::string_view text) {
    std::string s(text);
    chr::recode(s, 1);
    detail::remove_hyphen_marks(s);
    // Hyphen marks must be gone before this step: "!/-" stands for a literal "!-", which would
    // otherwise be deleted as a mark.
    str::replace_all(s, "!/", "!");
    return s;
}

std::string first_word(std::string_view text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = text.find_first_of(" \t", b);
    // If no blank follows the word, npos as the length takes the rest of the text.
    return std::string(text.substr(b, e == std::string_view::npos ? e : e - b));
}

// Repeated commands add up, with the joint placed only between parts: the keywords "a" and "b"
// become "a, b".
void append_joined(std::string& field, const std::string& text, std::string_view joint) {
    if (!field.empty()) field += joint;
    field += text;
}
}  // namespace

void set_html_name(std::string_view arg) {
    if (arg.empty() || kiv::fmt() != kiv::Format::html) return;
    std::string path(arg);
    file::path_to_native(path);
    // Directory and suffix are dropped, so "pages/intro.htm" yields "intro". The name is shortened
    // before it is claimed, because the shortened form is what must be unique.
    std::string name = file::fsplit(path).name;
    str::cut(name, kHtmlNameLength);
    // Two pages under one name would overwrite each other: the later one keeps its own name.
    if (name.empty()) return;
    if (!claim_html_name(name, node_table.node_count)) {
        msg::msg_error("HTML file name <%s> used twice", name.c_str());
        return;
    }
    detail::latest_node().html_file = name;
}

void set_html_dirname(std::string_view arg) {
    if (arg.empty() || kiv::fmt() != kiv::Format::html) return;
    std::string dir(arg);
    file::path_to_native(dir);
    str::cut(dir, kHtmlNameLength);
    detail::latest_node().edit_rare().html_dir = dir;
}

void add_html_keywords(std::string_view text) {
    if (text.empty()) return;
    append_joined(detail::latest_node().edit_rare().keywords.edit(), html_text(text), ", ");
}

void add_html_description(std::string_view text) {
    if (text.empty()) return;
    append_joined(detail::latest_node().edit_rare().description.edit(), html_text(text), " ");
}

void set_html_counter_command(std::string_view line) {
    if (line.empty()) return;
    detail::latest_node().edit_rare().counter_command = std::string(line);
}

// A word starting with "#" is taken as written; other text must be translated by colour_html, and
// the command is ignored if that gives nothing. The index runs from 0 to 4: background, text,
// link, visited link, active link.
void set_page_colour(int which, std::string_view text) {
    std::string value;
    std::string word = first_word(text);
    if (word.empty()) return;
    if (word[0] == '#')
        value = word;
    else if (!kiv::pass1_hooks::colour_html(text, value) || value.empty())
        return;
    if (which < 0 || which > 4) return;
    detail::latest_node().edit_rare().colour[which] = value;
    NodeTable& t = node_table;
    std::string* fields[5] = {&t.backcolor, &t.textcolor, &t.linkcolor, &t.vlinkcolor,
                              &t.alinkcolor};
    // Before the first node the value is stored twice, in the root entry and as the document
    // default that page_colour falls back on.
    if (t.node_count == 0) *fields[which] = value;
}

// The document-wide values are settled before the first node, so a node without its own
// value shows them.
const std::string& page_colour(const node_entry& e, int which) {
    const NodeTable& t = node_table;
    const std::string* fields[5] = {&t.backcolor, &t.textcolor, &t.linkcolor, &t.vlinkcolor,
                                    &t.alinkcolor};
    // An index out of range falls back to the document's background colour.
    if (which < 0 || which > 4) return *fields[0];
    const std::string& own = e.rare().colour[which];
    return own.empty() ? *fields[which] : own;
}

const std::string& page_backimage(const node_entry& e) {
    const std::string& own = e.rare().backimage;
    return own.empty() ? node_table.backimage : own;
}

void set_page_backimage(std::string_view text) {
    if (text.empty()) return;
    node_rare& e = detail::latest_node().edit_rare();
    e.backimage = std::string(text);
    file::path_to_native(e.backimage.edit());
    // Copied after the path conversion, so the document default holds the native form too.
    if (node_table.node_count == 0) node_table.backimage = e.backimage;
}

void set_chapter_image(std::string_view path) {
    if (path.empty()) return;
    std::string native(path);
    file::path_to_native(native);
    file::PathParts parts = file::fsplit(native);
    node_rare& e = detail::latest_node().edit_rare();
    // The image suffix is added when the image is written.
    e.chapter_image = parts.drive + parts.directory + parts.name;
    // Clears the size of an earlier image, so the values stay 0 when no size is read for this one.
    e.chapter_image_width = e.chapter_image_height = 0;
    if (kiv::is_html(kiv::fmt()) && kiv::settings.img_suffix == ".gif")
        img::read_image_size(e.chapter_image + kiv::settings.img_suffix, e.chapter_image_width,
                              e.chapter_image_height);
}

namespace {
// The path's suffix is lowered before comparing, so "ICON.GIF" matches; the list must give
// suffixes in lower case with their dot.
bool has_suffix(const std::string& path, std::initializer_list<std::string_view> suffixes) {
    std::string suffix = file::fsplit(path).suffix;
    str::string_lower(suffix);
    for (std::string_view s : suffixes)
        if (suffix == s) return true;
    return false;
}
}  // namespace

void set_chapter_icon(std::string_view path) {
    if (path.empty()) return;
    node_rare& e = detail::latest_node().edit_rare();
    e.chapter_icon = std::string(path);
    file::path_to_native(e.chapter_icon.edit());
    e.chapter_icon_width = e.chapter_icon_height = 0;
    if (kiv::fmt() == kiv::Format::html && has_suffix(e.chapter_icon, {".gif", ".jpg", ".jpeg"}))
        img::read_image_size(e.chapter_icon, e.chapter_icon_width, e.chapter_icon_height);
}

void set_chapter_icon_active(std::string_view path) {
    if (path.empty()) return;
    node_rare& e = detail::latest_node().edit_rare();
    e.chapter_icon_active = std::string(path);
    file::path_to_native(e.chapter_icon_active.edit());
    e.chapter_icon_active_width = e.chapter_icon_active_height = 0;
    if (kiv::fmt() == kiv::Format::html && has_suffix(e.chapter_icon_active, {".gif"}))
        img::read_image_size(e.chapter_icon_active, e.chapter_icon_active_width,
                              e.chapter_icon_active_height);
}

void set_chapter_icon_text(std::string_view text) {
    if (text.empty()) return;
    detail::latest_node().edit_rare().chapter_icon_text = std::string(text);
}

// Before the first node the name becomes the document default and the root entry gets no value of
// its own, unlike the page colours, which are stored in both places.
void set_raw_header(std::string_view name) {
    if (name.empty()) return;
    std::string native(name);
    file::path_to_native(native);
    if (node_table.node_count == 0)
        node_table.raw_header = native;
    else
        detail::latest_node().edit_rare().raw_header = native;
}

void set_raw_footer(std::string_view name) {
    if (name.empty()) return;
    std::string native(name);
    file::path_to_native(native);
    if (node_table.node_count == 0)
        node_table.raw_footer = native;
    else
        detail::latest_node().edit_rare().raw_footer = native;
}

// ---- Pass 2 ----------------------------------------------------------------------------

void begin_pass2() {
    detail::ensure_tables();
    NodeTable& t = node_table;
    t.current_node = 0;
    std::fill(std::begin(t.last_node), std::end(t.last_node), 0);
    std::fill(std::begin(t.pass2_counter), std::end(t.pass2_counter), 0);
    std::fill(std::begin(t.pass2_appendix_counter), std::end(t.pass2_appendix_counter), 0);
    t.current_level_pass2 = kNoLevel;
    t.open_node_kind = kNoLevel;
    t.target_counter = 0;
    t.current_title.clear();
    t.current_raw_title.clear();
    t.current_number.clear();
    t.current_popup = false;
    t.stg_popup = false;
    t.toc_written = false;
    t.nodes[0].title = kiv::lang_state.words.contents;
}

namespace {

// Offsets are added per level: shown numbers 2 and 3 with toc_offset 1 and subtoc_offset 0 give
// "3.3". In the appendix the first number becomes a letter, so 2 and 3 give "B.3". Invisible nodes
// have no number.
std::string number_string(const node_entry& e, int level) {
    if (e.invisible) return {};
    const kiv::Settings& s = kiv::settings;
    const int offset[5] = {0, s.toc_offset, s.subtoc_offset, s.subsubtoc_offset,
                           s.subsubsubtoc_offset};
    // Made in a buffer of room for four numbers and their dots, then copied at once.
    char digits[64];
    char* end = digits;
    char* const limit = digits + sizeof digits;
    // The appendix letter is computed without a bound; the toc offset does not apply there.
    if (e.in_appendix)
        *end++ = static_cast<char>(64 + e.shown_number[1]);
    else
        end = std::to_chars(end, limit, e.shown_number[1] + offset[1]).ptr;
    for (int j = 2; j <= level; ++j) {
        *end++ = '.';
        end = std::to_chars(end, limit, e.shown_number[j] + offset[j]).ptr;
    }
    return std::string(digits, end);
}

void write_node(int level, bool popup, bool invisible) {
    NodeTable& t = node_table;
    // Pass 2 meets the node commands of pass 1 in the same order; a node that pass 1 could not
    // store (the table was full) ends the reading here, as it did in pass 1.
    if (t.current_node >= kNodeSlots - 1 || t.current_node >= t.node_count) {
        kiv::run.stop = true;
        return;
    }
    std::string raw = kiv::parameters();
    if (raw.empty()) {
        msg::msg_error("missing parameter(s) at %s", node_command_name(level));
        // current_node is not advanced, because add_node stored no entry for a nameless node
        // either; the passes stay in step.
        return;
    }
    ++t.target_counter;
    t.current_level_pass2 = level;

    kiv::Format f = kiv::fmt();
    if (f == kiv::Format::hh || (f == kiv::Format::html && !kiv::settings.html_merge[level]))
        html_page_switch();

    detail::cut_title(raw);
    // The raw text is kept beside the converted title, as the heading writer receives both.
    std::string title = raw;
    sty::sty_check_balance(title);
    detail::convert_title(title);
    // Titles without such bytes, the usual case, skip the three replacements.
    if (detail::has_shown_form_bytes(title)) {
        str::replace_all(title, "!/", "!");
        detail::remove_hyphen_marks(title);
        chr::tilde_forms(title);
    }

    // The previous node is closed while current_node still points to it; its automatic subtoc and
    // closing lines belong to that node.
    end_node();
    sty::sty_check_closed();
    if (env::env_depth() > 0) env::env_close_all();  // each reported with its end command

    // The entry made for this command in pass 1. The check at the top guarantees that the index is
    // within the table.
    const node_entry& e = t.nodes[static_cast<size_t>(t.current_node + 1)];
    int* counter = e.in_appendix ? t.pass2_appendix_counter : t.pass2_counter;
    ++counter[level];
    for (int j = level + 1; j <= 4; ++j) counter[j] = 0;
    ++t.current_node;
    t.last_node[level] = t.current_node;
    for (int j = level + 1; j <= 4; ++j) t.last_node[j] = 0;

    std::string number = number_string(e, level);
    // Shown before the number gets its trailing space or is cleared, so progress shows it even
    // when numbering is switched off in the output.
    if (kiv::options.verbose) cli::show_node("[" + number + "] ");
    if (!kiv::switches.no_numbers && !e.invisible)
        number += ' ';
    else
        number.clear();

    t.current_title = std::move(title);
    t.current_raw_title = std::move(raw);
    t.current_number = std::move(number);
    t.current_popup = popup;
    (void)invisible;  // the entry's flag decides (Texinfo shows starred nodes)

    // end_node hands this value to write_auto_subtoc, and anything but kNoLevel marks the node as
    // open.
    t.open_node_kind = kiv::is_source(f) ? 1 : level;
    detail::write_heading(level, popup, e.invisible, t.current_title, t.current_raw_title,
                          t.current_number);
}

}  // namespace

void cmd_node(int level, bool popup, bool invisible) {
    detail::ensure_tables();
    write_node(std::clamp(level, 1, 4), popup, invisible);
}

void cmd_begin_node(bool popup, bool invisible) {
    detail::ensure_tables();
    // Closes the enclosing node's own text. The second end_node call inside write_node then finds
    // nothing open and does nothing.
    end_node();
    int current = node_table.current_level_pass2;
    if (current == 4) msg::msg_warning("structure depth exceeded, using subsubsubnode");
    write_node(nested_level(current), popup, invisible);
}

// Closes the text and leaves one nesting level. For two nested nodes the second call finds nothing
// open and just lowers the level, whereas cmd_endnode closes the text and keeps the level.
void cmd_end_node() {
    end_node();
    node_table.current_level_pass2 = lowered_level(node_table.current_level_pass2);
}

void cmd_endnode() { end_node(); }

void end_node() {
    NodeTable& t = node_table;
    // Makes repeated calls harmless, so the commands can call this without tracking whether a node
    // is open.
    if (t.open_node_kind == kNoLevel) return;
    write_auto_subtoc(t.open_node_kind);
    detail::write_node_closing();
    t.open_node_kind = kNoLevel;
    t.stg_popup = false;
}

void mark_toc_written() { node_table.toc_written = true; }

}  // namespace toc
