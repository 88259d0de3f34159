// The two HTML layouts: the frameset with its contents frame (frames layout) and the left
// column of chapter icons (modern layout).
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "str/str.h"
#include "tp/tp.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using kiv::out_line;

namespace {

// Writes the navigation parts of both HTML layouts as table markup through out_line. For the
// frames layout, write_frameset fills the current output with the frameset, switches to the
// "00toc" page, lists the chapters there, and ends by switching to "00con". For the modern layout,
// write_modern_column emits a column of icons into the page being written. Both walk the same
// cached chapter list and build entries with chapter_link; html_pages holds that cache and the
// current page name, so the order of page switches affects what follows.
const kiv::Settings& st() { return kiv::settings; }

// Gives an empty string as soon as either dimension is 0, so an image of unknown size gets neither
// attribute rather than a zero one.
std::string size_attr(unsigned w, unsigned h) {
    if (w == 0 || h == 0) return {};
    return str::strf(" width=\"%u\" height=\"%u\"", w, h);
}

// Switches the output to a page of the frames layout (prefix, base name, suffix); false when
// the file cannot be created.
bool switch_to(const std::string& base) {
    // The page name carries no suffix, since html_pages.current_file is compared with names from
    // html_page_file, which have none. With prefix "p_", base "00toc" and output "out/doc.htm",
    // the page is "p_00toc" and, without force_long, the file is "out/p_00toc.htm".
    const std::string page = st().html_name_prefix + base;
    // Taken from the option and not from run.output, because a switch overwrites run.output with
    // the page's own name.
    const file::PathParts m = file::fsplit(kiv::options.output_name);
    const std::string name = m.drive + m.directory + page + html_suffix();
    if (!kiv::options.test && !kiv::output_to_stdout()) {
        if (!html_switch_page_file(name)) return false;
        kiv::run.output.set(name);
    }
    // Set in test mode and for standard output too, where no file is opened, so that later name
    // lookups still see the logical page.
    html_pages.current_file = page;
    return true;
}

// A chapter's link with its icon, the icon text under the icon inside the link.
std::string chapter_link(const node_entry& e, const std::string& icon, unsigned w, unsigned h) {
    std::string link = make_link(e.label_number, false, icon, w, h);
    if (!icon.empty() && !e.rare().chapter_icon_text.empty()) {
        // The text goes before the first "</a>" to be clickable with the icon. A link without that
        // tag is returned unchanged.
        size_t end = link.find("</a>");
        if (end != std::string::npos) link.insert(end, "<br>" + e.rare().chapter_icon_text);
    }
    return link;
}

// The visible chapters in table order, collected once: every page of the modern layout lists
// them.
const std::vector<int>& chapters() {
    HtmlPages& hp = html_pages;
    // The list is built on the first call and reused while chapters_known stays set, so the node
    // table must be complete by then. Entry 0, the root, is never part of it.
    if (!hp.chapters_known) {
        hp.chapters.clear();
        for (int i = 1; i <= node_table.node_count; ++i)
            if (node(i).level == 1 && !node(i).invisible) hp.chapters.push_back(i);
        hp.chapters_known = true;
    }
    return hp.chapters;
}

// Markup around the contents entries, one set per orientation. An empty opening, row_open,
// row_close or closing means that no line is written for it.
struct Pieces {
    std::string opening, table, row_open, entry_open, entry_close, row_close, closing;
};

Pieces frame_pieces() {
    Pieces p;
    // Alignment 0 is centred, 1 adds no attribute, and other values are right-aligned.
    int align = st().html_frames_alignment;
    if (st().html_frames_position <= 1) {  // left or right: one entry per row
        p.table = "<table border=0 cellpadding=0 cellspacing=0 width=\"100%\">";
        p.entry_open = align == 0 ? "<tr><td align=center>"
                       : align == 1 ? "<tr><td>"
                                    : "<tr><td align=right>";
        p.entry_close = "</td></tr>";
    } else {  // top or bottom: one row of entries
        // A single row cannot be aligned by its cells, so a div around the table does it; the
        // closing piece must stay empty in the same case as the opening.
        p.opening = align == 0 ? "<div align=center>" : align == 1 ? "" : "<div align=right>";
        p.table = "<table border=0 cellpadding=0 cellspacing=0>";
        p.row_open = "<tr>";
        p.entry_open = "<td nowrap>";
        p.entry_close = "</td>";
        p.row_close = "</tr>";
        p.closing = align == 1 ? "" : "</div>";
    }
    return p;
}

void line_if(const std::string& s) {
    if (!s.empty()) out_line(s);
}

// Writes the table body of the "00toc" page: the author icon, if any, then one entry per visible
// chapter. Row tags come either from line_if or from within each entry, depending on the frame
// position.
void write_frame_contents() {
    const Pieces p = frame_pieces();
    const std::string prefix = st().html_name_prefix;
    const std::string con = prefix + "00con" + html_suffix();
    line_if(p.opening);
    out_line(p.table);
    line_if(p.row_open);
    const tp::DocInfo& d = tp::docinfo();
    if (!d.authoricon.empty())
        out_line(p.entry_open + "<a href=\"" + con + "\" target=\"KIVcon\"><img src=\"" +
                 d.authoricon + "\" alt=\"\" border=0" +
                 size_attr(d.authoricon_width, d.authoricon_height) + "></a>" + p.entry_close);
    for (int i : chapters()) {
        const node_entry& e = node(i);
        const node_rare& r = e.rare();
        std::string link =
            chapter_link(e, r.chapter_icon, r.chapter_icon_width, r.chapter_icon_height);
        // A link into the page being written would stay in the contents frame.
        size_t href = link.find("href=\"#");
        // The offset 6 is the length of href=" and so points at the "#": href="#x" becomes
        // href="00con.htm#x" when the prefix is empty and the suffix is ".htm".
        if (href != std::string::npos) link.insert(href + 6, con);
        out_line(p.entry_open + link + p.entry_close);
    }
    line_if(p.row_close);
    out_line("</table>");
    line_if(p.closing);
}

}  // namespace

