// Stand-ins for the facilities of other modules; each body is replaced by a call into the
// owning module when that module is wired in.
#include "env/plug.h"

#include "kiv/lang.h"
#include "kiv/output.h"
#include "par/par.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "str/str.h"
#include "toc/toc.h"

namespace env::plug {

bool protect_text(std::string& word, std::string_view finished, std::string_view visible) {
    std::string marker = par::par_store(finished, visible);
    if (marker.empty()) return false;
    word = marker;
    return true;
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
void html_finish_page() {}
void html_page_bottom() {}

void html_document_head(std::string_view title) {
    using kiv::out_line;
    const kiv::LangState& l = kiv::lang_state;
    out_line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
    out_line("<!-- last modified on " + l.words.today +
             str::strf(" %02d:%02d", l.hour, l.minute) + " -->");
    out_line("<html>");
    out_line("<head>");
    out_line("<title>");
    out_line(std::string(title));
    out_line("</title>");
    if (!kiv::settings.html_ignore_8bit)
        out_line("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=iso-8859-1\">");
    out_line("<meta name=\"Generator\" content=\"KIV6 PL13 for DOS\">");
    if (!docinfo().author.empty())
        out_line("<meta name=\"Author\" content=\"" + docinfo().author + "\">");
    if (!kiv::output_to_stdout()) {
        const file::PathParts& main = kiv::run.output.parts;
        out_line("<link rel=home href=\"" + main.name + main.suffix + "\" title=\"Homepage\">");
        if (kiv::settings.toc_used)
            out_line("<link rel=toc href=\"" + main.name + main.suffix + "\" title=\"" +
                     l.words.contents + "\">");
    }
    out_line("</head>");
    // The document-wide page colours; the background image only when images are wanted.
    const toc::NodeTable& t = toc::node_table;
    std::string body = "<body";
    if (!t.backimage.empty() && !kiv::switches.no_images)
        body += " background=\"" + t.backimage + "\"";
    if (!t.backcolor.empty()) body += " bgcolor=\"" + t.backcolor + "\"";
    if (!t.textcolor.empty()) body += " text=\"" + t.textcolor + "\"";
    if (!t.linkcolor.empty()) body += " link=\"" + t.linkcolor + "\"";
    if (!t.alinkcolor.empty()) body += " alink=\"" + t.alinkcolor + "\"";
    if (!t.vlinkcolor.empty()) body += " vlink=\"" + t.vlinkcolor + "\"";
    out_line(body + ">");
    std::string font = html_propfont_open();
    if (!font.empty()) out_line(font);
}

}  // namespace env::plug
