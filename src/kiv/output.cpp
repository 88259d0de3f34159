#include "kiv/output.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "chr/chr.h"
#include "kiv/byte_buffer.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"
#include "str/str.h"
#include "toc/toc.h"

namespace kiv {

OutputState output_state;

namespace {

// The output is gathered in one block and written to its stream when the block holds
// kBlockSize bytes, when the output moves to another stream, and before its stream is
// checked and closed (flush_output_of). A failed write is noted for the stream as before.
constexpr size_t kBlockSize = 64 * 1024;

// A terminal shows each line as it is written: there the block is written at every line end.
struct OutputBlock {
    ByteBuffer bytes;
    std::FILE* fp = nullptr;
    bool terminal = false;  // fp is a terminal
};
OutputBlock block;

// Whether the stream is a terminal; standard output is asked once a process.
bool is_terminal(std::FILE* fp) {
    if (fp == stdout) {
        static const bool stdout_terminal = isatty(fileno(stdout)) == 1;
        return stdout_terminal;
    }
    return isatty(fileno(fp)) == 1;
}

void write_block() {
    if (block.bytes.empty()) return;
    // The streams are not shared between threads: the unlocked form skips the lock.
    if (fwrite_unlocked(block.bytes.data(), 1, block.bytes.size(), block.fp) != block.bytes.size())
        note_write_failure(block.fp);
    block.bytes.clear();
}

// The block to add output to: that of the current output stream, or nullptr when the output
// file is already finished or nothing is written (test mode).
// The output moves to another stream: the block of the one before is written first.
[[gnu::noinline]] void move_block_to(std::FILE* fp) {
    write_block();
    block.fp = fp;
    block.terminal = is_terminal(fp);
    block.bytes.reserve(kBlockSize + 1024);
}

inline ByteBuffer* output_block() {
    if (options.test) return nullptr;
    if (run.output_open && !run.out) return nullptr;  // the output file is already finished
    std::FILE* fp = run.out ? run.out : stdout;
    if (fp != block.fp) move_block_to(fp);
    return &block.bytes;
}

// Adds the text to the block in the form RTF or UTF-8 output takes.
[[gnu::noinline]] void add_converted_to_block(ByteBuffer& out, std::string_view text) {
    if (fmt() == Format::rtf && text.find(chr::kProtectedSpace) != std::string_view::npos) {
        // The delimiting blanks of RTF control words stay protected until here, so that the
        // paragraph writer keeps a real blank beside them; headings, cells and index entries
        // carry them too.
        const size_t from = out.size();
        out.append(text);
        std::replace(out.data() + from, out.data() + out.size(), chr::kProtectedSpace, ' ');
    } else if (chr::writes_utf8() && chr::needs_utf8(text)) {
        std::string utf8;
        chr::internal_to_utf8(text, utf8);
        out.append(utf8);
    } else {
        out.append(text);
    }
}

// Adds the text to the block in the form the output takes: as it stands, but for RTF and
// UTF-8 output.
void add_to_block(ByteBuffer& out, std::string_view text) {
    if (fmt() == Format::rtf || options.utf8)
        add_converted_to_block(out, text);
    else
        out.append(text);
}

void write_bytes(std::string_view text) {
    if (text.empty()) return;
    ByteBuffer* out = output_block();
    if (!out) return;
    add_to_block(*out, text);
    if (out->size() >= kBlockSize) write_block();
}

// A line and its end (one byte, needing no character conversion).
void write_line(std::string_view text) {
    ByteBuffer* out = output_block();
    if (!out) return;
    if (!text.empty()) add_to_block(*out, text);
    out->push_back('\n');
    if (block.terminal || out->size() >= kBlockSize) write_block();
}

bool man_paging() { return fmt() == Format::man && settings.man_lpp > 0; }

// One unit of a text as the plain formats measure it: a marker, an escape pair or a byte.
struct Unit {
    size_t bytes;
    int width;
};

Unit plain_unit(std::string_view t, size_t i) {
    const char c = t[i];
    if (c == kEsc) {
        if (i + 3 < t.size() && t[i + 3] == kEsc) {
            if (t[i + 1] == kStyleMarker) {
                const char code = t[i + 2];
                return {4, code == 5 ? 2 : code == 6 ? 1 : 0};  // " (" and ")" of footnotes
            }
            if (t[i + 1] == kTextMarker) return {4, par::par_marker_width(t[i + 2])};
        }
        size_t close = t.find(kEsc, i + 1);
        if (close == std::string_view::npos) return {1, 0};
        return {close - i + 1, 0};
    }
    if (c == kSoftHyphen) return {1, 0};
    if (c == '!' && i + 1 < t.size()) {
        if (t[i + 1] == '-') return {2, 0};
        if (t[i + 1] == '/') return {2, 1};
    }
    return {1, 1};
}


Unit unit_at(std::string_view t, size_t i) {
    if (!is_plain(fmt())) return {1, 1};
    return plain_unit(t, i);
}

}  // namespace

void reset_output() {
    output_state = OutputState{};
    // Standard output outlives the run; any other stream was flushed before it was closed.
    if (block.fp == stdout) write_block();
    block.bytes.clear();
    block.fp = nullptr;
    block.terminal = false;
}

void flush_output_of(std::FILE* fp) {
    if (block.fp == fp) write_block();
}

void drop_output() { block.bytes.clear(); }

int visible_length(std::string_view text) {
    if (!is_plain(fmt())) return static_cast<int>(text.size());
    // Only markers, soft hyphens and "!" escapes count other than one a byte: the bytes
    // between them are counted at once.
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        size_t run = i;
        while (run < text.size() && !kWidthBytes[static_cast<unsigned char>(text[run])]) ++run;
        width += static_cast<int>(run - i);
        if (run == text.size()) break;
        Unit u = plain_unit(text, run);
        width += u.width;
        i = run + u.bytes;
    }
    return width;
}