// Does nothing outside html with the frames layout. The frameset must be complete before the first
// switch_to, as out_line writes to whichever page is current.
void write_frameset() {
    if (kiv::fmt() != kiv::Format::html || !st().html_frames_layout) return;
    const std::string prefix = st().html_name_prefix;
    const std::string suffix = html_suffix();
    const tp::DocInfo& d = tp::docinfo();
    std::string title = d.htmltitle.empty() ? tp::combined_title() : d.htmltitle;

    html_doctype_lines();
    out_line("<html>");
    out_line("<head>");
    html_meta_lines(&node(0));
    out_line("<title>" + title + "</title>");
    out_line("</head>");
    std::string set_attr =
        st().html_frames_noborder ? " border=0 frameborder=0 framespacing=0" : "";
    // Applies to the contents frame only; the content frame stays resizable and scrollable.
    std::string frame_attr;
    if (st().html_frames_noresize) frame_attr += " noresize";
    if (st().html_frames_noscrolling) frame_attr += " scrolling=no";
    std::string contents = "\t<frame src=\"" + prefix + "00toc" + suffix +
                           "\" name=\"KIVtoc\" marginwidth=0 marginheight=0" + frame_attr + ">";
    // The frame name has to match the "KIVcon" target used by the links, or they would not open in
    // this frame.
    std::string content = "\t<frame src=\"" + prefix + "00con" + suffix +
                          "\" name=\"KIVcon\" marginwidth=0 marginheight=0>";
    const std::string& width = st().html_frames_width;
    const std::string& height = st().html_frames_height;
    // Frames fill the columns or rows in the order written, so the order of the two lines must
    // follow the size list. With width 150, case 1 gives cols="*,150": content first, then
    // contents at the right.
    switch (st().html_frames_position) {
    case 1:
        out_line("<frameset cols=\"*," + width + "\"" + set_attr + ">");
        out_line(content);
        out_line(contents);
        break;
    case 2:
        out_line("<frameset rows=\"" + height + ",*\"" + set_attr + ">");
        out_line(contents);
        out_line(content);
        break;
    case 3:
        out_line("<frameset rows=\"*," + height + "\"" + set_attr + ">");
        out_line(content);
        out_line(contents);
        break;
    default:
        out_line("<frameset cols=\"" + width + ",*\"" + set_attr + ">");
        out_line(contents);
        out_line(content);
        break;
    }
    out_line("</frameset>");
    out_line("</html>");

    if (!switch_to("00toc")) return;
    html_doctype_lines();
    out_line("<html>");
    out_line("<head>");
    out_line("<title>" + kiv::lang_state.words.contents + "</title>");
    html_meta_lines(nullptr);
    out_line("</head>");
    std::string body = "<body";
    // Unset colours and images are left out of the body tag, which leaves the browser's defaults
    // in force.
    auto attr = [&body](const char* name, const std::string& value) {
        if (!value.empty()) body += str::strf(" %s=\"%s\"", name, value.c_str());
    };
    attr("background", st().html_frames_backimage);
    attr("bgcolor", st().html_frames_backcolor);
    attr("text", st().html_frames_textcolor);
    attr("link", st().html_frames_linkcolor);
    attr("alink", st().html_frames_alinkcolor);
    attr("vlink", st().html_frames_vlinkcolor);
    out_line(body + ">");
    std::string font = html_font_open();
    out_line(font);
    write_frame_contents();
    out_line(html_font_close() + "</body></html>");

    // Leaves "00con" as the current page, so the output that follows the frameset lands in the
    // content frame.
    switch_to("00con");
}

