/*
 * Finds colour names inside free text and hands out the table entry or one of its format codes.
 * The three text lookups share one search that gives an index or -1, and each turns -1 into its
 * own fallback: white, no value or an empty view. Nothing here is modified, and the returned
 * references and views point at constant data that lives as long as the program.
 */
#include "kiv/colours.h"

namespace kiv {

namespace {

// The DRC letters are split off the "\x03" escape so that a letter A-F is not read as a hex
// digit of it.
constexpr Colour kColours[kColourCount] = {
    {"black", "#000000", "\x03" "@", "", ",0,(0,0,0),(0,0,0)", ",(r0),(r0)"},
    {"silver", "#C0C0C0", "\x03" "G", "\\cf2",
     ",0,(192,192,192),(192,192,192)", ",(r12632256),(r12632256)"},
    {"gray", "#808080", "\x03" "H", "\\cf3",
     ",0,(128,128,128),(128,128,128)", ",(r8421504),(r8421504)"},
    {"white", "#FFFFFF", "\x03" "O", "\\cf4", "", ""},
    {"maroon", "#800000", "\x03" "D", "\\cf5", ",0,(128,0,0),(128,0,0)", ",(r128),(r128)"},
    {"red", "#FF0000", "\x03" "L", "\\cf6", ",0,(255,0,0),(255,0,0)", ",(r255),(r255)"},
    {"purple", "#800080", "\x03" "E", "\\cf7",
     ",0,(128,0,128),(128,0,128)", ",(r8388736),(r8388736)"},
    {"fuchsia", "#FF00FF", "\x03" "M", "\\cf8",
     ",0,(255,0,255),(255,0,255)", ",(r16711935),(r16711935)"},
    {"green", "#008000", "\x03" "B", "\\cf9", ",0,(0,128,0),(0,128,0)", ",(r32768),(r32768)"},
    {"lime", "#00FF00", "\x03" "J", "\\cf10", ",0,(0,255,0),(0,255,0)", ",(r65280),(r65280)"},
    {"olive", "#808000", "\x03" "J", "\\cf11", ",0,(128,128,0),(128,128,0)", ",(r32896),(r32896)"},
    {"yellow", "#FFFF00", "\x03" "N", "\\cf12", ",0,(255,255,0),(255,255,0)", ",(r65535),(r65535)"},
    {"navy", "#000080", "\x03" "A", "\\cf13", ",0,(0,0,128),(0,0,128)", ",(r8388608),(r8388608)"},
    {"blue", "#0000FF", "\x03" "I", "\\cf14", ",0,(0,0,255),(0,0,255)", ",(r16711680),(r16711680)"},
    {"teal", "#008080", "\x03" "B", "\\cf15",
     ",0,(0,128,128),(0,128,128)", ",(r8421376),(r8421376)"},
    {"aqua", "#00FFFF", "\x03" "C", "\\cf16",
     ",0,(0,255,255),(0,255,255)", ",(r16776960),(r16776960)"},
    {"none", "", "", "", "", ""},
};

// Table order decides, not the position in the text: "blue on red" gives red at 5, because blue
// stands at 13. Case counts, so "Red" does not match.
int find_colour(std::string_view text) {
    for (int i = 0; i < kColourCount; ++i)
        if (text.find(kColours[i].name) != std::string_view::npos) return i;
    return -1;
}

}  // namespace

const Colour& colour_at(int index) {
    // An index outside 0 to 16, such as -1 or 17, gives the "none" entry, whose codes are all
    // empty.
    if (index < 0 || index >= kColourCount) return kColours[kColourNone];
    return kColours[index];
}

int colour_index(std::string_view text) {
    int i = find_colour(text);
    return i < 0 ? kColourWhite : i;
}

std::optional<std::string_view> colour_html(std::string_view text) {
    int i = find_colour(text);
    // The word "none" is a match with an empty HTML value, which callers can tell from nullopt.
    if (i < 0) return std::nullopt;
    return kColours[i].html;
}

std::string_view colour_drc(std::string_view text) {
    int i = find_colour(text);
    return i < 0 ? std::string_view() : kColours[i].drc;
}

}  // namespace kiv

