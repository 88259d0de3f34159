/*
 * Builds a copy of the text without its style markers and swaps it in.
 */
#include "kiv/strip_styles.h"

#include "sty/sty.h"

namespace kiv {

void strip_all_styles(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (sty::sty_marker_at(text, i) != 0) {
            // The loop's own increment skips the marker's last byte.
            i += sty::kMarkerLength - 1;
            continue;
        }
        out += text[i];
    }
    text.swap(out);
}

}  // namespace kiv
