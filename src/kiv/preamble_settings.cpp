// The preamble settings of pass 1: the switches, the settings for every format and those that
// act only for certain output formats.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/lists.h"
#include "kiv/pass1.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/switches.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/pass1_hooks.h"

namespace kiv {

namespace {

using Mask = std::uint32_t;
// Gives each format its own bit, so a setting can list several. An enumerator must stay below 32,
// the width of Mask, or the shift is undefined.
constexpr Mask bit(Format f) { return Mask{1} << static_cast<int>(f); }
// Holds no bit at all, so a mask test alone would never match it; apply_preamble_setting compares
// with kAll separately.
constexpr Mask kAll = 0;  // the setting acts for every format

// ---- Reading the command line -------------------------------------------------------------

std::string_view arg1() {
    // Yields an empty view when the command stands alone. It is a view, so a rule that keeps the
    // value has to copy it into its own string.
    return word_list.words.size() > 1 ? std::string_view(word_list.words[1]) : std::string_view();
}
int number1() { return str::to_int(arg1()); }
bool has_parameter() { return word_list.words.size() > 1; }

// "center", else "left", else "right" anywhere in the text; otherwise `keep`.
int alignment_in(std::string_view text, int keep) {
    // The tests are plain substring searches, tried in this order: "left center" gives 0, not 1.
    // The result is the stored alignment code.
    if (str::contains(text, "center")) return 0;
    if (str::contains(text, "left")) return 1;
    if (str::contains(text, "right")) return 2;
    return keep;
}

// The next number is n: the counter holds the number before it.
int counter_before(int n) { return n > 1 ? n - 1 : 0; }

// ---- Parsing rules of the HTML layout settings --------------------------------------------

void width_rule(std::string& dst, int fallback) {
    // A bare command leaves the current width alone rather than resetting it to the fallback.
    if (!has_parameter()) return;
    std::string_view w = arg1();
    // A percentage is kept as typed, so "50%" stays "50%" and skips the number conversion and the
    // check for negatives.
    if (str::contains(w, "%")) {
        dst = std::string(w);
        return;
    }
    int n = str::to_int(w);
    // Only negative numbers are replaced: with a fallback of 128, "-5" stores "128", "200" stores
    // "200" and "0" stays "0".
    dst = std::to_string(n < 0 ? fallback : n);
}

void alignment_rule(int& dst) {
    if (!has_parameter()) return;
    // Searches all the parameters, not just word 1, and passes the present value as `keep`, so
    // text naming no alignment changes nothing.
    dst = alignment_in(parameters(), dst);
}

void position_rule(int& dst) {
    if (!has_parameter()) return;
    static constexpr std::array<std::string_view, 4> kPositions = {"left", "right", "top",
                                                                  "bottom"};
    // The index of the match is the stored code: left 0, right 1, top 2, bottom 3. Reordering
    // kPositions would change the meaning of stored values, and these codes differ from those of
    // alignment_in, where right is 2.
    std::string_view w = arg1();
    for (size_t i = 0; i < kPositions.size(); ++i)
        if (str::contains(w, kPositions[i])) {
            // The first entry found wins, so "top-left" stores 0 for left. With no match the loop
            // ends and dst keeps its value.
            dst = static_cast<int>(i);
            return;
        }
}

// Works on local copies and assigns dst only in the last step, so an unknown colour reports an
// error and leaves the earlier setting in force.
void colour_rule(std::string& dst) {
    if (!has_parameter()) return;
    std::string w(arg1());
    // The two brackets are removed independently, at most one at each end: "[red]", "[red" and
    // "red]" all become "red".
    if (!w.empty() && w.front() == '[') w.erase(0, 1);
    if (!w.empty() && w.back() == ']') w.pop_back();
    std::string value;
    // A value starting with "#" is taken literally without a lookup; other text must be a name
    // that colour_html can turn into a value.
    if (!w.empty() && w.front() == '#') {
        value = w;
    } else if (!pass1_hooks::colour_html(w, value)) {
        msg::msg_error("unknown color: %s", w.c_str());
        return;
    }
    // Applies to literal "#" values and looked-up colours alike, since both branches meet here.
    str::cut(value, 16);
    dst = value;
}

void image_rule(std::string& dst) {
    if (!has_parameter()) return;
    std::string value;
    // A leading quote switches from word 1 to the full parameter text, because a quoted name may
    // hold blanks and so span several words.
    if (arg1().front() == '"') {
        std::string p = parameters();
        size_t close = p.find('"', 1);
        // For "my pic.gif" in quotes the closing quote is at index 11, so 10 characters are taken
        // from index 1. Text after the closing quote is dropped; without a closing quote the rest
        // of the line is the name.
        value = p.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        value = std::string(arg1());
    }
    // Done after both branches, so quoted and unquoted names are stored with forward slashes.
    str::string_replace_char(value, '\\', '/');
    dst = value;
}

// ---- Settings with more than one line of work ---------------------------------------------

// Merging a level merges every deeper level as well.
void merge_from(int level) {
    // merge_from(2) sets entries 2, 3 and 4 and leaves entry 1 as it was. Entries are only ever
    // raised here, so a later command for a deeper level does not undo an earlier one.
    for (int k = level; k <= 4; ++k) settings.html_merge[k] = true;
}

void set_frames_layout() {
    settings.html_frames_layout = true;
    // The options may come in any order or combination. Each one only switches its flag on, so
    // repeating the command without an option does not clear it.
    std::string p = parameters();
    if (str::contains(p, "noresize")) settings.html_frames_noresize = true;
    if (str::contains(p, "noborder")) settings.html_frames_noborder = true;
    if (str::contains(p, "noscrolling")) settings.html_frames_noscrolling = true;
}

// "german" or "english" somewhere in the line, the page's URL in the word after it.
void set_switch_language() {
    const auto& w = word_list.words;
    // The language is the outer loop, so "german" is looked for in the whole line before "english"
    // is tried: for "english x.html german y.html" the result is code 0 with y.html.
    for (std::string_view name : {"german", "english"}) {
        // Stopping one word before the end guarantees that w[i + 1] exists; a language name in
        // last place is passed over and sets nothing.
        for (size_t i = 1; i + 1 < w.size(); ++i) {
            if (!str::contains(w[i], name)) continue;
            settings.html_switch_language_code = name == "german" ? 0 : 1;
            settings.html_switch_language = w[i + 1];
            return;
        }
    }
}

// The WinHelp compression commands; the pdf ones share the setting.
void set_compression(bool high) {
    // Both levels are written on each call, always as opposites, so the last compression command
    // wins and the two can never be on together.
    settings.win_high_compression = settings.pdf_high_compression = high;
    settings.win_medium_compression = settings.pdf_medium_compression = !high;
}

// The WinHelp colour values of the first colour named in the parameters.
void win_colour(std::string& dst) { dst = pass1_hooks::colour_winhelp(parameters()); }
// The table points this at the same win_ fields as win_colour, only with another lookup. The masks
// of the two command groups do not overlap, so for a given output format just one group writes
// them.
void wh4_colour(std::string& dst) { dst = pass1_hooks::colour_wh4(parameters()); }

void set_drc_flags() {
    int n = str::to_int(parameters());
    // The upper limit is inclusive: 64 is kept, while 65 falls back to 0 instead of being clamped.
    settings.drc_flags = n > 64 ? 0 : n;
}

void set_tex_flavour(int flavour) {
    settings.tex_flavour = flavour;
    // Flavour 4 implies tex_2e, but the other flavours do not clear it: !tex_miktex followed by
    // !tex_emtex leaves flavour 3 with tex_2e still on.
    if (flavour == 4) settings.tex_2e = true;
}

// ---- The table ----------------------------------------------------------------------------

struct Setting {
    // Compared as a whole with word 0, so it includes the leading "!" and must match in case.
    std::string_view name;
    Mask formats;  // kAll, or the formats for which the command acts
    // A plain function pointer, which only lambdas without captures convert to. An entry therefore
    // takes its arguments from the word list and writes its result to the global settings.
    void (*apply)();
};

constexpr Mask kMan = bit(Format::man);
constexpr Mask kTex = bit(Format::tex);
constexpr Mask kRtf = bit(Format::rtf);
constexpr Mask kHtml = bit(Format::html);
// Two bits are set, so one table entry serves both formats.
constexpr Mask kWin = bit(Format::win) | bit(Format::aqv);
constexpr Mask kWh4 = bit(Format::wh4);
constexpr Mask kNroff = bit(Format::nroff);
constexpr Mask kDrc = bit(Format::drc);
constexpr Mask kPdf = bit(Format::pdf);

// Shorthand that keeps the table rows to one line; it returns the live object, so assignments
// through it take effect at once.
Settings& s() { return settings; }

// The page colours of !html_backcolor and the like are colour commands (pass1.cpp): they are
// tried after this table in both branches.
const Setting kSettings[] = {
    // Every format.
    {"!toc_offset", kAll, [] { s().toc_offset = number1(); }},
    {"!subtoc_offset", kAll, [] { s().subtoc_offset = number1(); }},
    {"!subsubtoc_offset", kAll, [] { s().subsubtoc_offset = number1(); }},
    {"!subsubsubtoc_offset", kAll, [] { s().subsubsubtoc_offset = number1(); }},
    {"!table_counter", kAll, [] { s().table_counter = counter_before(number1()); }},
    {"!image_counter", kAll, [] { s().image_counter = counter_before(number1()); }},
    {"!language", kAll, [] { language_command(parameters()); }},
    {"!parwidth", kAll, [] { s().parwidth = number1(); }},
    {"!sort_hyphen_file", kAll, [] { s().sort_hyphen_file = true; }},
    {"!image_alignment", kAll, [] { alignment_rule(s().image_align); }},
    {"!table_alignment", kAll, [] { alignment_rule(s().table_align); }},

    // man
    {"!man_lpp", kMan, [] { s().man_lpp = number1() < 0 ? 0 : number1(); }},
    {"!man_type", kMan, [] { s().man_type = parameters(); }},

    // tex
    {"!tex_lindner", kTex, [] { set_tex_flavour(1); }},
    {"!tex_strunk", kTex, [] { set_tex_flavour(2); }},
    {"!tex_emtex", kTex, [] { set_tex_flavour(3); }},
    {"!tex_miktex", kTex, [] { set_tex_flavour(4); }},
    {"!tex_2e", kTex, [] { s().tex_2e = true; }},

    // rtf
    {"!rtf_no_tables", kRtf, [] { s().rtf_no_tables = true; }},
    {"!rtf_monofont", kRtf, [] { s().rtf_monofont = parameters(); }},
    {"!rtf_propfont", kRtf, [] { s().rtf_propfont = parameters(); }},

    // html
    {"!html_merge_nodes", kHtml, [] { merge_from(1); }},
    {"!html_merge_subnodes", kHtml, [] { merge_from(2); }},
    {"!html_merge_subsubnodes", kHtml, [] { merge_from(3); }},
    {"!html_merge_subsubsubnodes", kHtml, [] { merge_from(4); }},
    {"!html_no_xlist", kHtml, [] { s().html_no_xlist = true; }},
    {"!html_ignore_8bit", kHtml, [] { s().html_ignore_8bit = true; }},
    {"!html_modern_layout", kHtml, [] { s().html_modern_layout = true; }},
    {"!html_transparent_buttons", kHtml, [] { s().html_transparent_buttons = true; }},
    {"!html_use_folders", kHtml, [] { s().html_use_folders = true; }},
    {"!html_frames_layout", kHtml, set_frames_layout},
    {"!html_backpage", kHtml, [] { s().html_backpage = parameters(); }},
    {"!html_propfont_name", kHtml, [] { s().html_propfont_name = parameters(); }},
    {"!html_propfont_size", kHtml, [] { s().html_propfont_size = parameters(); }},
    {"!html_monofont_name", kHtml, [] { s().html_monofont_name = parameters(); }},
    {"!html_monofont_size", kHtml, [] { s().html_monofont_size = parameters(); }},
    {"!html_modern_width", kHtml, [] { width_rule(s().html_modern_width, 128); }},
    {"!html_modern_alignment", kHtml, [] { alignment_rule(s().html_modern_alignment); }},
    {"!html_modern_backcolor", kHtml, [] { colour_rule(s().html_modern_backcolor); }},
    {"!html_modern_backimage", kHtml, [] { image_rule(s().html_modern_backimage); }},
    {"!html_frames_width", kHtml, [] { width_rule(s().html_frames_width, 128); }},
    {"!html_frames_height", kHtml, [] { width_rule(s().html_frames_height, 64); }},
    {"!html_frames_alignment", kHtml, [] { alignment_rule(s().html_frames_alignment); }},
    {"!html_frames_position", kHtml, [] { position_rule(s().html_frames_position); }},
    {"!html_frames_backcolor", kHtml, [] { colour_rule(s().html_frames_backcolor); }},
    {"!html_frames_textcolor", kHtml, [] { colour_rule(s().html_frames_textcolor); }},
    {"!html_frames_linkcolor", kHtml, [] { colour_rule(s().html_frames_linkcolor); }},
    {"!html_frames_alinkcolor", kHtml, [] { colour_rule(s().html_frames_alinkcolor); }},
    {"!html_frames_vlinkcolor", kHtml, [] { colour_rule(s().html_frames_vlinkcolor); }},
    {"!html_frames_backimage", kHtml, [] { image_rule(s().html_frames_backimage); }},
    {"!html_button_alignment", kHtml, [] { alignment_rule(s().html_button_alignment); }},
    {"!html_name_prefix", kHtml, [] { s().html_name_prefix = parameters(); }},
    {"!html_switch_language", kHtml, set_switch_language},

    // win, aqv
    {"!win_backcolor", kWin, [] { win_colour(s().win_backcolor); }},
    {"!win_background", kWin, [] { win_colour(s().win_backcolor); }},
    {"!win_textcolor", kWin, [] { win_colour(s().win_textcolor); }},
    {"!win_linkcolor", kWin, [] { win_colour(s().win_linkcolor); }},
    {"!win_inline_bitmaps", kWin, [] { s().win_inline_bitmaps = true; }},
    {"!win_old_keywords", kWin, [] { s().win_old_keywords = true; }},
    {"!win_high_compression", kWin, [] { set_compression(true); }},
    {"!win_medium_compression", kWin, [] { set_compression(false); }},
    {"!win_propfont", kWin, [] { s().rtf_propfont = parameters(); }},
    {"!win_prefix_helpids", kWin, [] { s().win_prefix_helpids = parameters(); }},

    // wh4
    {"!wh4_backcolor", kWh4, [] { wh4_colour(s().win_backcolor); }},
    {"!wh4_background", kWh4, [] { wh4_colour(s().win_backcolor); }},
    {"!wh4_textcolor", kWh4, [] { wh4_colour(s().win_textcolor); }},
    {"!wh4_linkcolor", kWh4, [] { wh4_colour(s().win_linkcolor); }},
    {"!wh4_inline_bitmaps", kWh4, [] { s().win_inline_bitmaps = true; }},
    {"!wh4_old_keywords", kWh4, [] { s().win_old_keywords = true; }},
    {"!wh4_high_compression", kWh4, [] { set_compression(true); }},
    {"!wh4_propfont", kWh4, [] { s().rtf_propfont = parameters(); }},
    {"!wh4_prefix_helpids", kWh4, [] { s().win_prefix_helpids = parameters(); }},

    // nroff, drc, pdf
    {"!nroff_type", kNroff, [] { s().nroff_type = parameters(); }},
    {"!drc_flags", kDrc, set_drc_flags},
    {"!pdf_high_compression", kPdf, [] { set_compression(true); }},
    {"!pdf_medium_compression", kPdf, [] { set_compression(false); }},
};

}  // namespace

// Depends on word_list already holding the split command line, since the switches and the table
// rules read their arguments from it. A name found among the switches never reaches the table.
bool apply_preamble_setting() {
    if (word_list.words.empty()) return false;
    const std::string_view cmd = word_list.words[0];
    if (const SwitchEntry* sw = find_switch(cmd)) {
        // The result is true whatever the switch does with its words, because the name itself was
        // recognised.
        evaluate_switch(*sw, word_list.words);
        return true;
    }
    for (const Setting& st : kSettings) {
        if (st.name != cmd) continue;
        // The kAll test comes first because that mask has no bits to match. With html output,
        // !pdf_high_compression finds its row, the mask test gives 0 and apply is skipped, yet the
        // next line still reports the command as known.
        if (st.formats == kAll || (st.formats & bit(fmt())) != 0) st.apply();
        return true;
    }
    // Reached only when neither list knows the name, which leaves the caller free to try its other
    // commands.
    return false;
}

}  // namespace kiv
