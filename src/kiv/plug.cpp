// Forwarders into the modules that own each step. A forwarder whose module is not wired yet
// leaves its text unchanged.
#include "kiv/plug.h"

#include "kiv/project_file.h"

#include "chr/chr.h"
#include "cli/console.h"
#include "env/env.h"
#include "kiv/state.h"
#include "sty/sty.h"
#include "toc/toc.h"

namespace kiv::plug {

// The view gives the callee read access only, while the forwarders taking a std::string reference
// hand over the caller's own line to be edited in place.
void sty_check_balance(std::string_view line) { sty::sty_check_balance(line); }
void sty_convert(std::string& line) { sty::sty_convert(line); }
void sty_convert_rtf(std::string& line) { sty::sty_convert_rtf(line); }
void sty_convert_win(std::string& line) { sty::sty_convert_win(line); }
void sty_pch_token(std::string& word) { sty::sty_pch_token(word); }
void sty_line_end_closers(std::string& line) { sty::sty_line_end_closers(line); }
void sty_line_start_openers() { sty::sty_line_start_openers(); }
void sty_check_verb_paragraph() { sty::sty_check_verb_paragraph(); }


void tilde_forms(std::string& line) { chr::tilde_marker_forms(line); }
// The parameter has no name because the body never touches it; callers can already pass their line
// here and get it back as it was.
void rtf_char_conversions(std::string&) {}

bool in_popup_node() { return toc::in_popup_node(); }

void end_document() { env::env_end_document(); }

// The kiv:: qualifier is required: an unqualified call would find this forwarder first and recurse
// without end.
void project_outfile(const std::string& name) { kiv::project_outfile(name); }
void show_status(std::string_view text) { cli::show_status(text); }

}  // namespace kiv::plug