std::string cut_visible(std::string_view text, int width) {
    int used = 0;
    size_t i = 0;
    while (i < text.size()) {
        Unit u = unit_at(text, i);
        if (used + u.width > width) break;
        used += u.width;
        i += u.bytes;
    }
    return std::string(text.substr(0, i));
}

void out_raw(std::string_view text) {
    write_bytes(text);
    if (!text.empty()) output_state.line_open = text.back() != '\n';
}

void man_page_break() {
    toc::man_page_footer();
    ++output_state.man_page;
    output_state.man_page_lines = 0;
    if (output_state.line_open) out_raw("\n");
    output_state.man_page_lines = toc::man_page_header();
}

void out_line(std::string_view text) {
    if (man_paging()) {
        if (output_state.man_page_lines >= settings.man_lpp - 3) man_page_break();
        ++output_state.man_page_lines;
    }
    write_line(text);
    ++output_state.lines;
    output_state.line_open = false;
}

void out_text(std::string_view text) {
    write_bytes(text);
    if (!text.empty()) output_state.line_open = true;
}

void out_lines(std::string_view lines, long count) {
    if (man_paging()) {  // each line on its own, for the page breaks
        for (size_t from = 0, end; from < lines.size(); from = end + 1) {
            end = lines.find('\n', from);
            if (end == std::string_view::npos) end = lines.size();
            out_line(lines.substr(from, end - from));
        }
        return;
    }
    write_bytes(lines);
    if (block.terminal) write_block();
    output_state.lines += count;
    output_state.line_open = false;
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


void out_char_line(char c, int n) { out_line(std::string(n > 0 ? static_cast<size_t>(n) : 0, c)); }

std::string center_in_width(std::string_view text, int width) {
    int len = visible_length(text);
    std::string out;
    if (len < width) out.append(static_cast<size_t>((width - len) / 2), ' ');
    out.append(text);
    return out;
}

std::string fit_centered(std::string_view text, int width) {
    if (visible_length(text) > width) return cut_visible(text, width);
    return center_in_width(text, width);
}

std::string fit_right(std::string_view text, int width) {
    int len = visible_length(text);
    if (len > width) return cut_visible(text, width);
    return std::string(static_cast<size_t>(width - len), ' ') + std::string(text);
}

void justify_line(std::string& text, int width) {
    if (text.empty() || text[0] == ' ' || width > 256) return;
    const int len = visible_length(text);
    if (len > width) return;

    // Blanks inside inline verbatim text stay single.
    std::vector<size_t> blanks;
    bool verbatim = false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == kEsc && i + 3 < text.size() && text[i + 1] == kStyleMarker &&
            text[i + 3] == kEsc) {
            if (text[i + 2] == 11) verbatim = true;
            if (text[i + 2] == 12) verbatim = false;
            i += 4;
            continue;
        }
        if (text[i] == ' ' && !verbatim) blanks.push_back(i);
        i += unit_at(text, i).bytes;
    }
    if (blanks.empty()) return;

    // Cycling one blank at a time over k positions gives every position extra/k blanks and the
    // first (or, backwards, the last) extra%k positions one more.
    const size_t k = blanks.size();
    const size_t extra = static_cast<size_t>(width - len);
    const size_t each = extra / k, rest = extra % k;
    const bool backward = output_state.justify_backward;
    output_state.justify_backward = !output_state.justify_backward;
    if (extra == 0) return;

    std::string out;
    out.reserve(text.size() + extra);
    size_t from = 0;
    for (size_t n = 0; n < k; ++n) {
        size_t pos = blanks[n];
        out.append(text, from, pos - from);
        bool one_more = backward ? n >= k - rest : n < rest;
        out.append(each + (one_more ? 1 : 0), ' ');
        from = pos;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void out_line_centered(std::string_view text) {
    out_line(center_in_width(text, settings.parwidth));
}

void out_line_centered_padded(std::string_view text) {
    std::string s = center_in_width(text, settings.parwidth);
    int len = visible_length(s);
    if (len < settings.parwidth) s.append(static_cast<size_t>(settings.parwidth - len), ' ');
    out_line(s);
}

}  // namespace kiv
