// The converters: style markers become the codes of the output format.
#include <array>
#include <cstring>
#include <vector>

#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "sty/rewrite.h"
#include "sty/sty.h"

namespace sty {

namespace {

using kiv::Format;

// The replacement of each style code (indexed by code); an empty entry removes the marker.
using Row = std::array<std::string_view, 15>;

// Builds a row from the codes in the order (!B) (!b) (!I) (!i) (!U) (!u) (!V) (!v) (!T) (!t)
// (!N) (!n).
constexpr Row row(std::string_view B, std::string_view b, std::string_view I,
                  std::string_view i, std::string_view U, std::string_view u,
                  std::string_view V, std::string_view v, std::string_view T,
                  std::string_view t, std::string_view N, std::string_view n) {
    Row r{};
    r[bold_on] = B;
    r[bold_off] = b;
    r[italic_on] = I;
    r[italic_off] = i;
    r[underline_on] = U;
    r[underline_off] = u;
    r[verbatim_on] = V;
    r[verbatim_off] = v;
    r[typewriter_on] = T;
    r[typewriter_off] = t;
    r[footnote_on] = N;
    r[footnote_off] = n;
    return r;
}

// LaTeX's verbatim entries are filled in by the caller (they hold the \verb delimiter), and
// so are the DRC colours.
constexpr Row kAsc = row("*", "*", "/", "/", "_", "_", "", "", "", "", " (", ")");
constexpr Row kGuide = row("@{B}", "@{b}", "@{I}", "@{i}", "@{U}", "@{u}", "", "", "", "", " (",
                           ")");
constexpr Row kTex = row("{\\bf ", "}", "{\\it ", "}", "\\underline{", "}", "", "", "{\\tt ", "}",
                         "\\footnote{", "}");
constexpr Row kTex2e = row("\\textbf{", "}", "\\textit{", "}", "", "", "", "", "\\texttt{", "}",
                           "\\footnote{", "}");
constexpr Row kRtf = row("{\\b ", "}", "{\\i ", "}", "{\\ul ", "}", "{\\f1 ", "}", "{\\f1 ", "}",
                         "{\\chftn{\\footnote\\chftn{\\fs14  ", "}}}");
constexpr Row kWin = row("{\\b ", "}", "{\\i ", "}", "{\\ul ", "}", "{\\f1\\fs20 ", "}",
                         "{\\f1\\fs20 ", "}", " (", ")");
constexpr Row kHtml = row("<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<tt>", "</tt>", "<tt>",
                          "</tt>", " (", ")");
constexpr Row kInfo = row("@strong{", "}", "@emph{", "}", "", "", "@code{", "}", "@code{", "}",
                          " @footnote{", "};");
constexpr Row kLdoc = row("<bf>", "</bf>", "<em>", "</em>", "", "", "<tt>", "</tt>", "<tt>",
                          "</tt>", "<footnote>", "</footnote>");
constexpr Row kLyx = row("\\series\x19" "bold\x19", "\\series\x19" "default\x19",
                         "\\shape\x19" "italic\x19", "\\shape\x19" "default\x19",
                         "\\bar\x19" "under\x19", "\\bar\x19" "default\x19",
                         "\\family\x19" "typewriter\x19", "\\family\x19" "default\x19",
                         "\\family\x19" "typewriter\x19", "\\family\x19" "default\x19",
                         "\n\\begin_float\x19" "footnote\n\\layout\x19" "Standard\n\n",
                         "\n\\end_float\n\\layout\x19" "Standard\n");
// nroff's bold and italic are font escapes written by convert_nroff; only footnotes are here.
constexpr Row kNroff = row("", "", "", "", "", "", "", "", "", "", " (", ")");
constexpr Row kIpf = row(":hp2.", ":ehp2.", ":hp1.", ":ehp1.", ":hp5.", ":ehp5.", "", "", "", "",
                         " (", ")");
constexpr Row kDrc = row("", "\x03@", "", "\x03@", "", "\x03@", "", "", "", "", " (", ")");
constexpr Row kPs = row(") kivshow Bon (", ") kivshow Boff (", ") kivshow Ion (",
                        ") kivshow Ioff (", ") kivshow Uon (", ") kivshow Uoff (",
                        ") kivshow Von (", ") kivshow Voff (", ") kivshow Von (",
                        ") kivshow Voff (", " (", ")");
constexpr Row kAmg = row("@{B}", "@{UB}", "@{I}", "@{UI}", "@{U}", "@{UU}", "", "", "", "", " (",
                         ")");
// pch, tvh, src, pas and every format without styles: only footnotes, as parentheses.
constexpr Row kPlain = row("", "", "", "", "", "", "", "", "", "", " (", ")");

bool tex_2e() { return kiv::settings.tex_2e || kiv::fmt() == Format::pdf; }

// The literal row of a format (man has its own walk and is not here).
Row literal_row(Format f) {
    switch (f) {
    case Format::asc: return kAsc;
    case Format::stg: return kGuide;
    case Format::tex: case Format::pdf: return tex_2e() ? kTex2e : kTex;
    case Format::rtf: return kRtf;
    case Format::win: case Format::wh4: case Format::aqv: return kWin;
    case Format::html: case Format::hh: return kHtml;
    case Format::info: return kInfo;
    case Format::ldoc: return kLdoc;
    case Format::lyx: return kLyx;
    case Format::nroff: return kNroff;
    case Format::ipf: return kIpf;
    case Format::drc: return kDrc;
    case Format::ps: return kPs;
    case Format::amg: return kAmg;
    default: return kPlain;
    }
}

// Removes the ten bold, italic, underline, verbatim and typewriter entries (!no_effects).
void drop_effects(Row& r) {
    for (size_t code = 0; code < r.size(); ++code)
        if (code != footnote_on && code != footnote_off) r[code] = {};
}

// A text with more style markers than this is rewritten marker by marker.
constexpr size_t kMostMarkers = 64;

// The text rebuilt with the `count` markers found at `at` (in text order, with their codes)
// replaced by their row entries, `length` bytes in all. Where no entry is longer than its
// marker (asc, html, rtf mostly) the text is rebuilt in place, left to right; otherwise the
// text between the markers is copied a run at a time into a buffer kept between calls, which
// takes over the text's room.
void replace_found(std::string& text, const Row& r, const size_t* at, const unsigned char* codes,
                   size_t count, size_t length) {
    bool fits = true;
    for (size_t k = 0; k < count; ++k) fits = fits && r[codes[k]].size() <= kMarkerLength;
    if (fits) {
        char* d = text.data();
        size_t w = at[0];
        for (size_t k = 0; k < count; ++k) {
            for (const char c : r[codes[k]]) d[w++] = c;
            const size_t from = at[k] + kMarkerLength;
            const size_t to = k + 1 < count ? at[k + 1] : text.size();
            std::memmove(d + w, d + from, to - from);
            w += to - from;
        }
        text.resize(w);
        return;
    }
    static std::string out;
    out.resize(length);
    char* w = out.data();
    const char* p = text.data();
    size_t from = 0;
    for (size_t k = 0; k < count; ++k) {
        std::memcpy(w, p + from, at[k] - from);
        w += at[k] - from;
        const std::string_view repl = r[codes[k]];
        if (!repl.empty()) std::memcpy(w, repl.data(), repl.size());  // an empty entry has no data
        w += repl.size();
        from = at[k] + kMarkerLength;
    }
    std::memcpy(w, p + from, text.size() - from);
    text.swap(out);
}

void rewrite_with_row(std::string& text, const Row& r) {
    rewrite_markers(text, [&r](std::string& out, unsigned char c) { out += r[c]; });
}

// One pass over the text: each style marker becomes its row entry. The markers are found
// first, which gives the length of the result. `first` is where the first marker prefix is,
// or npos.
void apply_row(std::string& text, const Row& r, size_t first) {
    size_t at[kMostMarkers];
    unsigned char codes[kMostMarkers];
    size_t count = 0;
    size_t length = text.size();
    for (size_t pos = first; pos != std::string::npos; pos = find_marker_prefix(text, pos)) {
        const unsigned char code = sty_marker_at(text, pos);
        if (code == 0) {
            ++pos;  // a prefix that starts no style marker
            continue;
        }
        if (count == kMostMarkers) return rewrite_with_row(text, r);
        at[count] = pos;
        codes[count] = code;
        ++count;
        length = length - kMarkerLength + r[code].size();
        pos += kMarkerLength;
    }
    if (count != 0) replace_found(text, r, at, codes, count, length);
}

// apply_row with the balance check in the same walk. The walk goes as the check's does, from
// every prefix to the next, so it meets every marker the check would, in the same order; a
// marker that starts inside the one before it (at its closing ESC) is checked but, as
// apply_row does, not converted.
void check_and_apply_row(std::string& text, const Row& r, size_t first) {
    size_t at[kMostMarkers];
    unsigned char codes[kMostMarkers];
    size_t count = 0;
    size_t length = text.size();
    size_t free_from = 0;  // the first byte after the last marker to convert
    bool too_many = false;
    for (size_t pos = first; pos != std::string::npos; pos = find_marker_prefix(text, pos + 1)) {
        const unsigned char code = sty_marker_at(text, pos);
        if (code == 0) continue;
        note_style_marker(code);
        // No prefix starts at the marker's second or third byte (0x01 and the code), so the
        // search goes on from its closing ESC.
        const size_t closing = pos + kMarkerLength - 1;
        if (pos >= free_from && !too_many) {
            if (count == kMostMarkers) {
                too_many = true;
            } else {
                at[count] = pos;
                codes[count] = code;
                ++count;
                length = length - kMarkerLength + r[code].size();
                free_from = pos + kMarkerLength;
            }
        }
        pos = closing - 1;  // the loop searches from pos + 1
    }
    if (too_many) return rewrite_with_row(text, r);
    if (count != 0) replace_found(text, r, at, codes, count, length);
}

// The row of a format with its run-time entries (LaTeX's verbatim delimiter, the DRC
// colours, !no_effects) as last made, and what it was made for. `verb_on` lives here so the
// row may point into it.
struct MadeRow {
    bool valid = false;
    Format format{};
    bool effects = false, tex_2e = false;
    char tex_verb = 0;
    Row row{};
    std::string verb_on;
};
MadeRow made_row;

const Row& make_row(Format f, bool effects, bool tex_2e_now) {
    MadeRow& made = made_row;
    made.valid = true;
    made.format = f;
    made.effects = effects;
    made.tex_2e = tex_2e_now;
    made.tex_verb = kiv::settings.tex_verb;
    Row& r = made.row;
    r = literal_row(f);
    if (kiv::is_tex(f)) {
        made.verb_on = "\\verb";
        made.verb_on += kiv::settings.tex_verb;
        r[verbatim_on] = made.verb_on;
        r[verbatim_off] = std::string_view(&kiv::settings.tex_verb, 1);
    } else if (f == Format::drc) {
        r[bold_on] = kiv::settings.drc_bcolor;
        r[italic_on] = kiv::settings.drc_icolor;
        r[underline_on] = kiv::settings.drc_ucolor;
    }
    if (!effects) drop_effects(r);
    return r;
}

// The row of a format, made again only when one of its run-time entries has changed (the DRC
// colours are read each time).
inline const Row& current_row(Format f, bool effects) {
    const MadeRow& made = made_row;
    const bool tex_2e_now = tex_2e();
    if (made.valid && made.format == f && made.effects == effects && made.tex_2e == tex_2e_now &&
        made.tex_verb == kiv::settings.tex_verb && f != Format::drc)
        return made.row;
    return make_row(f, effects, tex_2e_now);
}

void convert_with_row(std::string& text, Format f, bool effects, size_t first) {
    apply_row(text, current_row(f, effects), first);
}

// man: bold text is overstruck (c BS c), underlined text gets an underscore under each
// character (_ BS c), both together _ BS c BS c. A span takes effect when its closer is on
// this line; it may have been opened on an earlier line. A span still open at the line end is
// written plain. Every character of a span is overstruck, blanks and the non-breaking-space
// and literal-tilde marks included; other control bytes are copied. Other markers are
// removed, footnotes become parentheses.
bool overstruck(unsigned char c) { return c >= ' ' || c == '\x17' || c == '\x18'; }

void convert_man(std::string& text) {
    struct Span {
        size_t begin, end;
    };
    std::vector<Span> bold, under;
    constexpr size_t none = std::string::npos;
    size_t bold_from = sty_state.man_bold ? 0 : none;
    size_t under_from = sty_state.man_underline ? 0 : none;

    // First pass: the closed spans, as byte ranges of the text.
    for (size_t pos = find_marker_prefix(text); pos != std::string::npos;
         pos = find_marker_prefix(text, pos + 1)) {
        switch (sty_marker_at(text, pos)) {
        case bold_on: bold_from = pos + kMarkerLength; break;
        case underline_on: under_from = pos + kMarkerLength; break;
        case bold_off:
            if (bold_from != none) bold.push_back({bold_from, pos});
            bold_from = none;
            break;
        case underline_off:
            if (under_from != none) under.push_back({under_from, pos});
            under_from = none;
            break;
        default: break;
        }
    }
    sty_state.man_bold = bold_from != none;
    sty_state.man_underline = under_from != none;

    std::string out;
    out.reserve(text.size() * 3 + 16);
    size_t bi = 0, ui = 0;
    for (size_t pos = 0; pos < text.size();) {
        unsigned char code = sty_marker_at(text, pos);
        if (code != 0) {
            if (code == footnote_on)
                out += " (";
            else if (code == footnote_off)
                out += ')';
            pos += kMarkerLength;
            continue;
        }
        while (bi < bold.size() && bold[bi].end <= pos) ++bi;
        while (ui < under.size() && under[ui].end <= pos) ++ui;
        bool b = bi < bold.size() && bold[bi].begin <= pos;
        bool u = ui < under.size() && under[ui].begin <= pos;
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if ((b || u) && overstruck(c)) {
            if (u) {
                out += '_';
                out += '\b';
            }
            out += text[pos];
            if (b) {
                out += '\b';
                out += text[pos];
            }
        } else {
            out += text[pos];
        }
        ++pos;
    }
    text.swap(out);
}

// nroff: bold and italic become inline font escapes, so a styled word stays inside its line
// and the punctuation behind it keeps its place. An opener selects its font; a closer selects
// the font of the style that is still open, roman when none is. Footnotes become parentheses,
// every other marker goes.
void convert_nroff(std::string& text) {
    bool& b = sty_state.nroff_bold;
    bool& i = sty_state.nroff_italic;
    rewrite_markers(text, [&](std::string& out, unsigned char code) {
        switch (code) {
        case bold_on: b = true; out += "\\fB"; break;
        case italic_on: i = true; out += "\\fI"; break;
        case bold_off:
        case italic_off:
            (code == bold_off ? b : i) = false;
            out += b ? "\\fB" : i ? "\\fI" : "\\fR";
            break;
        default: out += kNroff[code]; break;
        }
    });
}

}  // namespace

void sty_convert(std::string& text) {
    const size_t first = find_marker_prefix(text);
    if (first == std::string::npos) return;
    Format f = kiv::fmt();
    if (f == Format::rtf) return sty_convert_rtf(text);
    if (kiv::is_help_rtf(f)) return sty_convert_win(text);
    bool effects = !kiv::switches.no_effects;
    if (f == Format::man) {
        if (!effects) sty_strip_markers(text);
        convert_man(text);
        return;
    }
    if (f == Format::nroff && effects) return convert_nroff(text);
    convert_with_row(text, f, effects, first);
}

void sty_check_and_convert(std::string& text) {
    const size_t first = find_marker_prefix(text);
    if (first == std::string::npos) return;
    const Format f = kiv::fmt();
    const bool effects = !kiv::switches.no_effects;
    if (f == Format::man || (f == Format::nroff && effects)) {
        sty_check_balance(text);
        sty_convert(text);
        return;
    }
    const Row& r = f == Format::rtf       ? kRtf
                   : kiv::is_help_rtf(f) ? kWin
                                         : current_row(f, effects);
    check_and_apply_row(text, r, first);
}

void sty_convert_rtf(std::string& text) { apply_row(text, kRtf, find_marker_prefix(text)); }

void sty_convert_win(std::string& text) { apply_row(text, kWin, find_marker_prefix(text)); }

}  // namespace sty
