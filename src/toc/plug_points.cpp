/*
 * Passes the node code's requests for style conversion, tilde forms, closing of environments,
 * language words and rules on to the modules that do the work, and keeps no state of its own.
 */
#include "toc/plug_points.h"

#include "chr/chr.h"
#include "env/env.h"
#include "kiv/commands.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "sty/sty.h"

namespace toc::plug {

// The converter of the format also covers the RTF and WinHelp rows.
void convert_title_styles(std::string& title) {
    // This must run before the conversion, which works on the title as this call leaves it.
    sty::sty_placeholders_to_markers(title);
    sty::sty_convert(title);
}
void check_title_styles(std::string_view title) { sty::sty_check_balance(title); }
void convert_line_styles(std::string& text) { sty::sty_convert(text); }
void convert_win_styles(std::string& text) { sty::sty_convert_win(text); }
void strip_styles(std::string& text) { sty::sty_strip_markers(text); }
void report_open_styles() { sty::sty_check_closed(); }

void convert_tildes(std::string& text) { chr::tilde_forms(text); }
void rtf_plain_quotes(std::string&) {}

void close_open_environments() {
    // At depth 0 the closing routine is not entered at all.
    if (env::env_depth() > 0) env::env_close_all();
}



std::string program_name() { return {}; }
std::string document_title() { return {}; }

// Read afresh at each call and returned as a copy, so a later change of the language state leaves
// strings already handed out as they were.
std::string word_chapter() { return kiv::lang_state.words.chapter; }
std::string word_appendix() { return kiv::lang_state.words.appendix; }
std::string word_contents() { return kiv::lang_state.words.contents; }

void write_hline() { kiv::cmd::hline(); }

}  // namespace toc::plug
