// The handlers of the small commands: page breaks, skips, rules, the settings commands, the
// symbols, the "made with" and "top" links, and !break / !error.
#include <algorithm>

#include "chr/chr.h"
#include "env/env.h"
#include "img/img.h"
#include "kiv/colours.h"
#include "kiv/commands.h"
#include "kiv/lists.h"
#include "kiv/output.h"
#include "kiv/reader.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"

namespace kiv {

namespace {

// A copy, because the messages print it with %s and a string_view need not end in a null byte.
std::string name_text() { return std::string(current_command_name()); }

// "missing parameter(s) at %s" with the command's name when the line has no parameter.
bool require_parameters() {
    // Word 0 is the command itself, so a parameter needs at least two words.
    if (word_list.words.size() > 1) return true;
    msg::msg_error("missing parameter(s) at %s", name_text().c_str());
    return false;
}

// An on/off setting: "%s still active" / "%s not active" when it is already in that state.
void switch_setting(bool& setting, bool on) {
    // Both messages leave the setting as it was; it is assigned when the state really changes.
    if (on && setting)
        msg::msg_error("%s still active", name_text().c_str());
    else if (!on && !setting)
        msg::msg_error("%s not active", name_text().c_str());
    else
        setting = on;
}

// Looks at the deepest open environment alone; kivlink aligns its image by it.
int innermost_kind() { return env::env_kind(env::env_depth()); }

// Gives the environment's indentation with protected spaces turned into plain blanks, for the
// rules hline draws from characters. The help formats there take the string unconverted.
std::string indentation_blanks() {
    std::string ind;
    env::env_indent_string(ind);
    str::string_replace_char(ind, kProtectedSpace, ' ');
    return ind;
}

int number_in_word1() { return str::to_int(word_at(1)); }

}  // namespace

namespace cmd {

// These three handlers leave the output, the settings and the run flags alone.
void pending() {}
void pass1_only() {}
void nop() {}

void include() { handle_include_command(); }

// Formats without a case here write nothing, and so does asc unless !use_formfeed was set.
void newpage() {
    switch (fmt()) {
    case Format::asc:
        if (switches.use_formfeed) out_text("\f");
        break;
    case Format::man:
        // Pads the page up to three lines before its end, then breaks it: with man_lpp 66, blank
        // lines follow until 63 are counted. The loop depends on out_line advancing
        // man_page_lines. At the default of 0 there are no pages to fill.
        if (settings.man_lpp > 0) {
            while (output_state.man_page_lines < settings.man_lpp - 3) out_line("");
            man_page_break();
        }
        break;
    case Format::tex:
    case Format::pdf:
        // The blank line ends the current TeX paragraph before the break.
        out_line("");
        out_line("\\newpage");
        break;
    case Format::rtf: out_text("\\page "); break;
    case Format::info: out_line("@page"); break;
    case Format::ps: out_line("newpage"); break;
    default: break;
    }
}

void skip() {
    const std::string_view name = current_command_name();
    // Any name but the two tested counts as the smallest skip, 1.
    const int n = name == "!bigskip" ? 3 : name == "!medskip" ? 2 : 1;
    const Format f = fmt();
    if (is_tex(f)) {
        out_line(n == 3 ? "\\bigskip" : n == 2 ? "\\medskip" : "\\smallskip");
        return;
    }
    if (f == Format::info) {
        out_line_printf("@sp %d", n);
        return;
    }
    // These two formats get no skip at all; the remaining ones repeat one line n times, so
    // !bigskip gives three <br> lines in HTML and three empty lines in plain text.
    if (f == Format::lyx || f == Format::ipf) return;
    std::string_view line = is_rtf_family(f) ? "\\par" : is_html(f) ? "<br>" : "";
    for (int i = 0; i < n; ++i) out_line(line);
}

// Draws a rule up to parwidth, starting after the current indentation where the format allows it.
// Formats without a case write nothing.
void hline() {
    const int width = settings.parwidth;
    const Format f = fmt();
    switch (f) {
    case Format::asc:
    case Format::pch:
    case Format::drc: {
        std::string line = indentation_blanks();
        // With an indentation of 4 and a parwidth of 70 this adds 66 dashes. The clamp matters
        // when the indentation is wider than the text: a negative count cast to size_t would
        // become huge.
        line.append(static_cast<size_t>(std::max(0, width - visible_length(line))), '-');
        out_line(line);
        out_line("");
        break;
    }
    case Format::tvh: {
        std::string line = indentation_blanks();
        // The rule does not start in the first column here: without indentation one blank goes
        // before it and counts towards the width.
        if (line.empty()) line.push_back(' ');
        line.append(static_cast<size_t>(std::max(0, width - visible_length(line))), '\xC4');
        out_line(line);
        out_line("");
        break;
    }
    case Format::src:
    case Format::pas: {
        // The indentation is a fixed 4 blanks, whatever environment is open, and no empty line
        // follows.
        std::string line(4, ' ');
        line.append(static_cast<size_t>(std::max(0, width - 4)), '-');
        out_line(line);
        break;
    }
    case Format::stg:
    case Format::amg: {
        const int indent = env::env_total_indent();
        out_line_printf("@line %d %d 0 0 7", indent + 1, width - indent);
        out_line("");
        break;
    }
    case Format::html:
    case Format::hh: out_line("<hr>"); break;
    case Format::win:
    case Format::aqv:
    case Format::wh4: {
        std::string ind;
        env::env_indent_string(ind);
        out_line(ind + "\\sl30\\brdrt\\brdrs \\par\\pard\\par");
        break;
    }
    case Format::ps: out_line("hline"); break;
    default: break;
    }
}

void kivlink() {
    // Set in every format, even where nothing is written below.
    settings.kivlink_used = true;
    const Format f = fmt();
    const int kind = innermost_kind();
    if (is_guide(f)) {
        if (!switches.no_images) out_line_printf("@limage %s 0", "kiv_mw.img");
    } else if (f == Format::rtf) {
        if (!switches.no_images) img::rtf_bitmap("kiv_mw.bmp");
    } else if (is_html(f)) {
        const char* start = kind == env::kCenter       ? "<p align=center>"
                            : kind == env::kFlushRight ? "<p align=right>"
                                                       : "<p>";
        // Parameters replace the default image and its link; the paragraph start and end are the
        // same for both.
        const std::string params = parameters();
        if (params.empty()) {
            unsigned w = 0, h = 0;
            std::string size;
            // Without a known size the width and height attributes are left out.
            if (img::made_with_image_size(w, h))
                size = str::strf(" width=\"%u\" height=\"%u\"", w, h);
            out_line_printf("%s<a href=\"%.*s\"><img src=\"%s\" alt=\"%s\" border=0%s></a>", start,
                            static_cast<int>(kMakerAddress.size()), kMakerAddress.data(),
                            "kiv_mw.gif", "Made with KIV", size.c_str());
        } else {
            out_line(start + img::image_link(params));
        }
        out_line("</p>");
    } else if (is_help_rtf(f)) {
        // The closing \pard resets the paragraph, so the alignment does not carry over to the text
        // that follows.
        const char* q = kind == env::kCenter ? "qc" : kind == env::kFlushRight ? "qr" : "ql";
        out_line_printf("\\%s{\\{bmc %s\\}}\\par\\par\\pard", q, "kiv_mw.bmp");
    }
}

// Only HTML writes the link, but the flag is set in every format. The target "#" is the top of the
// page.
void toplink() {
    settings.toplink_used = true;
    if (is_html(fmt()))
        out_line_printf("<p><a href=\"#\"><img src=\"%s\" border=0 width=32 height=32></a></p>",
                        "kiv_tp.gif");
}

void sloppy() { settings.sloppy = true; }
void fussy() { settings.sloppy = false; }

void code() {
    if (!require_parameters()) return;
    const std::string params = parameters();
    // The whole parameter text is searched; a negative code means no match, and the character set
    // in use then stays.
    const int c = chr::charset_code_in(params);
    if (c < 0)
        msg::msg_error("charset %s not supported", params.c_str());
    else
        settings.input_charset = c;
}

void universal_charset() {
    if (!require_parameters()) return;
    switch_setting(settings.universal_charset, on_off_value());
}

void autoref() {
    if (!require_parameters()) return;
    // Every parameter that off_value does not take for off switches the setting on.
    const bool on = !off_value();
    switch_setting(settings.autoref, on);
    if (is_guide(fmt())) out_line(on ? "@autorefon" : "@autorefoff");
}

void autoref_items() {
    if (!require_parameters()) return;
    switch_setting(settings.autoref_items, !off_value());
}

// Assigned directly, so repeating the same state gives no message, unlike universal_charset.
void rtf_keep_tables() {
    if (!require_parameters()) return;
    settings.rtf_keep_tables = on_off_value();
}

void tex_dpi() {
    const int n = number_in_word1();
    // Values below 1 fall back to 100, the default in Settings.
    settings.tex_dpi = n < 1 ? 100 : n;
}

void tex_verb() {
    const std::string_view w = word_at(1);
    // Only the first byte of the word counts; without a word the default '+' returns.
    settings.tex_verb = w.empty() ? '+' : w[0];
}

void char_width() {
    const int n = number_in_word1();
    // As in tex_dpi, values below 1 give the default, here 150.
    settings.char_width = n < 1 ? 150 : n;
}

void img_suffix() {
    // The word is cut to 16 characters before the dot is added, as pass 1 does.
    std::string w(word_at(1));
    str::cut(w, 16);
    // "png" becomes ".png" and ".png" stays. The dot is added after the cut, so the suffix can
    // reach 17 characters; an empty word leaves it empty.
    if (!w.empty() && w[0] != '.') w = "." + w;
    settings.img_suffix = w;
}

// Out-of-range numbers are moved to the nearest limit: 0 gives 1 and 7 gives 3.
void html_nodesize() { settings.html_nodesize = std::clamp(number_in_word1(), 1, 3); }
void tabwidth() { settings.tabwidth = std::clamp(number_in_word1(), 0, 8); }

// Serves two commands: !linedrawsize sets its own size, any other name the verbatim size.
void block_size() {
    static constexpr std::string_view kSizes[] = {"normal", "small", "tiny", "large", "huge"};
    const std::string_view w = word_at(1);
    int& target = current_command_name() == "!linedrawsize" ? settings.linedrawsize
                                                             : settings.verbatimsize;
    for (int i = 0; i < 5; ++i) {
        // The index in kSizes is the stored code, so the order must match the one given in
        // Settings. The word need only contain a size name, and the first in table order wins.
        // Without a match the old size stays and the message follows.
        if (str::contains(w, kSizes[i])) {
            target = i;
            return;
        }
    }
    msg::msg_error("missing parameter(s) at %s", name_text().c_str());
}

void verbatim_backcolor() {
    const std::string w(word_at(1));
    if (w.empty()) return;
    // A value starting with '#' is stored as written; other words are looked up as colour names,
    // and an unknown name keeps the old colour.
    if (w[0] == '#') {
        settings.verbatim_backcolor = w;
        return;
    }
    if (auto html = colour_html(w))
        settings.verbatim_backcolor = std::string(*html);
    else
        msg::msg_error("unknown color: %s", w.c_str());
}

void drc_colour() {
    const std::string_view name = current_command_name();
    std::string code(colour_drc(parameters()));
    // Any command name other than these two sets drc_ucolor, so a further colour command needs its
    // own branch.
    if (name == "!drc_bcolor")
        settings.drc_bcolor = code;
    else if (name == "!drc_icolor")
        settings.drc_icolor = code;
    else
        settings.drc_ucolor = code;
}

void set() { set_symbol(parameters()); }
void unset() { unset_symbol(parameters()); }

void stop() {
    run.stop = true;
    // Environments are closed only once the document body has begun.
    if (run.document_body) env::env_end_document();
}

void error() {
    // The text goes through "%s" so that a percent sign in it is printed and not read as a format.
    msg::msg_error("%s", parameters().c_str());
    stop();
    // Set after stop(), so the end of the document is handled before the run counts as fatal.
    run.fatal = true;
}

}  // namespace cmd

}  // namespace kiv
