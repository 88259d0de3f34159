// Carrying styles across line breaks in the plain-text formats: asc closes its open styles at
// the end of a line and reopens them at the start of the next; drc reopens its colours.
#include "kiv/format.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "sty/sty.h"

namespace sty {

namespace {

// The asc codes of the open bold, italic and underline styles, in that order.
std::string asc_open_codes() {
    std::string s;
    if (sty_state.bold) s += '*';
    if (sty_state.italic) s += '/';
    if (sty_state.underline) s += '_';
    return s;
}

// Nothing is carried across a line break while no style is open: the common case.
bool any_style_open() { return sty_state.bold || sty_state.italic || sty_state.underline; }

}  // namespace

void sty_line_end_closers(std::string& line) {
    if (!any_style_open() || kiv::fmt() != kiv::Format::asc || kiv::switches.no_effects) return;
    line += asc_open_codes();
}

void sty_line_start_openers() {
    if (!any_style_open() || kiv::switches.no_effects) return;
    std::string s;
    if (kiv::fmt() == kiv::Format::asc) {
        s = asc_open_codes();
    } else if (kiv::fmt() == kiv::Format::drc) {
        if (sty_state.bold) s += kiv::settings.drc_bcolor;
        if (sty_state.italic) s += kiv::settings.drc_icolor;
        if (sty_state.underline) s += kiv::settings.drc_ucolor;
    }
    if (!s.empty()) kiv::out_text(s);
}

}  // namespace sty
