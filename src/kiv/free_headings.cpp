// Free headings (!heading ... !subsubsubheading): a heading in the format's heading style
// without a number, a table-of-contents entry or a label; and the list headings of the HTML
// label lists (!listheading ...).
#include "kiv/free_headings.h"

#include "chr/chr.h"
#include "env/env.h"
#include "tp/tp.h"
#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/strip_styles.h"
#include "kiv/words.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace kiv {

namespace {

// Writes headings that stay outside the numbering, in the markup of the current output format.
// Both entry points begin with heading_text, which fetches the command's parameters, reports an
// empty heading and reads the alignment from the surrounding environment. free_heading then
// switches on the format, turns the internal style markers into that format's codes or strips
// them, and sends the lines to the output. list_heading writes a table row instead, and only for
// the HTML formats. Levels count from 1, the largest heading.
enum class Align { none, centre, right };

// The text of the command prepared for writing, or false (with the error) when there is
// none.
bool heading_text(std::string& text, Align& align) {
    text = parameters();
    if (text.empty()) {
        const std::string name(current_command_name());
        msg::msg_error("missing parameter(s) at %s", name.c_str());
        return false;
    }
    chr::tilde_forms(text);
    chr::bang_unescape(text);
    chr::remove_soft_hyphen_marks(text);
    sty::sty_check_balance(text);
    align = Align::none;
    // Only the innermost environment decides: a list nested inside a centred environment gives
    // Align::none. At depth 0 there is no environment to ask.
    const int depth = env::env_depth();
    if (depth > 0) {
        if (env::env_kind(depth) == env::kCenter) align = Align::centre;
        if (env::env_kind(depth) == env::kFlushRight) align = Align::right;
    }
    return true;
}

// RTF counts font sizes in half points, so \fs36, \fs28 and \fs22 are 18, 14 and 11 points, the
// same sizes ps_size returns.
std::string_view winhelp_size(int level) {
    switch (level) {
    case 1: return "\\fs36";
    case 2: return "\\fs28";
    default: return "\\fs22";
    }
}

std::string_view tex_size(int level) {
    switch (level) {
    case 1: return "\\Large";
    case 2: return "\\large";
    default: return "\\normalsize";
    }
}

std::string_view info_command(int level) {
    switch (level) {
    case 1: return "@chapheading ";
    case 2: return "@heading ";
    default: return "@subheading ";
    }
}

int ps_size(int level) { return level == 1 ? 18 : level == 2 ? 14 : 11; }

// Each value starts with a blank so that it can be appended directly to a tag name or attribute.
std::string_view html_align(Align a) {
    switch (a) {
    case Align::centre: return " align=center";
    case Align::right: return " align=right";
    default: return "";
    }
}

// Alignment is honoured at level 1 only; deeper levels ignore it. The braces confine size and bold
// to the heading, and \pard resets the paragraph settings before the empty paragraph that follows.
void winhelp_heading(int level, const std::string& text, Align align) {
    std::string alignment;
    if (level == 1 && align == Align::centre) alignment = "\\qc";
    if (level == 1 && align == Align::right) alignment = "\\qr";
    out_line("{" + alignment + std::string(winhelp_size(level)) + "\\b " + text +
             "}\\par\\pard\\par");
}

}  // namespace

