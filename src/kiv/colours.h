// The colour table: 16 named colours and "none", each with its HTML, DRC, RTF, WinHelp and
// WinHelp 4 form. Lookups search the names in table order as substrings of a text.
#pragma once

#include <optional>
#include <string_view>

namespace kiv {

struct Colour {
    std::string_view name;
    std::string_view html;  // "#RRGGBB"
    std::string_view drc;   // the byte 3 and a letter
    std::string_view rtf;   // "\cf<n>" into the RTF colour table of the document header
    std::string_view win;   // ",0,(r,g,b),(r,g,b)"
    std::string_view wh4;   // ",(r<n>),(r<n>)"
};

constexpr int kColourCount = 17;  // the 16 colours and "none"
constexpr int kColourWhite = 3;
constexpr int kColourNone = 16;

const Colour& colour_at(int index);
// Index of the first colour named in the text; white when none is.
int colour_index(std::string_view text);
// HTML value of the first colour named in the text; nothing when none is.
std::optional<std::string_view> colour_html(std::string_view text);
// DRC code of the first colour named in the text; empty when none is.
std::string_view colour_drc(std::string_view text);

}  // namespace kiv
