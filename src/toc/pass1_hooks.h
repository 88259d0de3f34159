// What pass 1 calls in the tables of other modules. Each operation has a weak do-nothing
// definition in pass1_hooks.cpp, so pass 1 links before those modules exist; a module that
// defines the same operation replaces it, and the rest are forwarded there when the module
// lands.
#pragma once

#include <string>
#include <string_view>

namespace toc {

// Label table. add_label returns the new entry's number, 0 when nothing was added.
int add_label(std::string_view name, bool is_node, bool popup);
bool add_alias(std::string_view name, bool popup);

// Per-node settings of the latest node (the root entry before the first node). Texts are the
// command's parameters; an empty text changes nothing.
void set_help_id(std::string_view first_word);  // !jumpid, !win_helpid
void set_mapping(std::string_view first_word);  // !mapping
void set_html_name(std::string_view text);
void set_html_dirname(std::string_view text);
void add_html_keywords(std::string_view text);
void add_html_description(std::string_view text);
void set_html_counter_command(std::string_view text);
void set_chapter_image(std::string_view text);
void set_chapter_icon(std::string_view text);
void set_chapter_icon_active(std::string_view text);
void set_chapter_icon_text(std::string_view text);
void set_ignore_subtoc();
void set_ignore_links();
void set_ignore_index();
void set_ignore_title();
void set_ignore_headline();
void set_ignore_bottomline();
void set_ignore_raw_header();
void set_ignore_raw_footer();
// !use_raw_header, !use_raw_footer: the node's file, or the document-wide one before the
// first node.
void set_raw_header(std::string_view text);
void set_raw_footer(std::string_view text);
// Page colours 0 background, 1 text, 2 link, 3 visited link, 4 active link, and the background
// image, of the latest node (the document-wide defaults before the first node).
void set_page_colour(int which, std::string_view text);
void set_page_backimage(std::string_view text);

}  // namespace toc

namespace kiv::pass1_hooks {

// !docinfo with the rest of its line.
void docinfo(std::string_view argument);

// The handlers of !code and !universal_charset, evaluated in both passes; they read the
// current word list.
void code_command();
void universal_charset_command();

// Colour table lookups for the first colour named in the text. colour_html is false when the
// text names no colour. The WinHelp values are those of white (empty) when none is named.
bool colour_html(std::string_view text, std::string& value);
std::string colour_drc(std::string_view text);
std::string colour_winhelp(std::string_view text);
std::string colour_wh4(std::string_view text);

}  // namespace kiv::pass1_hooks
