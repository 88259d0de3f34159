#include "kiv/textchain.h"

#include "chr/chr.h"
#include "kiv/settings.h"
#include "str/str.h"
#include "sty/sty.h"

namespace kiv {

void convert_input(std::string& line) { chr::convert_input_line(line, settings.input_charset); }

// Pass 2, in this order: trim; 8-bit replacement and the special characters of the format;
// placeholders (first round); macros; soft hyphens; dates and quotes; tildes; style markers;
// placeholders (second round); definitions.
void text_chain_pass2(std::string& line) {
    str::trim(line);
    chr::recode(line, 0);
    chr::soft_hyphen_forms(line);
    chr::typographic_forms(line);
    chr::tilde_marks(line);
    sty::sty_placeholders_to_markers(line);
}

// Pass 1 command lines: 8-bit replacement and special characters, macros, definitions, soft
// hyphens, dates and quotes, tildes, styles, index placeholders.
void text_chain_pass1(std::string& line) {
    chr::recode(line, 0);
    chr::soft_hyphen_forms(line);
    chr::typographic_forms(line);
    chr::tilde_marks(line);
    sty::sty_placeholders_to_markers(line);
}

}  // namespace kiv
