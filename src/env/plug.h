// What the environments and the document frame take from other modules: placeholders,
// references, character forms, document information, node closing, HTML pages, the index and
// the about page. Each is one small function in plug.cpp; until the owning module is wired in,
// it does the simple thing (text unchanged, nothing written, or a minimal form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace env::plug {

// Placeholders: stores `finished` as a protected text whose visible form is `visible` and
// sets `word` to its marker; false when it could not be stored.
bool protect_text(std::string& word, std::string_view finished, std::string_view visible);
// Automatic references in an item label (win, wh4, aqv, html, hh).
void auto_references(std::string& text);
// RTF control-word spacing of a finished RTF text.
void rtf_control_spacing(std::string& text);
// A text recoded for Texinfo (@settitle).
void texinfo_recode(std::string& text);

// Document information of !docinfo; an empty text means not given.
struct DocInfo {
    std::string title, program, version, date, author;
    std::vector<std::string> addresses;
    std::string stgdatabase, drcstatusline, htmltitle;
    std::string webmastername, webmasteremail, webmasterurl, webmastermailurl;
    std::string authoricon, authoricon_active;  // paths with the image suffix
    unsigned authoricon_width = 0, authoricon_height = 0;
    unsigned authoricon_active_width = 0, authoricon_active_height = 0;
};
// Stand-in record read by the functions below until the document information module is
// wired in (tests fill it).
extern DocInfo stand_in_info;
const DocInfo& docinfo();
// The title, one blank and the program name, trimmed.
std::string combined_title();
// Pass 1 met a fourth-level node.
bool fourth_level_node_exists();

// Pages and nodes.
void man_page_header();
void man_page_footer();
void close_current_node();
void write_about_page();  // also closes the about node
void write_index();                               // the index of formats that end with one

}  // namespace env::plug
