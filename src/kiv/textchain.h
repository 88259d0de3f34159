// The text chains: the conversions every pass-2 line (and every pass-1 command line) goes
// through before it is dispatched or split into words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv {

void text_chain_pass2(std::string& line);
void text_chain_pass1(std::string& line);
// Conversion from the input character set, the first step of both line pipelines.
void convert_input(std::string& line);

// What one scan of a line found that a step of the chains acts on. A step whose bytes are not
// there has nothing to do and is skipped. Each flag may be set for a line the step then leaves
// unchanged (its own test is exact); it is never clear for a line the step would change.
struct LineFeatures {
    bool style_marker = false;       // "(!" + a style letter + ")", such as "(!B)"
    bool verbatim_switch = false;    // "(!V)" or "(!v)", which switch the LaTeX recoder
    bool other_placeholder = false;  // any other "(!": links, dates, special words, macros
    bool tilde = false;              // "~" (and so "!~")
    bool soft_hyphen = false;        // "!-"
    // A pair of double quotes, of apostrophes or of hyphens, "!." or "!&", or an ESC byte
    // (a held literal): what the quote, dash and ellipsis forms act on.
    bool typographic = false;

    // Where the style placeholders start, for the step that makes them markers: complete when
    // the line holds at most kStylePlaces of them and is shorter than 65,536 bytes.
    static constexpr size_t kStylePlaces = 16;
    uint16_t style_at[kStylePlaces] = {};
    uint8_t style_count = 0;
    bool style_places_complete = true;

    bool any_placeholder() const { return style_marker || other_placeholder; }
    // Something for the soft hyphen, date and quote, or tilde steps.
    bool any_mark_form() const { return soft_hyphen || typographic || other_placeholder || tilde; }
};
LineFeatures line_features(std::string_view line);

}  // namespace kiv
