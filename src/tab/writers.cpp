// The table writers of the markup formats: LaTeX tabular, RTF rows, WinHelp rows, HTML table,
// IPF :table and LyX table. Each converts its cells one by one.
#include "chr/chr.h"
#include "env/env.h"
#include "tp/tp.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tab/tab.h"
#include "toc/toc.h"

namespace tab {

using kiv::out_line;
using kiv::out_text;

namespace {

// Writes the table held in table_state to the output, one function per format, through out_text
// and out_line. A writer puts out the frame and column data first, then walks the rows from 0 to
// last_row. Cell texts pass through cell(), which restores the stored text, sends it through the
// conversion passes of its Writer value and then calls par_reset, so one cell is finished before
// the next begins. Nothing here changes table_state, which must be complete beforehand: vlines is
// read up to index columns(), one past the last column.
enum class Writer { tex, rtf, win, html, ipf, lyx };

// A cell in the output format: recoding, styles, references and the protected texts.
std::string convert_cell(std::string s, Writer w) {
    // A cell is text even when it begins like a command ("!end_verbatim"): no command test.
    // Recoding leaves the placeholders for their handlers, which recode their parameters.
    recode_row(s);
    // The passes edit s in place, so each sees what the earlier ones left, and their order is part
    // of the format. For example, TeX turns style placeholders into markers and checks their
    // balance before definitions are expanded, while HTML and IPF expand definitions first.
    switch (w) {
    case Writer::tex:
        sty::sty_placeholders_to_markers(s);
        sty::sty_check_balance(s);
        par::expand_definitions(s);
        par::par_placeholders(s, true);
        chr::typographic_forms(s);
        chr::bang_unescape(s);
        sty::sty_convert(s);
        par::par_expand(s);
        chr::tilde_marker_forms(s);
        break;
    case Writer::rtf:
        chr::typographic_forms(s);
        par::par_placeholders(s, true);
        par::expand_definitions(s);
        chr::bang_unescape(s);
        chr::tilde_marker_forms(s);
        sty::sty_convert_rtf(s);
        par::par_expand(s);
        chr::rtf_control_spacing(s);
        break;
    case Writer::win:
        chr::typographic_forms(s);
        par::par_placeholders(s, true);
        par::expand_definitions(s);
        chr::bang_unescape(s);
        chr::tilde_marker_forms(s);
        sty::sty_convert_win(s);
        // Runs after the style conversion, because the reference scan passes over markup of the
        // output format, and before par_expand, because a format may keep its links in the
        // protection table. The false leaves a target's name unlinked inside its own node.
        toc::auto_references(s, false);
        par::par_expand(s);
        break;
    case Writer::html: case Writer::ipf:
        par::expand_definitions(s);
        par::par_placeholders(s, true);
        chr::bang_unescape(s);
        chr::typographic_forms(s);
        sty::sty_convert(s);
        toc::auto_references(s, false);
        par::par_expand(s);
        chr::tilde_marker_forms(s);
        break;
    case Writer::lyx:
        chr::typographic_forms(s);
        par::par_placeholders(s, true);
        par::expand_definitions(s);
        chr::bang_unescape(s);
        chr::tilde_marker_forms(s);
        sty::sty_convert(s);
        par::par_expand(s);
        // Comes last so that protected spaces brought in by the style codes or by par_expand are
        // turned into blanks too.
        str::string_replace_char(s, kiv::kProtectedSpace, ' ');
        break;
    }
    return s;
}

// last_column is an index: 2 means three columns, and -1 means none, the case write_tex_table
// tests for.
int columns() { return table_state.last_column + 1; }

// The converted cell of a row; a missing cell is empty.
std::string cell(int row, int column, Writer w) {
    const std::vector<std::string>& r = table_state.rows[static_cast<size_t>(row)];
    // Rows may be shorter than the table is wide: in a table of four columns, a row of two cells
    // gives "" for columns 2 and 3. Only the column is tested; the row must lie between 0 and
    // last_row.
    if (column >= static_cast<int>(r.size())) return "";
    std::string s = convert_cell(restore_cell(r[static_cast<size_t>(column)]), w);
    par::par_reset();  // the cell is finished: its protected texts are in
    return s;
}

// True for a stored cell even when its text is empty, a difference that the result of cell() does
// not show.
bool has_cell(int row, int column) {
    return column < static_cast<int>(table_state.rows[static_cast<size_t>(row)].size());
}

// The caption with its style markers in the format's codes.
std::string styled_caption() {
    // Works on a copy, so the stored caption keeps its markers. RTF and WinHelp captions do not
    // come through here, as those formats have style converters of their own.
    std::string c = table_state.caption;
    sty::sty_convert(c);
    return c;
}

// "Table 3: caption", or the caption alone when it is not numbered.
std::string caption_line(const std::string& caption) {
    if (!table_state.numbered) return caption;
    // The counter is only read, so it must already hold this table's number.
    return str::strf("%s %d: %s", kiv::lang_state.words.table.c_str(),
                     kiv::settings.table_counter, caption.c_str());
}

// The blank at the end of each word closes the RTF control word. Without it a cell starting with
// "12" would be read as the word's numeric parameter.
std::string_view align_word(int align) {
    switch (align) {
    case kCentre: return "\\qc ";
    case kRight: return "\\qr ";
    default: return "\\ql ";
    }
}

// The right edge of every column in twips, from the indentation of the open environments.
std::vector<int> cell_edges(int indent) {
    std::vector<int> edges;
    int x = indent;
    for (int i = 0; i < columns(); ++i) {
        // Edges add up, because \cellx takes a position and not a width. With indent 400,
        // char_width 100 and widths 5 and 10, the edges are 900 and 1900.
        x += kiv::settings.char_width * static_cast<int>(table_state.widths[i]);
        edges.push_back(x);
    }
    return edges;
}

// The caption row that RTF and WinHelp put below the table.
void rtf_caption_row(int indent, int right_edge, bool one_line, std::string caption) {
    // The caption is a table of one row, with a single cell reaching to right_edge. The brace
    // opened here is closed by the last line of the function. The flag one_line changes only the
    // line breaks within the row definition, not its contents.
    std::string head = "{\\keep\\trowd";
    std::string cells;
    if (indent > 0) cells += str::strf("\\cellx%d", indent);
    if (one_line) {
        out_text(head + cells + str::strf("\\cellx%d", right_edge));
        out_line("");
    } else {
        out_text(head);
        if (indent > 0) out_line(str::strf("\\cellx%d", indent));
        out_line(str::strf("\\cellx%d", right_edge));
    }
    out_text("\\intbl");
    // An indented row has an extra empty cell in front. The test must match the one for its
    // \cellx, or the cells would no longer fit the defined edges.
    if (indent > 0) out_text("\\ql \\cell");
    out_line("\\qc " + caption_line(caption) + "\\cell\\row\\pard");
    out_line("\\trowd\\pard");
    out_line("}\\par\\pard");
}

}  // namespace

void write_tex_table() {
    const TableState& t = table_state;
    // A tabular without columns stops LaTeX: a table without rows is not written.
    if (columns() == 0) return;
    const bool caption = !t.caption.empty();
    const Align align = table_effective_alignment();
    if (caption) out_line("\\begin{table}[htb]");
    // Left alignment opens no environment. The choice after the tabular has to mirror this one so
    // that begin and end pair up.
    out_line(align == kCentre ? "\\begin{center}" : align == kRight ? "\\begin{flushright}" : "");
    std::string head = "\\begin{tabular}{";
    for (int i = 0; i < columns(); ++i) {
        // vlines[i] counts the lines left of column i, and the entry behind the last column those
        // at the right edge. Centred and right-aligned columns with vlines 1, 0, 1 give "{|cr|}";
        // a count of 2 gives "||".
        head.append(t.vlines[i], '|');
        head += t.align[i] == kCentre ? 'c' : t.align[i] == kRight ? 'r' : 'l';
    }
    head.append(t.vlines[columns()], '|');
    head += '}';
    for (int i = 0; i < t.top_lines; ++i) head += " \\hline";
    out_line(head);
    for (int r = 0; r <= t.last_row; ++r) {
        std::string line;
        for (int i = 0; i < columns(); ++i) {
            line += cell(r, i, Writer::tex);
            if (i + 1 < columns()) line += " & ";
        }
        line += " \\\\";
        if (t.row_lines[r] > 0) line += " \\hline";
        out_line(line);
    }
    out_line("\\end{tabular}");
    // LaTeX numbers the caption itself, so caption_line is not used. \caption needs a float, which
    // is why the table environment is opened just when there is a caption.
    if (caption) out_line("\\caption{" + styled_caption() + "}");
    out_line(align == kCentre ? "\\end{center}" : align == kRight ? "\\end{flushright}" : "");
    if (caption) out_line("\\end{table}");
}

void write_html_table() {
    const TableState& t = table_state;
    const Align align = table_effective_alignment();
    out_text(align == kCentre ? "<div align=center>" : align == kRight ? "<div align=right>"
                                                                       : "<div align=left>");
    // The HTML border is all or nothing and follows top_lines alone.
    out_line(t.top_lines > 0 ? "<table border=1 frame=box>" : "<table border=0>");
    if (!t.caption.empty())
        out_line("<caption align=bottom>" + caption_line(styled_caption()) + "</caption>");
    const std::string font_open = toc::html_font_open();
    const std::string font_close = toc::html_font_close();
    for (int r = 0; r <= t.last_row; ++r) {
        out_line("<tr>");
        for (int i = 0; i < columns(); ++i) {
            out_text(t.align[i] == kCentre  ? "  <td align=center valign=top>"
                     : t.align[i] == kRight ? "  <td align=right valign=top>"
                                            : "  <td align=left valign=top>");
            // The font tags go inside the cell element, so they nest properly. A missing cell
            // still gets its element, which keeps later cells in their columns.
            out_text(font_open + cell(r, i, Writer::html) + font_close);
            out_line("</td>");
        }
        out_line("</tr>");
    }
    out_line("</table></div>");
}

void write_rtf_table() {
    const TableState& t = table_state;
    const int indent = env::env_total_indent();
    const std::vector<int> edges = cell_edges(indent);
    out_line(kiv::settings.rtf_keep_tables ? "{\\keep\\keepn" : "{\\keep");
    for (int r = 0; r <= t.last_row; ++r) {
        // The row definition is repeated for every row because the borders depend on the row.
        out_line("\\trowd");
        if (indent > 0) out_line(str::strf("\\cellx%d", indent));
        for (int i = 0; i < columns(); ++i) {
            std::string borders;
            // An inner line is drawn from both sides: vlines[i + 1] is the right border of column
            // i and the left border of column i + 1. Border words must stand before the \cellx of
            // their cell.
            if (t.vlines[i] > 0) borders += "\\clbrdrl\\brdrs";
            if (t.vlines[i + 1] > 0) borders += "\\clbrdrr\\brdrs";
            if (t.row_lines[r] > 0) borders += "\\clbrdrb\\brdrs";
            // The top border repeats the line below the previous row. Row 0 has none before it and
            // takes top_lines, which also keeps the index r - 1 from going negative.
            if ((r == 0 && t.top_lines > 0) || (r > 0 && t.row_lines[r - 1] > 0))
                borders += "\\clbrdrt\\brdrs";
            out_line(borders + str::strf("\\cellx%d", edges[static_cast<size_t>(i)]));
        }
        out_text("\\intbl");
        if (indent > 0) out_text("\\ql \\cell");
        for (int i = 0; i < columns(); ++i) {
            out_text(align_word(t.align[i]));
            out_text(cell(r, i, Writer::rtf));
            out_text("\\cell");
        }
        out_line("\\row");
    }
    out_line("\\trowd\\pard");
    out_line("}\\par\\pard");
    if (!t.caption.empty()) {
        std::string caption = t.caption;
        sty::sty_convert_rtf(caption);
        chr::rtf_control_spacing(caption);
        // Without columns there is no last edge to read, and back() on an empty vector is
        // undefined, so the indentation stands in.
        rtf_caption_row(indent, edges.empty() ? indent : edges.back(), false, caption);
    }
}

void write_win_table() {
    const TableState& t = table_state;
    const int indent = env::env_total_indent();
    const std::vector<int> edges = cell_edges(indent);
    // One row definition serves all rows here, since nothing in it depends on the row.
    out_line("{\\keep\\trowd");
    if (indent > 0) out_line(str::strf("\\cellx%d", indent));
    for (int x : edges) out_line(str::strf("\\cellx%d", x));
    for (int r = 0; r <= t.last_row; ++r) {
        out_text("\\intbl");
        if (indent > 0) out_text("\\ql \\cell");
        // Opens a group for the row; the end of the row closes it under the same test, which keeps
        // the braces balanced.
        if (t.top_lines > 0) out_text("{\\box");
        for (int i = 0; i < columns(); ++i) {
            out_text(align_word(t.align[i]));
            out_text(cell(r, i, Writer::win));
            out_text("\\cell");
        }
        out_line(t.top_lines > 0 ? "\\row\\pard}" : "\\row");
    }
    out_line("\\trowd\\pard");
    out_line("}\\par\\pard");
    if (!t.caption.empty()) {
        std::string caption = t.caption;
        sty::sty_convert_win(caption);
        rtf_caption_row(indent, edges.empty() ? indent : edges.back(), true, caption);
    }
}

void write_ipf_table() {
    const TableState& t = table_state;
    std::string cols;
    for (int i = 0; i < columns(); ++i) {
        if (i > 0) cols += ' ';
        // Widths are joined by single blanks: 12, 8 and 20 give cols='12 8 20'.
        cols += std::to_string(t.widths[i]);
    }
    out_line(":table cols='" + cols + "'.");
    for (int r = 0; r <= t.last_row; ++r) {
        out_line(":row.");
        // A missing cell still writes a bare ":c.", so that the cells of the row stay complete in
        // number.
        for (int i = 0; i < columns(); ++i)
            out_line(has_cell(r, i) ? ":c." + cell(r, i, Writer::ipf) : std::string(":c."));
    }
    out_line(":etable.");
}

void write_lyx_table() {
    const TableState& t = table_state;
    const Align align = table_effective_alignment();
    const int n = columns();
    // The alignment code goes into both lists of column lines below, so the two agree.
    auto code = [&](int i) { return t.align[i] == kCentre ? 8 : t.align[i] == kRight ? 4 : 2; };
    out_line("\\layout Standard");
    out_line(str::strf("\\added_space_top 0.30 \\added_space_bottom 0.30 \\align %s \\LyXTable",
                       align == kCentre ? " center" : align == kRight ? " right" : ""));
    out_line("multicol2");
    out_line(str::strf("%d %d", t.last_row + 1, n));
    for (int r = 0; r <= t.last_row; ++r) {
        // Each row states the lines above and below it as 0 or 1. With top_lines 1 and row_lines
        // 1, 0 the two rows give "1 1" and "1 0".
        bool above = r == 0 ? t.top_lines > 0 : t.row_lines[r - 1] > 0;
        out_line(str::strf("%d %d", above ? 1 : 0, t.row_lines[r] > 0 ? 1 : 0));
    }
    // A column states its left line, and just the last one its right line as well. Two
    // left-aligned columns with vlines 1, 1, 1 give "2 1 0" and "2 1 1".
    for (int i = 0; i < n; ++i)
        out_line(str::strf("%d %d %d", code(i), t.vlines[i] > 0 ? 1 : 0,
                           i == n - 1 && t.vlines[n] > 0 ? 1 : 0));
    for (int i = 0; i < n; ++i) out_line(str::strf("0 %d 1 1", code(i)));
    for (int r = 0; r <= t.last_row; ++r) {
        for (int i = 0; i < n; ++i) {
            out_text(cell(r, i, Writer::lyx));
            // Cells are told apart by their order alone, so \newline follows every cell but the
            // very last, empty ones included: a table of two by two has three.
            if (r < t.last_row || i < n - 1) out_line("\\newline");
        }
    }
    if (!t.caption.empty()) {
        // The caption's layout must start a line of its own, behind the last cell.
        out_line("");
        out_line("\\layout Standard");
        out_line("\\align center");
        std::string caption = styled_caption();
        // The LyX style codes hold protected spaces, written as blanks like those of the cells.
        str::string_replace_char(caption, kiv::kProtectedSpace, ' ');
        out_line(caption_line(caption));
        out_line("\\layout Standard");
        out_line("");
    }
}

}  // namespace tab
