// The verbatim-like blocks: verbatim, preformatted, raw, source-code, comment and line-drawing
// blocks and tables, recognised by their marker lines in both passes; each line inside a block
// bypasses the word list and is written on its own in the form the output format needs. Also
// the one-line !raw and !comment commands.
//
// The reader calls in through its hooks (reader.h): raw_line_hook, block_markers_hook,
// block_line_hook and the block-include hooks are defined in verbatim.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kiv/reader.h"

namespace kiv {

// Block includes whose file is being read in pass 2: each entry tells whether an end marker
// inside the file already closed the include's block (and wrote its end output).
struct VerbatimState {
    std::vector<bool> include_closed;
};
extern VerbatimState verbatim_state;
void reset_verbatim();

// The begin and end marker of a block kind ("!begin_verbatim", "!end_verbatim" ...).
std::string_view block_begin_marker(BlockMode mode);
std::string_view block_end_marker(BlockMode mode);

// Writes one line of verbatim text (also source code and line drawings).
void write_verbatim_line(std::string line);
// Writes one line in the comment syntax of the output format; nothing where it has none.
void write_comment_line(std::string_view text);
// C and Pascal: the comment closer inside text that stands in a comment is broken up ("* /").
void break_comment_closer(std::string& s);
// Tab expansion for block lines: like str::tabs_to_spaces, but the line is never cut.
void expand_tabs(std::string& line, int width);

// End of pass 2: a block still open is closed with "'%s' expected" naming its end marker, so
// the output stays well formed.
void close_open_block();

namespace cmd {
void comment();
}  // namespace cmd

}  // namespace kiv
