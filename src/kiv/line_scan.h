// One scan of a source line for what the reader's per-line steps look for: the starts its
// "!" may open, and whether it holds a byte above 0x7F that the input conversion may change.
#pragma once

#include <string_view>

#include "file/file.h"

namespace kiv {

// The names of the block kinds after "!begin_" and "!end_", in the order of the block modes.
inline constexpr std::string_view kBlockKindNames[] = {
    "verbatim", "raw", "table", "sourcecode", "comment", "linedraw", "preformatted",
};

// `conditional`: a conditional keyword begins at a "!" ("!if", "!else", "!endif",
// "!begin_ignore", "!end_ignore"); `block_marker`: a block marker does ("!begin_" or "!end_"
// and the name of a block kind). `index_placeholder` tells whether a "(!id" or "(!in" may open
// an index placeholder ("(!idx", "(!index"); it is not looked for after the first block
// marker.
struct BangStarts {
    bool conditional = false;
    bool block_marker = false;
    bool index_placeholder = false;
};

struct LineScan {
    BangStarts bangs;
    bool has_bang = false;
    bool has_8bit = false;
};

// The whole line in one pass, sixteen bytes at a time where the machine allows it.
LineScan scan_line(std::string_view line);
// The same for a line whose "!" and 8-bit bytes the reader's scan of its block has found
// (`facts.known`): only the "!" are looked at. `line` may lack the blanks and control bytes at
// the end of the line the facts are of.
LineScan scan_line(std::string_view line, const file::LineFacts& facts);

}  // namespace kiv
