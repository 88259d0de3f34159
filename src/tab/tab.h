// Tables: the block reader hands over the begin line, every row and the end of a table; the
// table is collected whole, its column widths measured as rows arrive, and written at the end
// by the writer of the output format (LaTeX tabular, RTF rows, WinHelp rows, HTML table, IPF
// :table, LyX table, or a text table drawn with characters for every other format).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "par/par.h"

namespace tab {

constexpr int kMaxRows = 512;
constexpr int kMaxColumns = 64;
constexpr size_t kMaxCellLength = 1023;
constexpr size_t kMaxCaptionLength = 1024;

enum Align : int { kLeft = 0, kCentre = 1, kRight = 2 };

// The one open table, and the caption of the next table to end.
struct TableState {
    int align[kMaxColumns] = {};             // per column, by the column format
    unsigned vlines[kMaxColumns + 1] = {};   // "|" before column i; [n] after the last one
    int top_lines = 0;                       // "!hline" words on the begin line
    std::vector<std::vector<std::string>> rows;  // the cells of each row (missing: none)
    int row_lines[kMaxRows] = {};            // "!hline" lines after each row
    int last_row = -1;
    int last_column = -1;
    unsigned widths[kMaxColumns] = {};       // largest visible length per column
    // The finished and visible texts of the protected texts in the cells, kept here while the
    // table is collected so that a long table does not fill the protected-text table.
    std::vector<std::pair<std::string, std::string>> kept;
    // The contents of the macros and definitions between the bounds of the row expansion.
    std::vector<par::MacroEntry> bounded_macros, bounded_definitions;
    std::string caption;                     // empty: none
    bool numbered = false;                   // !table_caption rather than !table_caption*
};
extern TableState table_state;

// Run start: caption empty, numbered flag off, table emptied. (The table counter and the
// table alignment are settings of kiv::settings.)
void table_reset();
// Frees the cells and clears every per-table field; the caption stays.
void table_clear();
// Reads the column format and the top lines of the begin line.
void table_begin(std::string_view line);
// Adds a row, or a line below the last row, from a line inside the table.
void table_row(std::string line);
// Writes the table with the writer of the output format and empties it.
void table_end();
// !table_caption (numbered) and !table_caption*: the caption of the next table.
void table_set_caption(bool numbered);

// The alignment a table takes: an innermost centre, flushright or flushleft block decides,
// otherwise !table_alignment.
Align table_effective_alignment();

// Expands the definitions of a text whose other parts are recoded later: each definition's
// contents go in as one protected text, so they reach the output as declared.
void expand_definitions_protected(std::string& text);
// Expands the macros of a row; their contents, already converted, stay between bounds that
// recode_row passes by (and removes) when the cell or line is written.
void expand_macros_bounded(std::string& text);
void recode_row(std::string& text);

// Widths in the text tables: what a cell or a line shows once written, in every format of
// the text writer (markers count as their visible texts, style markers as nothing).
int cell_width(std::string_view text);
// The text centred in the width (blanks in front only), or right-aligned in it (cut to the
// width when it is wider).
std::string centre_in(std::string_view text, int width);
std::string right_in(std::string_view text, int width);

// The protected texts of a collected cell move into the table (table_state.kept) and free
// their entries; restore_cell stores them again when the cell is written.
void keep_protected(std::string& cell);
std::string restore_cell(std::string_view cell);
// Frees the protected-text entries once all of them have been moved.
void release_protected();

// The seven writers, chosen by table_end.
void write_tex_table();
void write_rtf_table();
void write_win_table();
void write_html_table();
void write_ipf_table();
void write_lyx_table();
void write_text_table();

}  // namespace tab
