// Back from the RTF and HTML forms to internal text, for the titles of help project and
// contents files; and the Windows-1252 to code page 437 table of those files.
#include <array>
#include <vector>

#include "chr/chr.h"
#include "chr/tables.h"

namespace chr {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For each "\'XX" the RTF forms of the output table use, the first internal byte in table
// order that has it (0: none).
std::array<unsigned char, 256> rtf_reverse() {
    std::array<unsigned char, 256> t{};
    for (int b = 0xFF; b >= 0x80; --b) {
        std::string_view f = rtf_form(static_cast<unsigned char>(b));
        if (f.size() == 4 && f[0] == '\\' && f[1] == '\'')
            t[hex_value(f[2]) * 16 + hex_value(f[3])] = static_cast<unsigned char>(b);
    }
    return t;
}

}  // namespace

void rtf_to_plain(std::string& text) {
    static const std::array<unsigned char, 256> reverse = rtf_reverse();
    const size_t n = text.size();
    // Two "\'XX" forms never overlap, so one pass replaces them all.
    std::string forms;
    forms.reserve(n);
    for (size_t i = 0; i < n;) {
        if (text[i] == '\\' && i + 3 < n && text[i + 1] == '\'') {
            int hi = hex_value(text[i + 2]), lo = hex_value(text[i + 3]);
            if (hi >= 0 && lo >= 0 && reverse[hi * 16 + lo]) {
                forms += static_cast<char>(reverse[hi * 16 + lo]);
                i += 4;
                continue;
            }
        }
        forms += text[i++];
    }
    // Every other "\'" is deleted with the two characters behind it, leftmost first. The
    // output never holds "\'", so a new one can only form at its end.
    std::string out;
    out.reserve(forms.size());
    for (size_t i = 0; i < forms.size();) {
        if (forms[i] == '\'' && !out.empty() && out.back() == '\\') {
            out.pop_back();
            i += 3;
            continue;
        }
        char c = forms[i++];
        out += static_cast<unsigned char>(c) == 0x9E ? static_cast<char>(0xE1) : c;
    }
    text.swap(out);
}

void html_to_plain(std::string& text) {
    if (text.find('&') == std::string::npos) return;
    struct Entity {
        std::string_view name;
        char byte;
    };
    static const std::vector<Entity> entities = [] {
        std::vector<Entity> v;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string_view f = html_form(static_cast<unsigned char>(b));
            if (!f.empty() && f[0] == '&') v.push_back({f, static_cast<char>(b)});
        }
        v.push_back({"&sect;", kSectionSign});
        v.push_back({"&amp;", '&'});
        v.push_back({"&lt;", '<'});
        v.push_back({"&gt;", '>'});
        v.push_back({"&quot;", '"'});
        return v;
    }();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            std::string_view rest = std::string_view(text).substr(i);
            const Entity* found = nullptr;
            for (const Entity& e : entities) {
                if (rest.substr(0, e.name.size()) == e.name) {
                    found = &e;
                    break;
                }
            }
            if (found) {
                out += found->byte;
                i += found->name.size();
                continue;
            }
        }
        out += text[i++];
    }
    text.swap(out);
}

void ansi_to_dos(std::string& text) {
    for (char& ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && kAnsi2Dos[c - 0x80] != xx) ch = static_cast<char>(kAnsi2Dos[c - 0x80]);
    }
}

}  // namespace chr
