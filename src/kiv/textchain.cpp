#include "kiv/textchain.h"

#include "str/str.h"
#include "sty/sty.h"

namespace kiv {

void convert_input(std::string&) {}

// Pass 2, in this order: trim; 8-bit replacement and the special characters of the format;
// placeholders (first round); macros; soft hyphens; dates and quotes; tildes; style markers;
// placeholders (second round); definitions.
void text_chain_pass2(std::string& line) {
    str::trim(line);
    sty::sty_placeholders_to_markers(line);
}

// Pass 1 command lines: 8-bit replacement, special characters, macros, definitions, soft
// hyphens, dates and quotes, tildes, styles, index placeholders.
void text_chain_pass1(std::string& line) { sty::sty_placeholders_to_markers(line); }

}  // namespace kiv
