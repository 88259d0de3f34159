/*
 * Turns a switch line of the preamble into fields of the global switches. A constant table ties
 * each name to member pointers, so one evaluator serves every switch. The caller finds the entry
 * with find_switch and passes it with the line's words to evaluate_switch, which tests the formats
 * first and stores the flag and its parameter only on a match.
 */
#include "kiv/switches.h"

#include <array>

#include "kiv/lists.h"
#include "msg/msg.h"
#include "str/str.h"

namespace kiv {

namespace {

using S = Switches;

// Type 0 makes evaluate_switch return before it reaches the null parameter pointers.
constexpr SwitchEntry plain(std::string_view name, bool S::*flag) {
    return {name, flag, 0, {}, nullptr, nullptr};
}
// The int pointer goes in the last field; the bool pointer stays null, since 'i' never uses it.
constexpr SwitchEntry with_int(std::string_view name, bool S::*flag, std::string_view param,
                               int S::*value) {
    return {name, flag, 'i', param, nullptr, value};
}
// The counterpart for 'b': the bool pointer is set and the int pointer stays null.
constexpr SwitchEntry with_flag(std::string_view name, bool S::*flag, std::string_view param,
                                bool S::*value) {
    return {name, flag, 'b', param, value, nullptr};
}

// The size must equal the number of rows. Too many rows do not compile; too few would leave
// entries with an empty name, which an empty word would match, and null member pointers.
constexpr std::array<SwitchEntry, 41> kSwitchTable = {{
    with_int("!use_auto_subtocs", &S::use_auto_subtocs, "!depth", &S::subtocs_depth),
    with_int("!use_auto_subsubtocs", &S::use_auto_subsubtocs, "!depth", &S::subsubtocs_depth),
    with_int("!use_auto_subsubsubtocs", &S::use_auto_subsubsubtocs, "!depth",
             &S::subsubsubtocs_depth),
    with_flag("!use_auto_toptocs", &S::use_auto_toptocs, "!no_icons", &S::toptocs_no_icons),
    plain("!use_short_envs", &S::use_short_envs),
    plain("!use_short_tocs", &S::use_short_tocs),
    plain("!use_formfeed", &S::use_formfeed),
    plain("!use_chapter_images", &S::use_chapter_images),
    plain("!use_about_kiv", &S::use_about_kiv),
    plain("!use_ansi_tables", &S::use_ansi_tables),
    plain("!use_style_book", &S::use_style_book),
    plain("!use_justification", &S::use_justification),
    plain("!use_output_buffer", &S::use_output_buffer),
    plain("!use_nodes_inside_index", &S::use_nodes_inside_index),
    plain("!use_alias_inside_index", &S::use_alias_inside_index),
    plain("!use_label_inside_index", &S::use_label_inside_index),
    plain("!use_kiv_index", &S::use_kiv_index),
    plain("!use_mirrored_indices", &S::use_mirrored_indices),
    plain("!use_comments", &S::use_comments),
    plain("!use_auto_helpids", &S::use_auto_helpids),
    plain("!no_index", &S::no_index),
    plain("!no_images", &S::no_images),
    plain("!no_img_size", &S::no_img_size),
    plain("!no_numbers", &S::no_numbers),
    plain("!no_umlaute", &S::no_umlaute),
    plain("!no_8bit", &S::no_umlaute),  // one flag for both spellings
    plain("!no_xlinks", &S::no_xlinks),
    plain("!no_urls", &S::no_urls),
    plain("!no_links", &S::no_links),
    plain("!no_verbatim_umlaute", &S::no_verbatim_umlaute),
    plain("!no_effects", &S::no_effects),
    plain("!no_quotes", &S::no_quotes),
    plain("!no_preamble", &S::no_preamble),
    plain("!no_titles", &S::no_titles),
    plain("!no_headlines", &S::no_headlines),
    plain("!no_bottomlines", &S::no_bottomlines),
    plain("!no_popup_headlines", &S::no_popup_headlines),
    plain("!no_footers", &S::no_footers),
    plain("!no_buttons", &S::no_buttons),
    plain("!no_sourcecode", &S::no_sourcecode),
    plain("!no_table_lines", &S::no_table_lines),
}};

}  // namespace

std::span<const SwitchEntry> switch_table() { return kSwitchTable; }

// The comparison is exact, case and leading "!" included. The pointer refers to the constant
// table, so it stays valid and is not freed.
const SwitchEntry* find_switch(std::string_view word) {
    for (const SwitchEntry& e : kSwitchTable)
        if (e.name == word) return &e;
    return nullptr;
}

bool is_switch_name(std::string_view word) { return find_switch(word) != nullptr; }

void evaluate_switch(const SwitchEntry& entry, const Words& words) {
    if (words.size() < 2) {
        msg::msg_error("missing parameter(s) at %.*s", static_cast<int>(entry.name.size()),
                       entry.name.data());
        return;
    }
    // Every word takes part in the format test, the switch itself included.
    bool matches = false;
    for (std::string_view w : words)
        if (format_list_matches(w)) {
            matches = true;
            break;
        }
    // A line meant for other formats ends here without a message and changes nothing.
    if (!matches) return;

    // Nothing here sets a flag back to false, so several lines for one switch add up.
    switches.*entry.flag = true;
    if (entry.param_type == 0) return;
    // Searches for the introducing word after the switch name. For the words !use_auto_subtocs, a
    // matching format, !depth and 2, it is found at i = 2 and words[3] sets subtocs_depth to 2.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] != entry.param_name) continue;
        if (entry.param_type == 'b') {
            switches.*entry.bool_param = true;
        } else if (i + 1 < words.size()) {
            // When the introducer is the last word, there is no number to read and the old value
            // stays.
            switches.*entry.int_param = str::to_int(words[i + 1]);
        }
        // Only the first introducer counts; a second one on the line is ignored.
        break;
    }
}

}  // namespace kiv
