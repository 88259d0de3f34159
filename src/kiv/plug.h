// Calls from the command table, the paragraph writer and the line primitives into modules that
// own the step (styles, placeholders, references, characters, nodes, environments, images).
// Each is a thin forwarder kept in one place, so wiring a module means changing one body in
// plug.cpp. Until a module is wired its forwarder leaves the text as it is.
#pragma once

#include <string>
#include <string_view>

namespace kiv::plug {

// Text styles.
void sty_check_balance(std::string_view line);
void sty_convert(std::string& line);
void sty_convert_rtf(std::string& line);
void sty_convert_win(std::string& line);
void sty_pch_token(std::string& word);
void sty_line_end_closers(std::string& line);
void sty_line_start_openers();
void sty_check_verb_paragraph();


// Characters.
void tilde_forms(std::string& line);
void rtf_char_conversions(std::string& line);

// Nodes: inside a popup node (stg, amg).
bool in_popup_node();

// Document frame: ends the document as !end_document does (env_end_document).
void end_document();

// Project file ("outfile" line) and console status line.
void project_outfile(const std::string& name);
void show_status(std::string_view text);

}  // namespace kiv::plug
