// The text table writer: draws the table with characters (or ST-Guide line commands) inside
// the paragraph width, for every format without a table writer of its own.
#include "chr/chr.h"
#include "env/env.h"
#include "kiv/commands.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/paragraph.h"
#include "kiv/settings.h"
#include "kiv/verbatim.h"
#include "kiv/words.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tab/tab.h"

namespace tab {

using kiv::Format;
using kiv::out_line;

namespace {

// The characters of one frame line or row: left edge, junction or inner line, right edge,
// horizontal.
struct FrameRow {
    char left, inner, right, horizontal;
};

struct FrameSet {
    FrameRow top, middle, bottom, row;
};

constexpr FrameSet kAsciiFrame = {
    {'+', '+', '+', '-'}, {'+', '+', '+', '-'}, {'+', '+', '+', '-'}, {'|', '|', '|', ' '}};
// Code page 437: a double outer frame and single inner lines.
constexpr FrameSet kBoxFrame = {{'\xC9', '\xD1', '\xBB', '\xCD'},
                                {'\xC7', '\xC5', '\xB6', '\xC4'},
                                {'\xC8', '\xCF', '\xBC', '\xCD'},
                                {'\xBA', '\xB3', '\xBA', ' '}};

enum class Style { ascii, box, line_commands };

Style frame_style(Format f) {
    const bool ansi = kiv::switches.use_ansi_tables;
    if (kiv::is_guide(f) && !ansi) return Style::line_commands;
    if (ansi && f != Format::rtf && f != Format::info) return Style::box;
    return Style::ascii;
}

int columns() { return table_state.last_column + 1; }

// A frame line of the character frames.
std::string frame_line(const FrameRow& fr) {
    const TableState& t = table_state;
    const int n = columns();
    std::string line;
    for (int i = 0; i < n; ++i) {
        line.append(t.vlines[i], i == 0 ? fr.left : fr.inner);
        line.append(t.widths[i] + 2, fr.horizontal);
    }
    for (unsigned j = 0; j < t.vlines[n]; ++j) line += j + 1 == t.vlines[n] ? fr.right : fr.inner;
    return line;
}

std::string place(const std::string& line, Align align, int width) {
    switch (align) {
    case kCentre: return centre_in(line, width);
    case kRight: return right_in(line, width);
    default: return line;
    }
}

// A cell text in its column's width.
std::string padded(const std::string& text, int align, int width) {
    std::string s = align == kCentre ? centre_in(text, width)
                    : align == kRight
                        ? std::string(static_cast<size_t>(std::max(0, width - cell_width(text))),
                                      ' ') +
                              text
                        : text;
    int len = cell_width(s);
    if (len < width) s.append(static_cast<size_t>(width - len), ' ');
    return s;
}

// Writes a frame or row line in the form of the format.
void emit(std::string line, Format f, bool row) {
    if (f == Format::rtf) line += "\\par";
    if (kiv::is_source(f)) {
        if (row) kiv::break_comment_closer(line);
        line.insert(0, "    ");
    }
    if (f == Format::ps) {
        // Rows are recoded, so their PostScript specials are escaped already.
        if (row)
            out_line("(" + line + ") show newline");
        else
            env::env_ps_text_line(line);
        return;
    }
    if (f == Format::nroff && !line.empty() && (line[0] == '.' || line[0] == '\''))
        line.insert(0, "\\&");
    out_line(line);
}

void convert_row(std::string& s, Format f) {
    // A row is text even when it begins like a command: no command test.
    recode_row(s);
    // The rows of the other formats got their placeholders, quote forms and definitions
    // while they were collected.
    if (f == Format::rtf || f == Format::ldoc) {
        chr::typographic_forms(s);
        par::par_placeholders(s, true);
        par::expand_definitions(s);
    } else if (f == Format::info) {
        chr::typographic_forms(s);
    }
    chr::bang_unescape(s);
    if (f == Format::rtf)
        sty::sty_convert_rtf(s);
    else if (f == Format::ldoc)
        sty::sty_strip_markers(s);
    else
        sty::sty_convert(s);
    par::par_expand(s);
    chr::tilde_marker_forms(s);
}

void dispatch(const char* command) {
    std::string line = command;
    kiv::dispatch_line(line);
}

void write_caption(Format f, Align align, int width) {
    const TableState& t = table_state;
    out_line(f == Format::rtf ? "\\par" : "");
    kiv::clear_words();
    std::string text = t.caption;
    if (t.numbered)
        text = str::strf("%s %d: %s", kiv::lang_state.words.table.c_str(),
                         kiv::settings.table_counter, t.caption.c_str());
    const char* begin = nullptr;
    const char* end = nullptr;
    if (static_cast<int>(t.caption.size()) < width) {
        if (align == kCentre) begin = "!begin_center", end = "!end_center";
        if (align == kRight) begin = "!begin_flushright", end = "!end_flushright";
    }
    // The end command is given only when its begin opened a level (not at the depth limit).
    bool opened = false;
    if (begin) {
        const int depth = env::env_depth();
        dispatch(begin);
        opened = env::env_depth() > depth;
    }
    kiv::add_words(text);
    if (opened) dispatch(end);
    kiv::end_paragraph(true);
}

}  // namespace

void write_text_table() {
    const TableState& t = table_state;
    const Format f = kiv::fmt();
    const Style style = frame_style(f);
    const FrameSet& fs = style == Style::box ? kBoxFrame : kAsciiFrame;
    const Align align = table_effective_alignment();
    const int width = kiv::settings.parwidth;
    const int n = columns();
    const bool verbatim_frame = f == Format::rtf || f == Format::info || f == Format::ldoc;

    if (verbatim_frame) env::env_verbatim_begin();
    // troff would fill the drawn lines into one paragraph.
    if (f == Format::nroff) out_line(".nf");
    out_line("");
    if (kiv::is_source(f)) out_line(kiv::settings.comment_start);

    std::string top, middle, bottom;
    if (style == Style::line_commands) {
        int total = 0;
        for (int i = 0; i < n; ++i) total += static_cast<int>(t.widths[i]) + 2;
        int x0 = 1;
        if (total <= width) {
            if (align == kCentre) x0 = (width - total) / 2 + 1;
            if (align == kRight) x0 = width - total + 1;
        }
        top = middle = bottom = str::strf("@line %d %d 0", x0, total);
        const int rows = t.last_row + 1;
        int x = x0;
        for (int i = 0; i < n; ++i) {
            if (t.vlines[i] > 0) out_line(str::strf("@line %d 0 %d", x, rows));
            x += static_cast<int>(t.widths[i]) + 2;
        }
        if (t.vlines[n] > 0) out_line(str::strf("@line %d 0 %d", x, rows));
        if (t.top_lines > 0) out_line(top);
    } else {
        top = place(frame_line(fs.top), align, width);
        middle = place(frame_line(fs.middle), align, width);
        bottom = place(frame_line(fs.bottom), align, width);
        if (t.top_lines > 0) {
            emit(top, f, false);
            for (int k = 1; k < t.top_lines; ++k) emit(middle, f, false);
        }
    }
    const bool commands = style == Style::line_commands;

    for (int r = 0; r <= t.last_row; ++r) {
        const std::vector<std::string>& cells = t.rows[static_cast<size_t>(r)];
        std::string line;
        for (int i = 0; i < n; ++i) {
            if (!commands) line.append(t.vlines[i], i == 0 ? fs.row.left : fs.row.inner);
            line += ' ';
            const std::string text =
                i < static_cast<int>(cells.size()) ? restore_cell(cells[static_cast<size_t>(i)])
                                                   : std::string();
            line += padded(text, t.align[i], static_cast<int>(t.widths[i]));
            line += ' ';
        }
        if (!commands)
            for (unsigned j = 0; j < t.vlines[n]; ++j)
                line += j + 1 == t.vlines[n] ? fs.row.right : fs.row.inner;
        line = place(line, align, width);
        convert_row(line, f);
        emit(line, f, true);
        // What a cut line left unused is not wanted by any later row.
        par::par_reset();
        for (int j = 1; j <= t.row_lines[r]; ++j) {
            const bool last = r == t.last_row && j == t.row_lines[r];
            if (commands)
                out_line(top);
            else
                emit(last ? bottom : middle, f, false);
        }
    }

    if (kiv::is_source(f)) out_line(kiv::settings.comment_end);
    if (f == Format::nroff) out_line(".fi");
    if (!t.caption.empty()) write_caption(f, align, width);
    if (f == Format::rtf) out_line("\\par");
    if (verbatim_frame) env::env_verbatim_end();
}

}  // namespace tab
