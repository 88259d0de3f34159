#include "kiv/output.h"

#include <cstdarg>
#include <cstdio>

#include "kiv/state.h"
#include "str/str.h"

namespace kiv {

OutputState output_state;

void reset_output() { output_state = OutputState{}; }

namespace {
void write_bytes(std::string_view text) {
    if (options.test) return;
    std::FILE* fp = run.out ? run.out : stdout;
    std::fwrite(text.data(), 1, text.size(), fp);
}
}  // namespace

void out_line(std::string_view text) {
    write_bytes(text);
    write_bytes("\n");
    ++output_state.lines;
    output_state.line_open = false;
}

void out_text(std::string_view text) {
    write_bytes(text);
    if (!text.empty()) output_state.line_open = true;
}

void out_line_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = str::vstrf(fmt, ap);
    va_end(ap);
    out_line(s);
}

void out_text_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = str::vstrf(fmt, ap);
    va_end(ap);
    out_text(s);
}

void out_raw(std::string_view text) { write_bytes(text); }

void out_char_line(char c, int n) { out_line(std::string(n > 0 ? static_cast<size_t>(n) : 0, c)); }

int visible_length(std::string_view text) { return static_cast<int>(text.size()); }

std::string center_in_width(std::string_view text, int width) {
    int len = visible_length(text);
    std::string out;
    if (len < width) out.append(static_cast<size_t>((width - len) / 2), ' ');
    out.append(text);
    return out;
}

std::string fit_centered(std::string_view text, int width) {
    if (width >= 0 && visible_length(text) > width) return std::string(text.substr(0, width));
    return center_in_width(text, width);
}

std::string fit_right(std::string_view text, int width) {
    int len = visible_length(text);
    if (width >= 0 && len > width) return std::string(text.substr(0, width));
    return std::string(static_cast<size_t>(width - len), ' ') + std::string(text);
}

void justify_line(std::string&, int) {}

void out_line_centered(std::string_view text) { out_line(center_in_width(text, 70)); }
void out_line_centered_padded(std::string_view text) {
    std::string s = center_in_width(text, 70);
    if (s.size() < 70) s.append(70 - s.size(), ' ');
    out_line(s);
}

}  // namespace kiv
