#include "kiv/textchain.h"

#include "chr/chr.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"

namespace kiv {

void convert_input(std::string& line) { chr::convert_input_line(line, settings.input_charset); }

// Pass 2, in this order: trim; 8-bit replacement and the special characters of the format;
// placeholders (first round); macros; soft hyphens; dates and quotes; tildes; style markers;
// placeholders (second round); definitions.
void text_chain_pass2(std::string& line) {
    str::trim(line);
    // Declarations were taken by pass 1 as written; converting them again would only repeat
    // their messages.
    if (!run.document_body &&
        (str::starts_with(line, "!macro") || str::starts_with(line, "!define")))
        return;
    chr::recode(line, 0);
    par::par_placeholders_recoded_line(line);
    par::expand_macros(line);
    chr::soft_hyphen_forms(line);
    chr::typographic_forms(line);
    chr::tilde_marks(line);
    sty::sty_placeholders_to_markers(line);
    par::par_placeholders(line, false);
    par::expand_definitions(line);
}

// Pass 1 command lines: 8-bit replacement and special characters, macros, definitions, soft
// hyphens, dates and quotes, tildes, styles, index placeholders.
void text_chain_pass1(std::string& line) {
    chr::recode(line, 0);
    par::expand_macros(line);
    par::expand_definitions(line);
    chr::soft_hyphen_forms(line);
    chr::typographic_forms(line);
    chr::tilde_marks(line);
    sty::sty_placeholders_to_markers(line);
    par::par_index_pass1(line);
}

}  // namespace kiv
