// Character placeholders, the 8-bit transcriptions and the output forms of single bytes.
#include <cstdio>

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "chr/internal.h"
#include "chr/tables.h"
#include "kiv/settings.h"
#include "str/str.h"

namespace chr {

namespace {

const OutputForms* forms(unsigned char byte) {
    return byte >= 0x80 ? &chr_437()[byte - 0x80] : nullptr;
}

bool has_placeholder_start(std::string_view text) { return text.find("(!") != text.npos; }

// Replaces every character placeholder by `form(placeholder)`; placeholders for which the
// form is empty stay.
template <typename Form>
void replace_placeholders(std::string& text, Form form) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '(') {
            if (const CharPlaceholder* p = placeholder_at(text, i)) {
                std::string repl = form(*p);
                if (!repl.empty()) {
                    out += repl;
                    i += p->name.size();
                    continue;
                }
            }
        }
        out += text[i++];
    }
    text.swap(out);
}

}  // namespace

std::string_view ascii_form(unsigned char byte) {
    const OutputForms* f = forms(byte);
    return f ? std::string_view(f->ascii) : std::string_view();
}
std::string_view rtf_form(unsigned char byte) {
    const OutputForms* f = forms(byte);
    return f ? std::string_view(f->rtf) : std::string_view();
}
std::string_view tex_form(unsigned char byte) {
    const OutputForms* f = forms(byte);
    return f ? std::string_view(f->tex) : std::string_view();
}
std::string_view html_form(unsigned char byte) {
    const OutputForms* f = forms(byte);
    return f ? std::string_view(f->html) : std::string_view();
}
std::string_view ps_form(unsigned char byte) {
    const OutputForms* f = forms(byte);
    return f ? std::string_view(f->ps) : std::string_view();
}

void transcribe_8bit(std::string& text) {
    // Runs without an 8-bit byte or a marker's ESC are copied whole; markers are copied as
    // they are.
    static constexpr ByteSet kStops = [] {
        ByteSet s = byte_set({static_cast<unsigned char>(kEsc)});
        for (int c = 0x80; c < 0x100; ++c) s[c] = 1;
        return s;
    }();
    if (str::find_8bit(text) == std::string::npos) return;
    // The walk starts at the first marker or 8-bit byte: an 8-bit byte can be the index of a
    // marker, which must stay whole.
    size_t i = find_byte_in(text, 0, kStops);
    std::string out;
    out.reserve(text.size() + 8);
    out.append(text, 0, i);
    while (i < text.size()) {
        const size_t stop = find_byte_in(text, i, kStops);
        out.append(text, i, stop - i);
        i = stop;
        if (i == text.size()) break;
        if (size_t m = marker_length(text, i)) {
            out.append(text, i, m);
            i += m;
            continue;
        }
        std::string_view a = ascii_form(static_cast<unsigned char>(text[i]));
        if (a.empty())
            out += text[i];
        else
            out += a;
        ++i;
    }
    text.swap(out);
}

void placeholders_to_internal(std::string& text) {
    if (!has_placeholder_start(text)) return;
    replace_placeholders(text, [](const CharPlaceholder& p) {
        return std::string(1, static_cast<char>(p.internal));
    });
    if (kiv::switches.no_umlaute) transcribe_8bit(text);
}

void placeholders_to_format(std::string& text) {
    if (!has_placeholder_start(text)) return;
    using kiv::Format;
    const Format f = kiv::fmt();
    if (f == Format::pch || f == Format::ipf) {
        // These formats write the 8-bit bytes of the internal set as they are.
        placeholders_to_internal(text);
    } else if (f == Format::ps) {
        // Inside a PostScript string: the Windows-1252 code as an octal escape, the form the
        // 8-bit characters of ps output take.
        replace_placeholders(text, [](const CharPlaceholder& p) {
            if (p.latin1 == 0) return std::string();
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", p.latin1);
            return std::string(buf);
        });
    } else if (kiv::is_tex(f)) {
        replace_placeholders(text, [](const CharPlaceholder& p) { return std::string(p.tex); });
    } else if (kiv::is_rtf_family(f)) {
        replace_placeholders(text, [](const CharPlaceholder& p) {
            if (p.latin1 == 0) return std::string();
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\'%02X", p.latin1);
            return std::string(buf);
        });
    } else if (kiv::is_html(f) || f == Format::ldoc) {
        replace_placeholders(text, [](const CharPlaceholder& p) { return std::string(p.html); });
    } else if (f == Format::lyx) {
        replace_placeholders(text, [](const CharPlaceholder& p) {
            return p.latin1 == 0 ? std::string() : std::string(1, static_cast<char>(p.latin1));
        });
    }
}

}  // namespace chr