// Builds the column from the author icon, the root's icon and the chapters, in that order. The
// first two link to the main file.
void detail::write_modern_column() {
    const int align = st().html_modern_alignment;
    const std::string row_open = align == 0   ? "<tr><td align=center>"
                                 : align == 1 ? "<tr><td>"
                                              : "<tr><td align=right>";
    const std::string row_close = "</td></tr>";
    const std::string main = html_main_file();
    // Page node 0 is the main page, the only one on which the author and root icons take their
    // active form.
    const bool main_page = html_pages.page_node == 0;
    auto icon_row = [&](const std::string& icon, unsigned w, unsigned h) {
        out_line(row_open + "<a href=\"" + main + "\"><img src=\"" + icon + "\" border=0" +
                 size_attr(w, h) + "></a>" + row_close);
    };

    out_line("<table border=0 cellpadding=0 cellspacing=0 width=\"" + st().html_modern_width +
             "\">");
    const tp::DocInfo& d = tp::docinfo();
    // Without an active icon the main page falls back to the normal one; if that is empty too, no
    // row is written.
    if (main_page && !d.authoricon_active.empty())
        icon_row(d.authoricon_active, d.authoricon_active_width, d.authoricon_active_height);
    else if (!d.authoricon.empty())
        icon_row(d.authoricon, d.authoricon_width, d.authoricon_height);

    const node_rare& root = node(0).rare();
    // The normal icon decides whether the row exists; the active one merely replaces it on the
    // main page.
    if (!root.chapter_icon.empty()) {
        if (main_page && !root.chapter_icon_active.empty())
            icon_row(root.chapter_icon_active, root.chapter_icon_active_width,
                     root.chapter_icon_active_height);
        else
            icon_row(root.chapter_icon, root.chapter_icon_width, root.chapter_icon_height);
    }

    const NodeTable& t = node_table;
    for (int i : chapters()) {
        const node_entry& e = node(i);
        const node_rare& r = e.rare();
        // Compares the chapter number with the second pass's running chapter counter: while the
        // counter is 3, also within sections of that chapter, an entry numbered 3 shows its active
        // icon. Without an active icon, the normal one is used.
        bool active = !r.chapter_icon_active.empty() && e.number[1] == t.pass2_counter[1];
        std::string link =
            active ? chapter_link(e, r.chapter_icon_active, r.chapter_icon_active_width,
                                  r.chapter_icon_active_height)
                   : chapter_link(e, r.chapter_icon, r.chapter_icon_width, r.chapter_icon_height);
        out_line(row_open + link + row_close);
    }
    out_line("</table>");
}

}  // namespace toc
