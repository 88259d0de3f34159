// Stand-ins for the facilities of other modules; each body is replaced by a call into the
// owning module when that module is wired in.
#include "env/plug.h"

#include "kiv/output.h"
#include "kiv/settings.h"
#include "str/str.h"
#include "toc/toc.h"

namespace env::plug {

bool protect_text(std::string& word, std::string_view finished, std::string_view) {
    word = std::string(finished);
    return true;
}

void auto_references(std::string&) {}
void rtf_control_spacing(std::string&) {}
void texinfo_recode(std::string&) {}

DocInfo stand_in_info;

const DocInfo& docinfo() { return stand_in_info; }

std::string combined_title() {
    std::string t = stand_in_info.title;
    if (!stand_in_info.program.empty()) t += " " + stand_in_info.program;
    str::trim(t);
    return t;
}

bool fourth_level_node_exists() { return toc::node_table.has_subsubsubnodes; }

namespace {
std::string font_open(const std::string& name, const std::string& size) {
    if (name.empty() && size.empty()) return "";
    std::string tag = "<font";
    if (!name.empty()) tag += " face=\"" + name + "\"";
    if (!size.empty()) tag += " size=\"" + size + "\"";
    return tag + ">";
}
}  // namespace

std::string html_propfont_open() {
    return font_open(kiv::settings.html_propfont_name, kiv::settings.html_propfont_size);
}
std::string html_propfont_close() {
    return html_propfont_open().empty() ? "" : "</font>";
}
std::string html_monofont_open() {
    return font_open(kiv::settings.html_monofont_name, kiv::settings.html_monofont_size);
}
std::string html_monofont_close() {
    return html_monofont_open().empty() ? "" : "</font>";
}

void man_page_header() { kiv::output_state.man_page_lines = toc::man_page_header(); }
void man_page_footer() { toc::man_page_footer(); }
void close_current_node() { toc::end_node(); }
void write_about_page() {}
void html_finish_page() {}
void html_page_bottom() {}

void html_document_head(std::string_view title) {
    kiv::out_line("<html>");
    kiv::out_line("<head>");
    kiv::out_line("<title>" + std::string(title) + "</title>");
    kiv::out_line("</head>");
    kiv::out_line("<body>");
    std::string font = html_propfont_open();
    if (!font.empty()) kiv::out_line(font);
}

void write_index() {}

}  // namespace env::plug