void free_heading(int level) {
    std::string text;
    Align align;
    if (!heading_text(text, align)) return;
    const Format f = fmt();
    switch (f) {
    case Format::asc: case Format::pch: {
        sty::sty_convert(text);
        out_line("");
        out_line(text);
        constexpr char kUnderline[] = {'*', '=', '-'};
        // The array has three characters, so the level test keeps the index in range and level 4
        // goes without an underline. The length is taken after sty_convert: "Intro" at level 2
        // gets five "=".
        if (level <= 3) out_char_line(kUnderline[level - 1], static_cast<int>(text.size()));
        out_line("");
        break;
    }
    case Format::man: {
        // Upper-casing comes before the bold markers are put around the text, so the added markers
        // are not altered.
        if (level == 1) str::string_upper(text);
        std::string line = " " + std::string(sty::sty_marker(sty::bold_on)) + text +
                           std::string(sty::sty_marker(sty::bold_off));
        sty::sty_convert(line);
        out_line(line);
        break;
    }
    case Format::nroff:
        strip_all_styles(text);
        str::string_upper(text);
        out_line(".SH " + text);
        break;
    case Format::stg: case Format::amg: {
        std::string line = std::string(sty::sty_marker(sty::underline_on)) + text +
                           std::string(sty::sty_marker(sty::underline_off));
        // The line is fitted to the paragraph width while the styles are still internal markers;
        // sty_convert follows afterwards.
        if (align == Align::centre) line = fit_centered(line, settings.parwidth);
        if (align == Align::right) line = fit_right(line, settings.parwidth);
        sty::sty_convert(line);
        out_line("");
        out_line(line);
        out_line("");
        break;
    }
    case Format::tex: case Format::pdf:
        sty::sty_convert(text);
        // The outer group ends the size change and the inner one the bold face, so neither reaches
        // the text after the heading.
        out_line("{" + std::string(tex_size(level)) + "{\\bf " + text + "}}");
        out_line("");
        break;
    case Format::info:
        sty::sty_convert(text);
        out_line("");
        out_line(std::string(info_command(level)) + text);
        out_line("");
        break;
    case Format::rtf:
        sty::sty_convert_rtf(text);
        chr::rtf_control_spacing(text);
        winhelp_heading(level, text, align);
        break;
    case Format::win: case Format::aqv: case Format::wh4:
        sty::sty_convert_win(text);
        winhelp_heading(level, text, align);
        break;
    case Format::html: case Format::hh: {
        sty::sty_convert(text);
        // html_nodesize is the tag number of level 1. With 2, level 3 becomes 2 + 3 - 1 = 4, an
        // <h4>.
        const int h = settings.html_nodesize + level - 1;
        out_line(str::strf("<h%d", h) + std::string(html_align(align)) + ">" + text +
                 str::strf("</h%d>", h));
        break;
    }
    case Format::tvh: {
        sty::sty_convert(text);
        const std::string first = " " + text + " \xDC";
        out_line(first);
        // The second line is filled up to the byte length of the first. For "Intro" the first line
        // has 1 + 5 + 2 = 8 bytes, so two blanks are followed by six fill bytes.
        std::string second = "  ";
        if (first.size() > second.size()) second.append(first.size() - second.size(), '\xDF');
        out_line(second);
        out_line("");
        out_line("");
        break;
    }
    case Format::ps:
        strip_all_styles(text);
        out_line("newline");
        out_line(str::strf("%d changeFontSize", ps_size(level)));
        toc::write_ps_heading_text(text);
        break;
    default: break;
    }
}

void list_heading(int level) {
    std::string text;
    Align align;
    if (!heading_text(text, align)) return;
    // The test comes after heading_text, so a missing parameter is reported in the other formats
    // too, although they write nothing.
    if (!is_html(fmt())) return;
    sty::sty_convert(text);
    std::string open, close;
    if (!settings.html_propfont_name.empty()) {
        // The size is relative and needs an explicit sign. A setting of "1" gives +4 at level 1
        // and +1 at level 4; a negative result brings its own minus from std::to_string.
        const int size = str::to_int(settings.html_propfont_size) + 4 - level;
        open = "<font face=\"" + settings.html_propfont_name + "\" size=\"" +
               (size >= 0 ? "+" : "") + std::to_string(size) + "\">";
        close = "</font>";
    }
    out_line("<tr><td valign=top" + std::string(html_align(align)) + " colspan=2>&nbsp;<br>" +
             open + "<b>" + text + "</b>");
    const int depth = env::env_depth();
    // The font and the table row are closed here only while the current environment's first_item
    // flag is set.
    if (env::env_stack.levels[depth].first_item) out_line(close + "</td></tr>");
}

}  // namespace kiv
