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

// Placeholders: the text table (ESC 0x03) and the prefix table (ESC 0x04).
int par_marker_width(char index);
// Protects the first `length` bytes of the line as a prefix-table entry.
void par_protect_prefix(std::string& line, size_t length);
void par_expand(std::string& line);
void par_expand_prefix(std::string& line);
void par_visible(std::string& text);
void par_reset();
void par_reset_prefix();

// Characters.
void tilde_forms(std::string& line);
void rtf_char_conversions(std::string& line);
// Marks the hyphenation points of the patterns (!hyphen) in a word of a plain format.
void hyphenate_word(std::string& word);
// The same for a whole LaTeX line ("\-" forms).
void hyphenate_tex_line(std::string& line);

// Nodes: inside a popup node (stg, amg).
bool in_popup_node();

// Document frame: ends the document as !end_document does (env_end_document).
void end_document();

// Images.
void rtf_bitmap(std::string_view name);
// The size of the "made with" picture in HTML, when it is known.
bool made_with_image_size(unsigned& width, unsigned& height);
// An HTML link to the text in the image form of the references.
std::string image_link(std::string_view text);

// Project file ("outfile" line) and console status line.
void project_outfile(const std::string& name);
void show_status(std::string_view text);

}  // namespace kiv::plug
