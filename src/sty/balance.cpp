// The balance of the styles: which are open, and the messages for openers of open styles,
// closers of closed ones and styles left open.
#include <array>

#include "kiv/format.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "sty/rewrite.h"
#include "sty/sty.h"

namespace sty {

namespace {

// The flag a code belongs to and the placeholder that names the style in messages.
struct Style {
    bool StyState::*flag;
    const char* name;
};

Style style_of(unsigned char code) {
    switch (code) {
    case bold_on: case bold_off: return {&StyState::bold, "(!B)"};
    case italic_on: case italic_off: return {&StyState::italic, "(!I)"};
    case footnote_on: case footnote_off: return {&StyState::footnote, "(!N)"};
    case underline_on: case underline_off: return {&StyState::underline, "(!U)"};
    case verbatim_on: case verbatim_off: return {&StyState::verbatim, "(!V)"};
    default: return {&StyState::typewriter, "(!T)"};
    }
}

// The style of each code, looked up by the balance check.
const std::array<Style, 15> kStyles = [] {
    std::array<Style, 15> all{};
    for (unsigned char code = 0; code < all.size(); ++code) all[code] = style_of(code);
    return all;
}();

// Openers have odd codes.
constexpr bool is_opener(unsigned char code) { return (code & 1) != 0; }

}  // namespace

void note_style_marker(unsigned char code) {
    const Style& s = kStyles[code];
    bool& flag = sty_state.*s.flag;
    if (is_opener(code)) {
        if (flag) msg::msg_error("%s still active", s.name);
        flag = true;
    } else {
        if (!flag) msg::msg_error("%s not active", s.name);
        flag = false;
    }
}

void sty_check_balance(std::string_view text) {
    for (size_t pos = find_marker_prefix(text); pos != std::string_view::npos;
         pos = find_marker_prefix(text, pos + 1)) {
        const unsigned char code = sty_marker_at(text, pos);
        if (code != 0) note_style_marker(code);
    }
}

void sty_check_closed() {
    const Style order[] = {style_of(bold_on),       style_of(footnote_on),
                           style_of(italic_on),     style_of(typewriter_on),
                           style_of(underline_on),  style_of(verbatim_on)};
    for (const Style& s : order)
        if (sty_state.*s.flag) msg::msg_error("%s still active", s.name);
}

void sty_check_verb_paragraph() {
    if (kiv::is_tex(kiv::fmt()) && sty_state.verbatim)
        msg::msg_warning("please use (!V) and (!v) in one paragraph");
}

}  // namespace sty
