// The author-level escapes "~", "!~", "!-" and "!/" and their marker bytes, and the raw RTF
// escape.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "chr/byte_search.h"
#include "chr/chr.h"
#include "chr/escapes.h"

namespace chr {

namespace {

// The two tilde marker bytes.
constexpr ByteSet kTildeMarkers = byte_set({kNbspMark, kTildeMark});

// Where the first `c` of the text is, or npos (the library's search, which takes many bytes
// at a time).
size_t find_char(std::string_view text, char c) {
    const void* at = std::memchr(text.data(), c, text.size());
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : std::string::npos;
}

// Where the first tilde marker byte of the text is, or npos.
size_t first_tilde_marker(std::string_view text) {
    static_assert(kTildeMark == kNbspMark + 1);
    if (!has_byte_between(text, kNbspMark, kTildeMark, kNbspMark)) return std::string::npos;
    return std::min(find_char(text, kNbspMark), find_char(text, kTildeMark));
}

}  // namespace

void tilde_marks(std::string& text) {
    // "~" and "!~" both hold a tilde: a line without one stays as it is.
    size_t i = find_char(text, '~');
    if (i == std::string::npos) return;
    // Built in a buffer kept between calls, which then takes over the text's room.
    static std::string out;
    out.clear();
    out.reserve(text.size());
    size_t from = 0;
    while (i != std::string::npos) {
        const bool literal = i > from && text[i - 1] == '!';
        out.append(text, from, i - from - (literal ? 1 : 0));
        out += literal ? kTildeMark : kNbspMark;
        from = i + 1;
        i = text.find('~', from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void tilde_marker_forms(std::string& text, kiv::Format f) {
    size_t i = first_tilde_marker(text);
    if (i == std::string::npos) return;
    const std::string_view nbsp = nbsp_form(f), tilde = literal_tilde_form(f);
    // Built in a buffer kept between calls, which then takes over the text's room.
    static std::string out;
    out.clear();
    out.reserve(text.size() + 16);
    size_t from = 0;
    // The text between markers is copied a run at a time.
    for (; i < text.size(); i = find_byte_in(text, i + 1, kTildeMarkers)) {
        out.append(text, from, i - from);
        out += text[i] == kNbspMark ? nbsp : tilde;
        from = i + 1;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

void tilde_forms(std::string& text, kiv::Format f) {
    if (!has_byte_between(text, kNbspMark, kTildeMark, '~')) return;
    tilde_marks(text);
    tilde_marker_forms(text, f);
}

void soft_hyphen_forms(std::string& text) {
    if (text.find("!-") == std::string::npos) return;
    const std::string_view form = soft_hyphen_form(kiv::fmt());
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '-') {
            out += form;
            ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

void remove_soft_hyphen_marks(std::string& text) {
    std::erase(text, kSoftHyphenMark);
}

void bang_unescape(std::string& text) {
    size_t w = 0;
    for (size_t r = 0; r < text.size(); ++r) {
        text[w++] = text[r];
        if (text[r] == '!' && r + 1 < text.size() && text[r + 1] == '/') ++r;
    }
    text.resize(w);
}

void rtf_escape_raw(std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\'%02X", c);
            out += buf;
        } else if (c == 0x15) {
            out += R"(\'A7)";
        } else if (c == '{' || c == '}' || c == '\\') {
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    text.swap(out);
}

}  // namespace chr
