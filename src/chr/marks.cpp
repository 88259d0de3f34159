// The author-level escapes "~", "!~", "!-" and "!/" and their marker bytes, and the raw RTF
// escape.
#include <cstdio>

#include "chr/chr.h"
#include "chr/escapes.h"

namespace chr {

void tilde_marks(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '~') {
            out += kTildeMark;
            ++i;
        } else if (text[i] == '~') {
            out += kNbspMark;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

void tilde_marker_forms(std::string& text, kiv::Format f) {
    if (text.find_first_of("\x17\x18") == std::string::npos) return;
    const std::string_view nbsp = nbsp_form(f), tilde = literal_tilde_form(f);
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == kNbspMark)
            out += nbsp;
        else if (c == kTildeMark)
            out += tilde;
        else
            out += c;
    }
    text.swap(out);
}

void tilde_forms(std::string& text, kiv::Format f) {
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
