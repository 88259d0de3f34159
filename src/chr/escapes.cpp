/*
 * Supplies the replacement texts for single bytes and for the tilde and soft-hyphen markers,
 * chosen by output format. The short escape lists are expanded at compile time into arrays of 128
 * entries, so escaping a byte is one index operation. The marker functions are plain switches
 * whose default covers the formats without a form of their own. The returned views refer to string
 * literals and stay valid for the whole run.
 */
#include "chr/escapes.h"

#include <array>

namespace chr {

namespace {

struct Escape {
    unsigned char byte;
    std::string_view repl;
};

// clang-format off
constexpr Escape kTexEscapes[] = {
    {0x15, R"(\S{})"},
    {'"',  R"({\symbol{34}})"},
    {'#',  R"(\#)"},
    {'$',  R"(\$)"},
    {'%',  R"(\%)"},
    {'&',  R"(\&)"},
    {'<',  R"($<$)"},
    {'>',  R"($>$)"},
    {'\\', R"($\backslash$)"},
    {'_',  R"(\_)"},
    {'{',  R"(\{)"},
    {'|',  R"($\mid$)"},
    {'}',  R"(\})"},
    {'^',  R"({\symbol{94}})"},
    {'`',  R"({\symbol{96}})"},
};

constexpr Escape kRtfEscapes[] = {
    {0x15, R"(\'A7)"},
    {'{',  R"(\{)"},
    {'}',  R"(\})"},
    {'\\', R"(\\)"},
};

constexpr Escape kHtmlEscapes[] = {
    {0x15, "&sect;"},
    {'&',  "&amp;"},
    {'<',  "&lt;"},
    {'>',  "&gt;"},
    {'"',  "&quot;"},
};

constexpr Escape kLinuxdocEscapes[] = {
    {0x15, "&sect;"},
    {'&',  "&amp;"},
    {'<',  "&lt;"},
    {'>',  "&gt;"},
    {'$',  "&dollar;"},
    {'#',  "&num;"},
    {'%',  "&percnt;"},
    {'"',  "&dquot;"},
    // No "~": the tilde step after recoding makes "~" a non-breaking space and "!~" the
    // literal tilde "&tilde;"; escaping it here first would turn "!~" into "!&tilde;".
};
// clang-format on

using Lookup = std::array<std::string_view, 128>;

// Runs in constant evaluation, so a listed byte of 128 or more stops the build. If a byte is
// listed twice, the later entry wins.
template <size_t N>
constexpr Lookup make_lookup(const Escape (&table)[N]) {
    // Bytes not listed keep an empty view, which tells the caller to leave them alone.
    Lookup t{};
    for (const Escape& e : table) t[e.byte] = e.repl;
    return t;
}

constexpr Lookup kTex = make_lookup(kTexEscapes);
constexpr Lookup kRtf = make_lookup(kRtfEscapes);
constexpr Lookup kHtml = make_lookup(kHtmlEscapes);
constexpr Lookup kLinuxdoc = make_lookup(kLinuxdocEscapes);

}  // namespace

std::string_view seven_bit_escape(EscapeSet set, unsigned char c) {
    // Keeps the index inside the 128 entries; higher bytes are reported as unchanged.
    if (c >= 0x80) return {};
    switch (set) {
    case EscapeSet::tex: return kTex[c];
    case EscapeSet::rtf: return kRtf[c];
    case EscapeSet::html: return kHtml[c];
    case EscapeSet::ldoc: return kLinuxdoc[c];
    }
    return {};
}

// Marker forms: non-breaking space, literal tilde, soft hyphen.
std::string_view nbsp_form(kiv::Format f) {
    using kiv::Format;
    switch (f) {
    case Format::tex: case Format::pdf: return "~";
    case Format::rtf: case Format::win: case Format::aqv: case Format::wh4: return R"(\~)";
    case Format::html: case Format::hh: return "&nbsp;";
    case Format::lyx: return R"(\protected_separator )";
    case Format::ipf: return "&rbl.";
    default: return " ";
    }
}

std::string_view literal_tilde_form(kiv::Format f) {
    using kiv::Format;
    switch (f) {
    // A bare "~" would be a non-breaking space in TeX, so the character is requested by its code.
    case Format::tex: case Format::pdf: return R"(\symbol{126})";
    case Format::ldoc: return "&tilde;";
    default: return "~";
    }
}

std::string_view soft_hyphen_form(kiv::Format f) {
    using kiv::Format;
    switch (f) {
    case Format::tex: case Format::pdf: case Format::rtf: return R"(\-)";
    case Format::asc: case Format::man: case Format::stg: case Format::pch: case Format::nroff:
    case Format::src: case Format::pas: case Format::drc: case Format::amg:
        return "\x1A";
    // With an empty form soft_hyphen_forms drops the mark, so "ab!-cd" becomes "abcd".
    default: return {};
    }
}

}  // namespace chr
