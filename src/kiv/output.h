// The line primitives: every byte of the output file goes through these, so test mode, the
// output line counter and the man page paging work for everyone.
#pragma once

#include <string>
#include <string_view>

namespace kiv {

struct OutputState {
    long lines = 0;          // output lines written (counted in test mode too)
    bool line_open = false;  // text was written without a line end
    int man_page_lines = 0;  // lines on the current man page
    int man_page = 0;        // man page number
};
extern OutputState output_state;
void reset_output();

void out_line(std::string_view text);
void out_text(std::string_view text);
void out_line_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_text_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out_char_line(char c, int n);
// Writes the text as it stands: no line counting and no man paging (the man page header and
// footer use it between pages).
void out_raw(std::string_view text);
void out_line_centered(std::string_view text);
void out_line_centered_padded(std::string_view text);

std::string center_in_width(std::string_view text, int width);
std::string fit_centered(std::string_view text, int width);
std::string fit_right(std::string_view text, int width);
void justify_line(std::string& text, int width);
int visible_length(std::string_view text);

}  // namespace kiv
