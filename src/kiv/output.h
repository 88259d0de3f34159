// The line primitives: every byte of the output file goes through these, so test mode, the
// output line counter and the man page paging work for everyone.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace kiv {

// Internal bytes that live inside lines between reading and writing.
constexpr char kEsc = '\x1B';             // starts and ends every internal marker
constexpr char kStyleMarker = '\x01';     // ESC 0x01 code ESC: a text style
constexpr char kTextMarker = '\x03';      // ESC 0x03 index ESC: a finished placeholder text
constexpr char kPrefixMarker = '\x04';    // ESC 0x04 index ESC: a protected line prefix
constexpr char kNbspMark = '\x17';        // "~": non-breaking space
constexpr char kTildeMark = '\x18';       // "!~": literal tilde
constexpr char kProtectedSpace = '\x19';  // a blank that never splits a word
constexpr char kSoftHyphen = '\x1A';      // "!-": hyphenation point

// The bytes that can make the visible width of a plain-format text differ from its byte count:
// markers, soft hyphens and the "!" escapes. A text without them is as wide as it is long.
constexpr std::array<bool, 256> make_width_bytes() {
    std::array<bool, 256> b{};
    b[static_cast<unsigned char>(kEsc)] = true;
    b[static_cast<unsigned char>(kSoftHyphen)] = true;
    b['!'] = true;
    return b;
}
inline constexpr std::array<bool, 256> kWidthBytes = make_width_bytes();

struct OutputState {
    long lines = 0;          // output lines written (counted in test mode too)
    bool line_open = false;  // text was written without a line end
    int man_page_lines = 0;  // lines on the current man page
    int man_page = 0;        // man page number, from 0
    bool justify_backward = false;  // the next justified line fills from the right
};
extern OutputState output_state;
void reset_output();

// The output is written in blocks: before a stream of the output is checked or closed, its
// gathered bytes are written (flush_output_of); drop_output forgets them for good (a run whose
// files are discarded).
void flush_output_of(std::FILE* fp);
void drop_output();

void out_line(std::string_view text);
void out_text(std::string_view text);
// `count` whole lines at once, each ending in "\n", written as out_line writes them one by one.
void out_lines(std::string_view lines, long count);
void out_line_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_text_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_char_line(char c, int n);
// Centred in the paragraph width (the settled !parwidth); the padded form fills with blanks
// up to that width.
void out_line_centered(std::string_view text);
void out_line_centered_padded(std::string_view text);
// Writes the text as it stands: no line counting and no man paging (the man page header and
// footer use it between pages).
void out_raw(std::string_view text);

// man pages with !man_lpp: the footer of the full page, the next page number and the header
// of the next page (the node module writes footer and header).
void man_page_break();

std::string center_in_width(std::string_view text, int width);
std::string fit_centered(std::string_view text, int width);
std::string fit_right(std::string_view text, int width);
// The longest prefix of the text whose visible length is at most width; markers are never cut.
std::string cut_visible(std::string_view text, int width);
// Stretches the text to width by doubling blanks, alternating the side it starts from.
void justify_line(std::string& text, int width);
// The width the text takes in the output: in the plain formats internal markers, soft hyphens
// and "!-" count nothing and "!/" counts one; elsewhere every byte counts.
int visible_length(std::string_view text);

}  // namespace kiv
