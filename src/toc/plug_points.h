// The places where node titles and headings meet other modules (styles, characters, names,
// tables of contents, images, document information, language words, HTML pages). Each is a
// small function here so that the node code stays unaware of who implements it; until those
// modules are wired in, they leave the text as it is and write nothing.
#pragma once

#include <string>
#include <string_view>

namespace toc::plug {

// Styles.
void convert_title_styles(std::string& title);  // style markers to the format's codes
void check_title_styles(std::string_view title);  // balance check before the conversion
void convert_line_styles(std::string& text);      // general converter on a finished line
void convert_win_styles(std::string& text);       // WinHelp converter
void strip_styles(std::string& text);             // remove the style markers
void report_open_styles();                        // styles still active at a node start

// Characters and names.
void convert_tildes(std::string& text);  // "~", "!~" and the non-breaking space per format
void rtf_plain_quotes(std::string& text);  // RTF quotes and dashes back to plain characters

// Environments: close those still open at a node start, each with "'%s' expected".
void close_open_environments();



// Document information: the program name and the full document title.
std::string program_name();
std::string document_title();

// Words of the document language.
std::string word_chapter();
std::string word_appendix();
std::string word_contents();

// The horizontal rule of the !hline command.
void write_hline();

}  // namespace toc::plug
