// Style markers: the placeholders that make them, and the operations that remove them or
// turn footnotes into parentheses.
#include "kiv/settings.h"
#include "sty/rewrite.h"
#include "sty/sty.h"

namespace sty {

// Shared by the balance checks, the line carriers and the man and nroff converters, so its flags
// outlive each call and the order of calls matters.
StyState sty_state;

// Also clears the man and nroff carry-over flags, so the next text does not start inside an old
// span.
void sty_reset() { sty_state = StyState{}; }

void sty_init() {
    // 0x03 "O" is the DRC code of white.
    kiv::settings.drc_bcolor = "\x03O";
    kiv::settings.drc_icolor = "\x03O";
    kiv::settings.drc_ucolor = "\x03O";
}

namespace {

// Indexed directly by style code, so the entries for 0 and the unused codes 9 and 10 must stay as
// empty placeholders.
constexpr std::string_view kMarkers[15] = {
    "",
    "\x1b\x01\x01\x1b", "\x1b\x01\x02\x1b", "\x1b\x01\x03\x1b", "\x1b\x01\x04\x1b",
    "\x1b\x01\x05\x1b", "\x1b\x01\x06\x1b", "\x1b\x01\x07\x1b", "\x1b\x01\x08\x1b",
    "", "",
    "\x1b\x01\x0b\x1b", "\x1b\x01\x0c\x1b", "\x1b\x01\x0d\x1b", "\x1b\x01\x0e\x1b",
};

// The style code of a placeholder letter, 0 for other letters.
constexpr unsigned char placeholder_code(char c) {
    switch (c) {
    case 'B': return bold_on;
    case 'b': return bold_off;
    case 'I': return italic_on;
    case 'i': return italic_off;
    case 'N': return footnote_on;
    case 'n': return footnote_off;
    case 'U': return underline_on;
    case 'u': return underline_off;
    case 'V': return verbatim_on;
    case 'v': return verbatim_off;
    case 'T': return typewriter_on;
    case 't': return typewriter_off;
    default: return 0;
    }
}

}  // namespace

unsigned char sty_placeholder_code(char letter) { return placeholder_code(letter); }

// The check also keeps codes above 14 from reading past the table.
std::string_view sty_marker(unsigned char code) {
    return sty_is_style_code(code) ? kMarkers[code] : std::string_view{};
}

int sty_marker_width(unsigned char code) {
    if (code == footnote_on) return 2;
    if (code == footnote_off) return 1;
    return 0;
}

// Anything that is not a complete placeholder with a known letter stays as it is.
void sty_placeholders_to_markers(std::string& text) {
    // A placeholder and its marker have the same length, so this works in place. The search
    // goes from one "(" to the next.
    char* p = text.data();
    const size_t n = text.size();
    for (size_t pos = 0; pos + 4 <= n;) {
        // The length ends the search at the last "(" with three bytes behind it, so the reads up
        // to pos + 3 stay inside. With n = 10 and pos = 0 it covers bytes 0 to 6.
        const void* open = std::memchr(p + pos, '(', n - 3 - pos);
        if (open == nullptr) return;
        pos = static_cast<size_t>(static_cast<const char*>(open) - p);
        if (p[pos + 1] != '!') {
            ++pos;
            continue;
        }
        const unsigned char code = p[pos + 3] == ')' ? placeholder_code(p[pos + 2]) : 0;
        if (code != 0) {
            p[pos] = kEsc;
            p[pos + 1] = '\x01';
            p[pos + 2] = static_cast<char>(code);
            p[pos + 3] = kEsc;
            pos += 4;
        } else {
            // Only "(!" is skipped, since the next byte may open a real placeholder, as in
            // "(!(!B)".
            pos += 2;
        }
    }
}

// The rewrite drops every marker whose callback appends nothing, so the other styles are put back
// explicitly.
void sty_footnotes_to_parens(std::string& text) {
    rewrite_markers(text, [](std::string& out, unsigned char code) {
        if (code == footnote_on)
            out += " (";
        else if (code == footnote_off)
            out += ')';
        else
            out += kMarkers[code];
    });
}

void sty_strip_markers(std::string& text) {
    rewrite_markers(text, [](std::string& out, unsigned char code) {
        if (code == footnote_on || code == footnote_off) out += kMarkers[code];
    });
}

void sty_pch_token(std::string& word) {
    rewrite_markers(word, [](std::string& out, unsigned char code) {
        if (code == footnote_on)
            out += " (";
        else if (code == footnote_off)
            out += ')';
    });
}

// Matches the exact lowercase tags only; other text in angle brackets is kept.
void sty_strip_html_tags(std::string& text) {
    static constexpr std::string_view kTags[] = {"<b>", "</b>", "<i>",  "</i>",
                                                 "<u>", "</u>", "<tt>", "</tt>"};
    size_t pos = text.find('<');
    if (pos == std::string::npos) return;
    size_t w = pos;  // write position: the text is compacted in place
    while (pos < text.size()) {
        if (text[pos] == '<') {
            std::string_view rest(text.data() + pos, text.size() - pos);
            size_t skip = 0;
            // No tag is a prefix of another, so their order does not matter. A tag cut off by the
            // end of the text compares unequal and is copied.
            for (std::string_view tag : kTags)
                if (rest.substr(0, tag.size()) == tag) {
                    skip = tag.size();
                    break;
                }
            if (skip != 0) {
                pos += skip;
                continue;
            }
        }
        // w never passes pos, so only bytes already read are overwritten. For "a<b>x", pos jumps
        // from 1 to 4, x lands at 1 and the final size is 2.
        text[w++] = text[pos++];
    }
    text.resize(w);
}

}  // namespace sty
