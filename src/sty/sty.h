// Inline text styles: the author's style placeholders ((!B) ... (!n)) become four-byte style
// markers on the way in, and each finished output text gets the output format's own codes on
// the way out. The module also tracks which styles are open, reports misuse, and carries
// styles across the line breaks of the plain-text formats.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace sty {

// The third byte of a style marker. Codes 9 and 10 are not used.
enum StyleCode : unsigned char {
    bold_on = 1,
    bold_off = 2,
    italic_on = 3,
    italic_off = 4,
    footnote_on = 5,
    footnote_off = 6,
    underline_on = 7,
    underline_off = 8,
    verbatim_on = 11,
    verbatim_off = 12,
    typewriter_on = 13,
    typewriter_off = 14,
};

// A style marker is ESC 0x01 code ESC; it is recognised by its first two bytes.
inline constexpr char kEsc = '\x1b';
inline constexpr std::string_view kMarkerPrefix = "\x1b\x01";
inline constexpr size_t kMarkerLength = 4;

// The position of the next marker prefix at or after `pos`, or npos. The search goes by the
// prefix's second byte, 0x01, which only style markers hold, rather than by ESC, which every
// other kind of marker starts with too: a line without a style marker costs one library scan.
inline size_t find_marker_prefix(std::string_view text, size_t pos = 0) {
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const void* second = std::memchr(text.data() + i, kMarkerPrefix[1], text.size() - i);
        if (second == nullptr) break;
        i = static_cast<size_t>(static_cast<const char*>(second) - text.data());
        if (text[i - 1] == kEsc) return i - 1;
    }
    return std::string_view::npos;
}
// The blank that never splits a word (written as a blank when the line goes out).
inline constexpr char kProtectedSpace = '\x19';

// True when `code` is one of the twelve style codes.
constexpr bool sty_is_style_code(unsigned char code) {
    return (code >= 1 && code <= 8) || (code >= 11 && code <= 14);
}
// The marker of a code; empty for codes that are not style codes.
std::string_view sty_marker(unsigned char code);
// The code of the style marker starting at `pos`, or 0 when there is none.
inline unsigned char sty_marker_at(std::string_view text, size_t pos) {
    if (pos + kMarkerLength > text.size()) return 0;
    if (text[pos] != kEsc || text[pos + 1] != '\x01' || text[pos + 3] != kEsc) return 0;
    const unsigned char code = static_cast<unsigned char>(text[pos + 2]);
    return sty_is_style_code(code) ? code : 0;
}
// The style code of the letter of a placeholder "(!X)" (B, b, I, i, ...), 0 for other letters.
unsigned char sty_placeholder_code(char letter);
// Width of a marker in the plain formats: footnote begin 2 (" ("), footnote end 1 (")"),
// every other style marker 0.
int sty_marker_width(unsigned char code);

// Which styles are open, as left by the balance checks. A style left open stays active
// across paragraphs, nodes and tables until its closer is met.
struct StyState {
    bool bold = false;
    bool footnote = false;
    bool italic = false;
    bool underline = false;
    bool verbatim = false;
    bool typewriter = false;
    // man: bold and underline spans still open at the end of the last converted line, so the
    // next line starts inside them.
    bool man_bold = false;
    bool man_underline = false;
    // nroff: the fonts (bold, italic) still selected at the end of the last converted text,
    // so a closer on a later line knows which font to go back to.
    bool nroff_bold = false;
    bool nroff_italic = false;
};
extern StyState sty_state;
// All styles closed. Called by reset_all().
void sty_reset();

// At the start of each run (after reset_all, before pass 1): the DRC colour codes of bold,
// italic and underline become 0x03 "O".
void sty_init();

// Text chain: replaces every style placeholder of the line by its marker (same length).
void sty_placeholders_to_markers(std::string& text);

// Walks the markers of the text left to right, updates the open styles and reports
// "%s still active" / "%s not active". The text is not changed.
void sty_check_balance(std::string_view text);
// Reports every style still open (node start, table end, document end).
void sty_check_closed();
// tex, pdf: warns when an inline verbatim text is still open at the end of a paragraph.
void sty_check_verb_paragraph();

// The converter of the current output format. For rtf, win, wh4 and aqv it hands the text to
// sty_convert_rtf / sty_convert_win, so styles are never lost there.
void sty_convert(std::string& text);
void sty_convert_rtf(std::string& text);
void sty_convert_win(std::string& text);
// sty_check_balance and then sty_convert, with the same messages and result, in one walk
// over the markers.
void sty_check_and_convert(std::string& text);

// Footnote begin becomes " (", footnote end ")".
void sty_footnotes_to_parens(std::string& text);
// Removes the ten bold, italic, underline, verbatim and typewriter markers; footnotes stay.
void sty_strip_markers(std::string& text);
// pch: footnotes to parentheses, then every other style marker removed (per word).
void sty_pch_token(std::string& word);

// asc: appends "*", "/", "_" for open bold, italic, underline (in that order).
void sty_line_end_closers(std::string& line);
// asc: writes "*", "/", "_" for open bold, italic, underline; drc: their colour codes. Written
// to the output without a line end, ahead of the next line.
void sty_line_start_openers();

// Deletes the tags <b> </b> <i> </i> <u> </u> <tt> </tt>.
void sty_strip_html_tags(std::string& text);

}  // namespace sty
