// Map files of help identifiers (C, Pascal, Visual Basic, GFA-Basic) and the reference checks
// of --check: duplicate target names and HTML file names after pass 1, unreferenced labels
// and aliases after pass 2.
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chr/chr.h"
#include "cli/console.h"
#include "file/file.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"

namespace toc {

namespace {

// Writes tables of help identifiers and numbers for the chosen programming languages, and reports
// clashing names and unused labels. write_map_files goes through the options, gets the syntax of a
// language from map_language_of and has write_map_file print the lines, which take their names
// from map_entry_name. That name is the identifier set for the node or, if switched on, its title
// reduced to letters, digits and underscores. The two checks only read the node and label tables:
// check_targets finds equal names through for_equal_pairs, and check_unreferenced relies on the
// referenced flags being final.
std::string map_title_id(std::string_view title) {
    std::string s(title);
    chr::rtf_to_plain(s);
    chr::transcribe_8bit(s);
    chr::bang_unescape(s);
    chr::remove_soft_hyphen_marks(s);
    std::string id;
    id.reserve(s.size());
    for (unsigned char c : s)
        if (std::isalnum(c) || c == '_') id += static_cast<char>(c);
    return id;
}

}  // namespace

const map_language& map_language_of(MapKind kind) {
    // Rows are picked by the numeric value of the kind, so their order must follow MapKind and a
    // new kind needs its row at the matching place.
    static constexpr map_language kLanguages[] = {
        {"/*", "*/", "#define", "", "0x", "", "C", ".hpc"},
        {"(*", "*)", "const", "=", "$", ";", "Pascal", ".hpp"},
        {"'", "", "Public Const", "=", "&h", "", "Visual Basic", ".hpb"},
        {"'", "", "Public Const", "=", "&h", "", "GFA-Basic", ".hpg"},
    };
    return kLanguages[static_cast<int>(kind)];
}

// An identifier set by hand wins over the title. The result is empty when neither source applies,
// and also when the title has no usable character; write_map_file then decides whether the node
// gets a line.
std::string map_entry_name(int index) {
    const node_entry& e = node(index);
    if (!e.rare().help_id.empty()) return e.rare().help_id;
    if (kiv::switches.use_auto_helpids) return map_title_id(e.title);
    return {};
}

bool write_map_file(const std::string& stem, const map_language& lang) {
    const std::string name = stem + std::string(lang.suffix);
    std::FILE* fp = kiv::open_output_file(name, false, "couldn't open destination file <%s>");
    if (!fp) return false;
    std::string out = str::strf("%s mapping of %s for %s, made with KIV%s %s\n\n",
                                std::string(lang.comment_start).c_str(),
                                kiv::run.output.full.c_str(), std::string(lang.language).c_str(),
                                "6", std::string(lang.comment_end).c_str());
    const std::string prefix = kiv::settings.win_prefix_helpids;
    const bool wh4 = kiv::fmt() == kiv::Format::wh4;
    // The loop includes index 0, the contents root, and node_count itself, which is the index of
    // the last node.
    for (int i = 0; i <= node_count(); ++i) {
        const node_entry& e = node(i);
        std::string id = map_entry_name(i);
        // Zero is a valid mapping number; a negative one means that none was set.
        int number = e.rare().mapping >= 0 ? e.rare().mapping : -1;
        if (id.empty()) {
            // Without a name and a number there is nothing to map, except in wh4, where such a
            // node still gets a line under the name from node_help_id.
            if (number < 0 && !wh4) continue;
            id = node_help_id(e.label_number);
        }
        id = prefix + id;
        // Automatic numbers follow the node index: node 10 gets 0x1000 + 10, printed as 0x100A in
        // C and as $100A in Pascal.
        const unsigned value = number < 0 ? 0x1000u + static_cast<unsigned>(i)
                                          : static_cast<unsigned>(number);
        out += str::strf("%s %-*s%s\t%s%04X%s\t%s %s %s\n", std::string(lang.define).c_str(), 17,
                         id.c_str(), std::string(lang.assign).c_str(),
                         std::string(lang.hex_prefix).c_str(), value,
                         std::string(lang.statement_end).c_str(),
                         std::string(lang.comment_start).c_str(), e.title.c_str(),
                         std::string(lang.comment_end).c_str());
    }
    // The text is gathered first and written in one call, so a single comparison of sizes detects
    // a short write. The file is closed either way.
    if (std::fwrite(out.data(), 1, out.size(), fp) != out.size()) kiv::note_write_failure(fp);
    if (!kiv::close_output_file(fp)) return false;
    return true;
}

void write_map_files() {
    struct Wanted {
        bool on;
        MapKind kind;
        kiv::Written written;
    };
    const Wanted wanted[] = {
        {kiv::options.map_c, MapKind::c, kiv::Written::win_map},
        {kiv::options.map_pas, MapKind::pascal, kiv::Written::win_map_pas},
        {kiv::options.map_vb, MapKind::vb, kiv::Written::win_map_vb},
        {kiv::options.map_gfa, MapKind::gfa, kiv::Written::win_map_gfa},
    };
    const std::string& stem = kiv::run.aux.win_map_stem;
    for (const Wanted& w : wanted) {
        if (!w.on) continue;
        const map_language& lang = map_language_of(w.kind);
        // A file is recorded only after it was written and closed successfully; a failure does not
        // keep the remaining languages from being tried.
        if (write_map_file(stem, lang))
            kiv::record_written(w.written, stem + std::string(lang.suffix));
    }
}

// ---- Checks ------------------------------------------------------------------------------

namespace {

// Calls pair(i, j) for every i < j in first..last whose keys are equal and not empty, in the
// order of i and then j. Grouping by key keeps the work linear in the number of entries plus
// the number of pairs reported.
template <typename Key, typename Pair>
void for_equal_pairs(int first, int last, Key key, Pair pair) {
    // The map holds views, not copies, so the strings behind key(i) must stay alive and unchanged
    // until the function returns.
    std::unordered_map<std::string_view, std::vector<int>> groups;
    groups.reserve(static_cast<size_t>(last - first + 1));
    // Remembers for each entry its group and its position in it; entries with an empty key keep a
    // null pointer. Pointers to the groups survive later insertions, since an unordered_map does
    // not move its elements on rehashing.
    std::vector<std::pair<std::vector<int>*, size_t>> place(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        std::string_view k = key(i);
        if (k.empty()) continue;
        std::vector<int>& members = groups[k];
        place[static_cast<size_t>(i - first)] = {&members, members.size()};
        members.push_back(i);
    }
    for (int i = first; i <= last; ++i) {
        auto [members, at] = place[static_cast<size_t>(i - first)];
        if (!members) continue;
        // Starting behind the entry's own position yields each pair once. Names a, b, a, a at 1 to
        // 4 give (1,3), (1,4) and (3,4).
        for (size_t b = at + 1; b < members->size(); ++b) pair(i, (*members)[b]);
    }
}

std::string target_kind(const label_entry& e) {
    if (e.is_node) return "as a node";
    if (e.is_alias) return "as an alias";
    return "as a label";
}

std::string target_place(const label_entry& e) {
    if (e.is_node) return {};
    return " in node '" + node(e.node).title + "'";
}

bool checked_format(kiv::Format f) {
    using kiv::Format;
    switch (f) {
    case Format::stg: case Format::tex: case Format::pch: case Format::html: case Format::win:
    case Format::hh: case Format::pdf: case Format::wh4: case Format::amg: return true;
    default: return false;
    }
}

// Two nodes lie on different pages when the numbers above the merged level differ.
bool on_different_pages(int i, int j) {
    const auto& merge = kiv::settings.html_merge;
    // The lowest merged level decides how many numbers count. With merge[2] set only the first is
    // compared, so nodes 1.1 and 1.2 share a page.
    int levels = merge[2] ? 1 : merge[3] ? 2 : merge[4] ? 3 : 4;
    for (int k = 1; k <= levels; ++k)
        if (node(i).number[k] != node(j).number[k]) return true;
    // Equal numbers do not prove a shared page here: chapters and appendices are counted
    // separately, so both can have a first node. Without merging, the index alone tells nodes
    // apart.
    return levels == 4 && i != j;
}

}  // namespace

bool check_targets() {
    if (!checked_format(kiv::fmt())) return true;
    bool found = false;
    cli::show_status("Checking nodes, labels and aliases...");
    auto label_name = [](int n) -> std::string_view { return label(n).name(); };
    for_equal_pairs(1, label_count(), label_name, [&](int i, int j) {
        found = true;
        const label_entry& a = label(i);
        const label_entry& b = label(j);
        msg::msg_fatal_global(str::strf("label \"%s\" used twice", std::string(a.name()).c_str()));
        msg::msg_note_global(str::strf("1. %s%s", target_kind(a).c_str(), target_place(a).c_str()));
        msg::msg_note_global(str::strf("2. %s%s", target_kind(b).c_str(), target_place(b).c_str()));
    });
    // With merge[1] set the file names are not compared at all.
    if (kiv::fmt() == kiv::Format::html && !kiv::settings.html_merge[1]) {
        cli::show_status("Checking HTML file names...");
        // Without merging every node has a page of its own: every pair is compared, so that
        // names given with !html_name cannot collide unnoticed.
        auto file_name = [](int n) -> std::string_view { return node(n).html_file; };
        for_equal_pairs(0, node_count(), file_name, [&](int i, int j) {
            if (!on_different_pages(i, j)) return;
            found = true;
            msg::msg_fatal_global(str::strf("file name \"%s\" used in \"%s\" and \"%s\"",
                                            node(i).html_file.c_str(), node(i).title.c_str(),
                                            node(j).title.c_str()));
        });
    }
    return !found;
}

bool check_unreferenced() {
    cli::show_status("");
    cli::show_status("Checking usage of labels and aliases...");
    for (int n = 1; n <= label_count(); ++n) {
        const label_entry& e = label(n);
        // Nodes are left out because they are targets by nature, whether or not a link names them.
        if (e.is_node || e.referenced) continue;
        msg::msg_note_global(str::strf("label/alias '%s' in node '%s' wasn't referenced",
                                       std::string(e.name()).c_str(), node(e.node).title.c_str()));
    }
    // Unused labels are reported as notes and do not make the check fail.
    return true;
}

}  // namespace toc
