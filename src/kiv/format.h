// Output formats: the codes, their format-list keywords and the format classes.
#pragma once

#include <string_view>

namespace kiv {

// Codes are fixed: documents and stored files refer to them.
enum class Format : int {
    asc = 0,
    man = 1,
    stg = 2,
    tex = 3,
    rtf = 4,
    pch = 5,
    html = 6,
    win = 7,
    info = 8,
    tvh = 9,
    ldoc = 10,  // Linuxdoc SGML; it has no format-list keyword
    aqv = 11,
    lyx = 13,
    nroff = 14,
    src = 15,
    pas = 16,
    ipf = 17,
    drc = 18,
    hh = 19,
    pdf = 20,
    wh4 = 21,
    kiv = 22,
    ps = 23,
    amg = 24,
};

// The format-list keyword ("asc", "html" ...); empty for Linuxdoc SGML.
std::string_view format_keyword(Format f);

// Lengths are visible lengths and the converter fills lines itself.
constexpr bool is_plain(Format f) {
    switch (f) {
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::tvh:
    case Format::nroff: case Format::src: case Format::pas: case Format::drc: case Format::ps:
    case Format::amg:
        return true;
    default:
        return false;
    }
}

// Markup formats may use the large output buffer.
constexpr bool is_markup(Format f) {
    switch (f) {
    case Format::html: case Format::win: case Format::ldoc: case Format::aqv: case Format::hh:
    case Format::wh4:
        return true;
    default:
        return false;
    }
}

// Line prefixes of these formats go through the placeholder output.
constexpr bool is_marker_prefix(Format f) { return is_markup(f) || f == Format::ipf; }

// WinHelp-style RTF: win, aqv, wh4.
constexpr bool is_help_rtf(Format f) {
    return f == Format::win || f == Format::aqv || f == Format::wh4;
}
// Any RTF output: rtf plus the WinHelp-style formats.
constexpr bool is_rtf_family(Format f) { return f == Format::rtf || is_help_rtf(f); }
constexpr bool is_tex(Format f) { return f == Format::tex || f == Format::pdf; }
constexpr bool is_html(Format f) { return f == Format::html || f == Format::hh; }
constexpr bool is_guide(Format f) { return f == Format::stg || f == Format::amg; }
constexpr bool is_source(Format f) { return f == Format::src || f == Format::pas; }

}  // namespace kiv
