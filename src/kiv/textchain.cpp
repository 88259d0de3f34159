#include "kiv/textchain.h"

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"
#include "str/str.h"
#include "sty/sty.h"

namespace kiv {

namespace {

// The bytes that start something a step of the chains acts on.
constexpr chr::ByteSet kFeatureStarts = chr::byte_set({'(', '!', '~', '"', '\'', '-', '\x1b'});

}  // namespace

LineFeatures line_features(std::string_view line) {
    LineFeatures f;
    const size_t n = line.size();
    for (size_t i = chr::find_byte_in(line, 0, kFeatureStarts); i < n;
         i = chr::find_byte_in(line, i + 1, kFeatureStarts)) {
        const char c = line[i];
        const char next = i + 1 < n ? line[i + 1] : '\0';
        switch (c) {
        case '(':
            if (next != '!') break;
            if (i + 3 < n && line[i + 3] == ')' && sty::sty_placeholder_code(line[i + 2]) != 0)
                f.style_marker = true;
            else
                f.other_placeholder = true;
            break;
        case '!':
            if (next == '-') f.soft_hyphen = true;
            if (next == '.' || next == '&') f.typographic = true;
            break;
        case '~': f.tilde = true; break;
        case '\x1b': f.typographic = true; break;
        default:  // '"', '\'' and '-': a pair of them
            if (next == c) f.typographic = true;
            break;
        }
    }
    return f;
}

void convert_input(std::string& line) { chr::convert_input_line(line, settings.input_charset); }

// Pass 2, in this order: trim; 8-bit replacement and the special characters of the format;
// placeholders (first round); macros; soft hyphens; dates and quotes; tildes; style markers;
// placeholders (second round); definitions. The recoded line is scanned once for what the
// later steps act on; a step with nothing to do is skipped, and a line a step has changed is
// scanned again.
void text_chain_pass2(std::string& line) {
    str::trim(line);
    // Declarations were taken by pass 1 as written; converting them again would only repeat
    // their messages.
    if (!run.document_body &&
        (str::starts_with(line, "!macro") || str::starts_with(line, "!define")))
        return;
    chr::recode(line, 0);
    LineFeatures f = line_features(line);
    if (f.other_placeholder) {
        par::par_placeholders_recoded_line(line);
        f = line_features(line);
    }
    if (!par::macro_state.macros.empty() && f.any_placeholder()) {
        par::expand_macros(line);
        f = line_features(line);
    }
    if (f.soft_hyphen) {
        chr::soft_hyphen_forms(line);
        f = line_features(line);
    }
    if (f.typographic || f.other_placeholder) {
        chr::typographic_forms(line);
        f = line_features(line);
    }
    if (f.tilde) {
        chr::tilde_marks(line);
        f = line_features(line);
    }
    // Markers take the place of style placeholders and make no new "(!": the features stay.
    if (f.style_marker) sty::sty_placeholders_to_markers(line);
    if (f.other_placeholder) par::par_placeholders(line, false);
    par::expand_definitions(line);
}

// Pass 1 command lines: 8-bit replacement and special characters, macros, definitions, soft
// hyphens, dates and quotes, tildes, styles, index placeholders; skipped like those of pass 2.
void text_chain_pass1(std::string& line) {
    chr::recode(line, 0);
    LineFeatures f = line_features(line);
    const bool has_entries =
        !par::macro_state.macros.empty() || !par::macro_state.definitions.empty();
    if (has_entries && f.any_placeholder()) {
        par::expand_macros(line);
        par::expand_definitions(line);
        f = line_features(line);
    }
    if (f.soft_hyphen) {
        chr::soft_hyphen_forms(line);
        f = line_features(line);
    }
    if (f.typographic || f.other_placeholder) {
        chr::typographic_forms(line);
        f = line_features(line);
    }
    if (f.tilde) {
        chr::tilde_marks(line);
        f = line_features(line);
    }
    if (f.style_marker) sty::sty_placeholders_to_markers(line);
    if (f.other_placeholder) par::par_index_pass1(line);
}

}  // namespace kiv
