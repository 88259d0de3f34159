// Inside the sty module: the one-pass rewrite of the style markers of a text, and the balance
// check's step for one marker.
#pragma once

#include <string>

#include "sty/sty.h"

namespace sty {

// The balance check's step for one style marker (a style code): the style opens or closes,
// with the message for an opener of an open style or a closer of a closed one.
void note_style_marker(unsigned char code);

// Rebuilds the text in one pass: every style marker is handed to `repl(out, code)`, which
// appends its replacement; all other bytes are copied. The text is built in a buffer kept
// from one call to the next, which then takes over the text's old room: a line costs no
// allocation once the buffers are large enough.
template <typename Repl>
void rewrite_markers(std::string& text, Repl repl) {
    size_t pos = find_marker_prefix(text);
    if (pos == std::string::npos) return;
    static std::string out;
    out.clear();
    out.reserve(text.size() + text.size() / 2 + 16);
    out.append(text, 0, pos);
    while (pos < text.size()) {
        unsigned char code = sty_marker_at(text, pos);
        if (code != 0) {
            repl(out, code);
            pos += kMarkerLength;
        } else {
            out.push_back(text[pos++]);  // a prefix that starts no style marker
        }
        size_t next = find_marker_prefix(text, pos);
        if (next == std::string::npos) next = text.size();
        out.append(text, pos, next - pos);
        pos = next;
    }
    text.swap(out);
}

}  // namespace sty
