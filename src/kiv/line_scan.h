// One scan of a source line for what the reader's per-line steps look for: the starts its
// "!" may open, and whether it holds a byte above 0x7F that the input conversion may change.
#pragma once

#include <string_view>

namespace kiv {

// Every conditional keyword begins with "!if", "!be", "!el" or "!en", every block marker with
// "!begin_" or "!end_". `index_placeholder` tells whether a "(!id" or "(!in" may open an index
// placeholder ("(!idx", "(!index"); it is not looked for after the first block marker.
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
// The same for a line whose first "!" (`first_bang`, npos for none) and 8-bit bytes are
// known already, from the reader's scan of its block: only the "!" are looked at.
LineScan scan_line_from(std::string_view line, size_t first_bang, bool has_8bit);

}  // namespace kiv
