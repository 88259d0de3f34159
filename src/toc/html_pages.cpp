// HTML pages (html, hh): switching page files at node starts, each page's head and body frame,
// the node heading on the page, the navigation bar with its buttons, and the page footer.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/lang.h"
#include "kiv/output.h"
#include "kiv/project_file.h"
#include "kiv/reader.h"
#include "kiv/run.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "sty/sty.h"
#include "tp/tp.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using kiv::Format;
using detail::write_joined;
using kiv::out_line;

HtmlPages html_pages;

namespace {
void reset_page_parts();
}  // namespace

void reset_html_pages() {
    html_pages = HtmlPages{};
    reset_page_parts();
}

// ---- Buttons -------------------------------------------------------------------------------

std::string_view button_file(Button b) {
    switch (b) {
    case Button::home: return "kiv_hm.gif";
    case Button::up: return "kiv_up.gif";
    case Button::next: return "kiv_rg.gif";
    case Button::previous: return "kiv_lf.gif";
    case Button::home_off: return "kiv_nohm.gif";
    case Button::up_off: return "kiv_noup.gif";
    case Button::next_off: return "kiv_norg.gif";
    case Button::previous_off: return "kiv_nolf.gif";
    case Button::german: return "kiv_ger.gif";
    case Button::english: return "kiv_eng.gif";
    case Button::folder_open: return "kiv_fo.gif";
    case Button::folder_closed: return "kiv_fc.gif";
    case Button::folder_space: return "kiv_fs.gif";
    }
    return {};
}

namespace {

struct PixelSize {
    unsigned width, height;
};

// Standard set and transparent set.
PixelSize button_size(Button b) {
    bool transparent = kiv::settings.html_transparent_buttons;
    switch (b) {
    case Button::german:
    case Button::english: return transparent ? PixelSize{18, 12} : PixelSize{40, 24};
    case Button::folder_open: return {16, 13};
    case Button::folder_closed: return {15, 13};
    case Button::folder_space: return {20, 13};
    default: return transparent ? PixelSize{15, 15} : PixelSize{24, 24};
    }
}

}  // namespace

unsigned button_width(Button b) { return button_size(b).width; }
unsigned button_height(Button b) { return button_size(b).height; }

namespace {

// The size attributes of a button as the pages write them, for the sizes button_size gives.
std::string_view button_size_text(Button b) {
    bool transparent = kiv::settings.html_transparent_buttons;
    switch (b) {
    case Button::german:
    case Button::english:
        return transparent ? " width=\"18\" height=\"12\"" : " width=\"40\" height=\"24\"";
    case Button::folder_open: return " width=\"16\" height=\"13\"";
    case Button::folder_closed: return " width=\"15\" height=\"13\"";
    case Button::folder_space: return " width=\"20\" height=\"13\"";
    default: return transparent ? " width=\"15\" height=\"15\"" : " width=\"24\" height=\"24\"";
    }
}

}  // namespace

// ---- Names and small pieces ------------------------------------------------------------------

namespace {

const kiv::Switches& sw() { return kiv::switches; }
const kiv::Settings& st() { return kiv::settings; }
bool is_html() { return kiv::fmt() == Format::html; }
bool modern() { return is_html() && st().html_modern_layout; }
bool frames() { return is_html() && st().html_frames_layout; }
bool layout() { return modern() || frames(); }
const kiv::LangWords& words() { return kiv::lang_state.words; }

std::string size_attr(unsigned w, unsigned h) {
    if (w == 0 || h == 0) return {};
    return str::concat({" width=\"", std::to_string(w), "\" height=\"", std::to_string(h), "\""});
}
std::string button_size_attr(Button b) { return std::string(button_size_text(b)); }
std::string img(Button b) { return std::string(button_file(b)); }

// The names every page of the run shares; the output name is settled before pass 2 writes.
const HtmlPages& html_pages_names() {
    HtmlPages& hp = html_pages;
    if (!hp.names_known) {
        hp.names_known = true;
        hp.main_file = html_main_file();
        hp.home_address = html_home_address();
        const file::PathParts m = file::fsplit(kiv::options.output_name);
        hp.page_folder = m.drive + m.directory;
    }
    return hp;
}

// The document title D of the page heads.
std::string title_line_base() {
    if (kiv::fmt() == Format::hh) return {};
    const std::string& html_title = tp::docinfo().htmltitle;
    if (!html_title.empty()) return html_title;
    return tp::combined_title();
}

// The line of a page being built (head lines, navigation buttons), one buffer kept between
// lines and pages.
std::string& page_line() {
    static std::string line;
    line.clear();
    return line;
}

}  // namespace

void detail::set_output_name(const std::string& name) {
    kiv::FileRecord& o = kiv::run.output;
    o.full = name;
    file::PathParts& p = o.parts;
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':') {
        p.drive.assign(rest.substr(0, 2));
        rest.remove_prefix(2);
    } else {
        p.drive.clear();
    }
    // The folder ends after the last '/' or '\\'.
    size_t folder_end = rest.size();
    while (folder_end > 0 && rest[folder_end - 1] != '/' && rest[folder_end - 1] != '\\')
        --folder_end;
    p.directory.assign(rest.substr(0, folder_end));
    rest.remove_prefix(folder_end);
    const size_t dot = rest.rfind('.');
    p.name.assign(rest.substr(0, dot));
    if (dot == std::string_view::npos)
        p.suffix.clear();
    else
        p.suffix.assign(rest.substr(dot));
}

void detail::write_joined(std::initializer_list<std::string_view> pieces) {
    std::string& line = page_line();
    for (std::string_view piece : pieces) line += piece;
    out_line(line);
}

namespace {

// Lines put together to be written at once: the text, each line with its end, and how many
// lines it holds.
struct Lines {
    std::string text;
    long count = 0;
    // Ends the line being built at the end of the text.
    void end_line() {
        text += '\n';
        ++count;
    }
    void add(std::string_view line) {
        text += line;
        end_line();
    }
    void add(const Lines& lines) {
        text += lines.text;
        count += lines.count;
    }
    void clear() {
        text.clear();
        count = 0;
    }
};

// The lines of a page head, its navigation bars and its end are put together in one buffer
// kept between pages and written at once (out_lines), before anything else writes to the
// page and before each public function here returns.
Lines page_text;

void add_line(std::string_view line) { page_text.add(line); }

void add_joined(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) page_text.text += piece;
    page_text.end_line();
}

void write_page_text() {
    if (page_text.count == 0) return;
    kiv::out_lines(page_text.text, page_text.count);
    page_text.clear();
}


void append_button_image(std::string& out, Button b) {
    out += "<img src=\"";
    out += button_file(b);
    out += '"';
}

// The lines of the navigation bar last built, each with its line end: the page's bottom bar,
// which is the same as its top bar, is this text again.
Lines bar_text;

// The home button's line of the pages other than the main page, with its line end.
struct HomeLine {
    bool known = false;
    std::string line;
};
HomeLine home_line;

// The bytes tilde_forms changes: the tilde and its two marks.
constexpr chr::ByteSet kTildeBytes = chr::byte_set({'~', chr::kNbspMark, chr::kTildeMark});

void bar_out(std::string_view line) { bar_text.add(line); }

// The parts of a node button's link that are the same on every page of a run: the suffixes of
// the page names, and for each button what stands between the page name and the shown name
// and what follows the shown name. Made at a run's first use of each.
constexpr size_t kButtons = 13;
struct ButtonPieces {
    bool suffixes_known = false;
    std::string page_suffix;  // of every page but the main one
    std::string main_suffix;  // of the main page: the suffix its output name was given
    bool known[kButtons] = {};
    std::string before_name[kButtons];  // "\"", the frame target, "><img src=...", " alt=\""
    std::string after_name[kButtons];   // "\" border=0", the size, "></a>"
};
ButtonPieces button_pieces;

// The link of an image button to a node's page, as append_html_link makes it for a node's own
// entry: the page's file, the frame target and the image with the name as its alt text.
void append_image_button(std::string& out, const label_entry& e, std::string_view name,
                         Button b) {
    ButtonPieces& bp = button_pieces;
    if (!bp.suffixes_known) {
        bp.suffixes_known = true;
        bp.page_suffix = kiv::options.force_long ? ".html" : ".htm";
        bp.main_suffix = bp.page_suffix;
        if (!kiv::output_to_stdout() && !kiv::settings.html_frames_layout) {
            std::string suffix = file::fsplit(kiv::options.output_name).suffix;
            if (!suffix.empty()) bp.main_suffix = suffix;
        }
    }
    const size_t slot = static_cast<size_t>(b);
    if (!bp.known[slot]) {
        bp.known[slot] = true;
        bp.before_name[slot] = str::concat({"\"", detail::html_frame_target_attr(),
                                            "><img src=\"", button_file(b), "\" alt=\""});
        bp.after_name[slot] = str::concat({"\" border=0", button_size_text(b), "></a>"});
    }
    const int page = html_page_of(e.node);
    out += "<a href=\"";
    detail::append_html_page_file(out, page);
    out += page == 0 ? bp.main_suffix : bp.page_suffix;
    out += bp.before_name[slot];
    out += name;
    out += bp.after_name[slot];
}

// A forced link to a node, with a button image; with !no_images the link's text becomes
// `text` and the line starts with "| ".
void write_node_button(int index, Button b, std::string_view text) {
    std::string& line = bar_text.text;
    const int entry = node(index).label_number;
    const bool no_images = sw().no_images;
    if (entry <= 0 || entry > label_count()) {
        if (no_images) line.append("| ").append(text);
        bar_text.end_line();
        return;
    }
    // The name as links show it: a name without a tilde or its marks is that already.
    const std::string_view label_name = label(entry).name();
    std::string_view name = label_name;
    if (chr::find_byte_in(label_name, 0, kTildeBytes) != label_name.size()) {
        static std::string formed;  // kept from one button to the next
        formed = label_name;
        chr::tilde_forms(formed);
        name = formed;
    }
    if (!no_images) {
        if (label(entry).is_node && static_cast<size_t>(b) < kButtons)
            append_image_button(line, label(entry), name, b);
        else
            detail::append_html_link(line, label(entry), name, button_file(b), button_size_text(b));
        bar_text.end_line();
        return;
    }
    line += "| ";
    const size_t link_start = line.size();
    detail::append_html_link(line, label(entry), name, {}, {});
    line.resize(line.find('>', link_start) + 1);
    line.append(text).append("</a>");
    bar_text.end_line();
}

// The level-1 up button and the previous button of the first node link to the main page;
// in the frames layout to the "00con" page, shown in the content frame. `lead` starts the
// line with !no_images.
void write_main_link(Button b, std::string_view alt, std::string_view text,
                     std::string_view anchor, std::string_view lead) {
    std::string& line = bar_text.text;
    if (sw().no_images) line += lead;
    line += "<a href=\"";
    line += html_pages_names().home_address;
    if (!anchor.empty()) line.append("#").append(anchor);
    line += '"';
    line += detail::html_frame_target_attr();
    line += '>';
    if (sw().no_images) {
        line += text;
    } else {
        append_button_image(line, b);
        line.append(" alt=\"").append(alt).append("\" border=0");
        line += button_size_text(b);
        line += '>';
    }
    line += "</a>";
    bar_text.end_line();
}

void write_inactive(Button b) {
    std::string& line = bar_text.text;
    append_button_image(line, b);
    line += " border=0";
    line += button_size_text(b);
    line += '>';
    bar_text.end_line();
}

// The page owner whose bar is written: the node being written or the node whose page holds it.
int bar_node() { return html_page_of(node_table.current_node); }

}  // namespace

// ---- Fonts ---------------------------------------------------------------------------------

namespace {
std::string font_tag(const std::string& name, const std::string& size) {
    if (name.empty() && size.empty()) return {};
    std::string tag = "<font";
    if (!name.empty()) tag += " face=\"" + name + "\"";
    if (!size.empty()) tag += " size=\"" + size + "\"";
    return tag + ">";
}
}  // namespace

std::string html_font_open() {
    return font_tag(st().html_propfont_name, st().html_propfont_size);
}
std::string html_font_close() { return html_font_open().empty() ? "" : "</font>"; }
std::string html_monofont_open() {
    return font_tag(st().html_monofont_name, st().html_monofont_size);
}
std::string html_monofont_close() { return html_monofont_open().empty() ? "" : "</font>"; }

// ---- Page heads and switching pages --------------------------------------------------------

namespace {
// An hour or minute as two digits ("%02d"); other values as printf would write them.
std::string two_digits(int n) {
    if (n >= 0 && n < 100) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    return str::strf("%02d", n);
}
}  // namespace

namespace {

// The date comment of the page heads: every page of a run names the same time, so the line is
// built again only when it changes.
void update_date_line() {
    const kiv::LangState& l = kiv::lang_state;
    HtmlPages& hp = html_pages;
    if (hp.date_line.empty() || hp.date_today != l.words.today || hp.date_hour != l.hour ||
        hp.date_minute != l.minute) {
        hp.date_today = l.words.today;
        hp.date_hour = l.hour;
        hp.date_minute = l.minute;
        hp.date_line = str::concat({"<!-- last modified on ", l.words.today, " ",
                                    two_digits(l.hour), ":", two_digits(l.minute), " -->"});
    }
}

void add_doctype_lines() {
    add_line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
    update_date_line();
    add_line(html_pages.date_line);
}

// The meta lines before a node's own ones, the node's keywords and description, and the
// lines after them.
void add_meta_start() {
    const tp::DocInfo& d = tp::docinfo();
    if (!st().html_ignore_8bit)
        add_line("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=iso-8859-1\">");
    add_line("<meta name=\"Generator\" content=\"KIV6 PL13 for DOS\">");
    if (!d.author.empty()) add_joined({"<meta name=\"Author\" content=\"", d.author, "\">"});
}

void add_node_meta(const node_entry& e) {
    if (!e.rare().keywords.empty())
        add_joined({"<meta name=\"Keywords\" content=\"", e.rare().keywords, "\">"});
    if (!e.rare().description.empty())
        add_joined({"<meta name=\"Description\" content=\"", e.rare().description, "\">"});
}

void add_meta_end() {
    const tp::DocInfo& d = tp::docinfo();
    if (!d.webmasteremail.empty()) {
        add_joined({"<meta name=\"Email\" content=\"", d.webmasteremail, "\">"});
        add_joined({"<link rev=made href=\"mailto:", d.webmasteremail, "\" title=\"E-Mail\">"});
    }
    if (!kiv::output_to_stdout()) {
        const std::string& main = html_pages_names().main_file;
        add_joined({"<link rel=home href=\"", main, "\" title=\"Homepage\">"});
        if (st().toc_used)
            add_joined({"<link rel=toc href=\"", main, "\" title=\"", words().contents, "\">"});
    }
}

void add_meta_lines(const node_entry* e) {
    add_meta_start();
    if (e) add_node_meta(*e);
    add_meta_end();
}

}  // namespace

void html_doctype_lines() {
    add_doctype_lines();
    write_page_text();
}

void html_meta_lines(const node_entry* e) {
    add_meta_lines(e);
    write_page_text();
}

bool html_switch_page_file(const std::string& name) {
    // The finished page is checked now and put in place when the run ends.
    if (kiv::run.out) kiv::close_output_file(kiv::run.out);
    kiv::run.out = nullptr;
    std::FILE* fp = kiv::open_block_output_file(name, "couldn't open destination file <%s>");
    if (!fp) {
        kiv::run.fatal = true;
        msg::msg_state.fatal = true;
        return false;
    }
    kiv::run.out = fp;
    kiv::project_outfile(name);
    return true;
}

// ---- Navigation bar ------------------------------------------------------------------------

namespace {

// The buttons of the bar of page p, and the layout's table around them.
void write_bar_lines(int p, const node_entry& pe) {
    bar_text.clear();
    const bool no_images = sw().no_images;
    if (layout()) {
        const std::string& colour =
            frames() ? st().html_frames_backcolor : st().html_modern_backcolor;
        std::string attr = colour.empty() ? "" : " bgcolor=\"" + colour + "\"";
        bar_out("<table border=0 cellpadding=0 cellspacing=0 width=\"100%\"" + attr +
                "><tr><td valign=top>");
    }

    // Home.
    if (p == 0) {
        if (no_images) {
            bar_text.text.append("[ ").append(words().html_home);
            bar_text.end_line();
        } else {
            std::string& line = bar_text.text;
            append_button_image(line, Button::home_off);
            line.append(" alt=\"").append(words().html_home).append("\" border=0");
            line += button_size_text(Button::home_off);
            line += '>';
            bar_text.end_line();
        }
    } else {
        // The same line on every page but the main one: made once a run.
        if (!home_line.known) {
            const size_t from = bar_text.text.size();
            write_main_link(Button::home, words().html_home, words().html_home, {}, "[ ");
            home_line.line.assign(bar_text.text, from);
            home_line.known = true;
        } else {
            bar_text.text += home_line.line;
            ++bar_text.count;
        }
    }

    // Up.
    if (p == 0) {
        const std::string& back = st().html_backpage;
        std::string back_target = frames() ? " target=\"_top\"" : "";
        if (!back.empty()) {
            if (no_images)
                bar_out(str::strf("| <a href=\"%s\"%s>^^^</a>", back.c_str(),
                                   back_target.c_str()));
            else
                bar_out(str::strf("<a href=\"%s\"%s><img src=\"%s\" alt=\"%s\" border=0%s></a>",
                                   back.c_str(), back_target.c_str(), img(Button::up).c_str(),
                                   back.c_str(), button_size_attr(Button::up).c_str()));
        } else if (no_images) {
            bar_out("| ^^^");
        } else {
            write_inactive(Button::up_off);
        }
    } else if (pe.level == 1) {
        if (st().toc_used)
            write_main_link(Button::up, words().contents, " ^^^", "KIVTOC", "| ");
        else if (no_images)
            bar_out("|  ^^^");
        else
            write_inactive(Button::up_off);
    } else {
        int parent = pe.up_node[pe.level - 1];
        write_node_button(parent, Button::up, " ^^^");
    }

    // Previous.
    if (p == 0) {
        if (no_images)
            bar_out("| &lt;&lt;&lt;");
        else
            write_inactive(Button::previous_off);
    } else if (pe.prev_node > 0) {
        write_node_button(pe.prev_node, Button::previous, " &lt;&lt;&lt;");
    } else {
        write_main_link(Button::previous, words().html_home, " &lt;&lt;&lt;", {}, "| ");
    }

    // Next.
    int next = 0;
    const bool* m = st().html_merge;
    const bool merges = is_html();
    if (p == 0) {
        if (node_table.node_count > 0 && !(merges && m[1])) next = 1;
    } else if (pe.next_node > 0 && pe.next_node <= node_table.node_count) {
        int level = node(pe.next_node).level;
        int deepest = 4;
        if (merges && m[4]) deepest = 3;
        if (merges && m[3]) deepest = 2;
        if (merges && m[2]) deepest = 1;
        if (level <= deepest) next = pe.next_node;
    }
    if (next > 0)
        write_node_button(next, Button::next, " &gt;&gt;&gt;");
    else if (no_images)
        bar_out("| &gt;&gt;&gt;");
    else
        write_inactive(Button::next_off);

    if (layout()) {
        int lang = st().html_switch_language_code;
        if (lang >= 0) {
            bar_out("</td><td valign=top align=right>");
            const std::string& url = st().html_switch_language;
            Button b = lang == 0 ? Button::german : Button::english;
            const char* name = lang == 0 ? "Deutsch" : "English";
            if (no_images)
                bar_out(str::strf("<a href=\"%s\">%s</a>", url.c_str(), name));
            else
                bar_out(str::strf("<a href=\"%s\"%s><img src=\"%s\" alt=\"%s\" border=0%s></a>",
                                   url.c_str(), frames() ? " target=\"_top\"" : "",
                                   img(b).c_str(), name, button_size_attr(b).c_str()));
        }
        bar_out("</td></tr></table>");
    }
    if (no_images) bar_out("]");
}

// The bars of a page: the bottom bar repeats the lines of the page's top bar when that was
// written; the settings they depend on are all given before pass 2 writes the first page.
void write_navigation_bar(bool top) {
    const int p = bar_node();
    const node_entry& pe = node(p);
    if (top ? pe.ignore_headline : pe.ignore_bottomline) return;
    if (!top && !layout()) add_line("<hr>");
    const bool saved_autoref = kiv::settings.autoref;
    kiv::settings.autoref = true;
    HtmlPages& hp = html_pages;
    if (top || hp.bar_page != p) {
        write_bar_lines(p, pe);
        hp.bar_page = top ? p : -1;
    }
    page_text.add(bar_text);
    if (top && !layout()) add_line("<hr>");
    kiv::settings.autoref = saved_autoref;
}

// ---- Footer --------------------------------------------------------------------------------

std::string contact_part(const tp::DocInfo& d) {
    const std::string &w = d.webmastername, &e = d.webmasteremail, &u = d.webmasterurl,
                      &m = d.webmastermailurl;
    auto link = [](const std::string& href, const std::string& text) {
        return "<a href=\"" + href + "\">" + text + "</a>";
    };
    if (!w.empty()) {
        if (!u.empty()) {
            if (!m.empty()) return link(u, w) + " (" + link(m, e.empty() ? m : e) + ")";
            if (!e.empty()) return link(u, w) + " (" + link("mailto:" + e, e) + ")";
            return link(u, w);
        }
        if (!m.empty()) return link(m, w);
        if (!e.empty()) return link("mailto:" + e, w);
        return w;
    }
    if (!m.empty()) return link(m, e);
    if (!e.empty()) return link("mailto:" + e, e);
    if (!u.empty()) return link(u, u);
    return {};
}

void write_footer() {
    if (sw().no_footers || html_pages.footers_off) return;
    const tp::DocInfo& d = tp::docinfo();
    const bool webmaster = !d.webmastername.empty() || !d.webmasteremail.empty() ||
                           !d.webmasterurl.empty() || !d.webmastermailurl.empty();
    const node_entry& pe = node(bar_node());
    if (!pe.rare().counter_command.empty() || webmaster) out_line("<hr>");
    if (!pe.rare().counter_command.empty()) out_line(pe.rare().counter_command);
    if (!html_pages.address_built) {
        html_pages.address_built = true;
        if (!webmaster) {
            html_pages.footers_off = true;
            return;
        }
        std::string updated = words().last_updated;
        chr::recode(updated, 1);
        html_pages.address_line = "<address>" + html_font_open() + "Copyright &copy; " +
                                  contact_part(d) + "<br>\n" + updated + " " + words().today +
                                  html_font_close() + "</address>";
    }
    if (!html_pages.footers_off) out_line(html_pages.address_line);
}

// ---- Page files ----------------------------------------------------------------------------

void copy_raw_file(const std::string& name) {
    if (name.empty()) return;
    file::TextReader in;
    std::string under_source = kiv::run.source.parts.drive + kiv::run.source.parts.directory + name;
    if (!in.open(under_source) && !in.open(name)) return;
    std::string line;
    while (in.getline(line, 1024)) {
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.pop_back();
        add_line(line);
    }
}

void add_raw_header(const node_entry& e) {
    if (e.ignore_raw_header) return;
    copy_raw_file(!e.rare().raw_header.empty() ? e.rare().raw_header : node_table.raw_header);
}

void add_head_start(std::string_view title) {
    add_doctype_lines();
    add_line("<html>");
    add_line("<head>");
    add_line("<title>");
    add_line(title);
    add_line("</title>");
}

void add_body_tag(const node_entry& e, const std::string& backimage) {
    std::string& body = page_text.text;
    body += "<body";
    if (!backimage.empty()) body.append(" background=\"").append(backimage).append("\"");
    // Attribute and colour number, in the order the tag lists them.
    static constexpr std::pair<std::string_view, int> kColours[] = {
        {" bgcolor=\"", 0}, {" text=\"", 1}, {" link=\"", 2}, {" alink=\"", 4}, {" vlink=\"", 3}};
    for (const auto& [attr, which] : kColours) {
        const std::string& colour = page_colour(e, which);
        if (colour.empty()) continue;
        body.append(attr).append(colour).append("\"");
    }
    body += '>';
    page_text.end_line();
}

void add_font_open_line() {
    std::string font = html_font_open();
    if (!font.empty()) add_line(font);
}

void add_raw_footer() {
    const node_entry& e = node(html_pages.page_node);
    if (e.ignore_raw_footer) return;
    copy_raw_file(!e.rare().raw_footer.empty() ? e.rare().raw_footer : node_table.raw_footer);
}

// Whether a node sets colours or a background image of its own for its page.
bool has_own_looks(const node_entry& e) {
    const node_rare& r = e.rare();
    if (!r.backimage.empty()) return true;
    for (const auto& colour : r.colour)
        if (!colour.empty()) return true;
    return false;
}

// The parts of a page head that are the same on every page of a run, made when the first page
// is opened (the settings they come from are all given in the preamble) through the functions
// that write them, and made again when the time in the date line changes.
struct PageParts {
    bool known = false;
    std::string date_line;   // the date line that head_start holds
    Lines head_start;        // DOCTYPE and date lines, "<html>", "<head>", "<title>"
    std::string title_base;  // the document title of the title line
    std::string title_lead;  // the same with ": ", before a node's title
    Lines meta_start;        // "</title>" and the meta lines before a node's keywords
    Lines meta_end;          // the lines after a node's description, and "</head>"
    Lines body;              // the body tag of a page without looks of its own
    Lines font_open;         // the font line, when there is one
};
PageParts page_parts_state;

void reset_page_parts() {
    page_parts_state = PageParts{};
    home_line = HomeLine{};
    button_pieces = ButtonPieces{};
}

// The lines put together since the page text was last empty (which it is when this starts).
Lines take_page_text() {
    Lines taken = std::move(page_text);
    page_text.clear();
    return taken;
}

const PageParts& page_parts() {
    PageParts& p = page_parts_state;
    update_date_line();
    if (p.known && p.date_line == html_pages.date_line) return p;
    p.known = true;
    p.date_line = html_pages.date_line;
    add_doctype_lines();
    add_line("<html>");
    add_line("<head>");
    add_line("<title>");
    p.head_start = take_page_text();
    p.title_base = title_line_base();
    p.title_lead = p.title_base.empty() ? std::string() : p.title_base + ": ";
    add_line("</title>");
    add_meta_start();
    p.meta_start = take_page_text();
    add_meta_end();
    add_line("</head>");
    p.meta_end = take_page_text();
    const node_entry doc;  // no settings of its own: the document-wide colours
    add_body_tag(doc, node_table.backimage);
    p.body = take_page_text();
    add_font_open_line();
    p.font_open = take_page_text();
    return p;
}

// Opens the page file of the node just started and writes its head. False when the file could
// not be opened (the heading is then skipped).
bool open_page(int index) {
    HtmlPages& hp = html_pages;
    const std::string page = html_page_file(index);
    if (kiv::output_to_stdout() && !kiv::options.test) {
        // One stream holds every page; the anchors of the node's aliases still go in.
        hp.page_node = index;
        hp.current_file = page;
        write_node_targets();
        return true;
    }
    // The previous page's end.
    std::string close = html_font_close();
    if (!close.empty()) add_line(close);
    add_raw_footer();
    add_line("</body></html>");
    write_page_text();

    if (!hp.page_files_expected) {
        // At most a page a node follows.
        hp.page_files_expected = true;
        kiv::expect_output_files(static_cast<size_t>(node_table.node_count) + 1);
    }
    const std::string name = html_pages_names().page_folder + page + html_suffix();
    if (!kiv::options.test && !html_switch_page_file(name)) return false;
    detail::set_output_name(name);
    hp.page_node = index;
    hp.current_file = page;

    const node_entry& e = node(index);
    const PageParts& parts = page_parts();
    page_text.add(parts.head_start);
    if (index > 0) {
        page_text.text += parts.title_lead;
        detail::append_shown_title(page_text.text, index);
    } else {
        page_text.text += parts.title_base;
    }
    page_text.end_line();
    page_text.add(parts.meta_start);
    add_node_meta(e);
    page_text.add(parts.meta_end);
    if (has_own_looks(e))
        add_body_tag(e, page_backimage(e));
    else
        page_text.add(parts.body);
    add_raw_header(e);
    page_text.add(parts.font_open);
    write_page_text();
    write_node_targets();
    if (is_html()) html_page_top();
    return true;
}

}  // namespace

void html_raw_footer() {
    add_raw_footer();
    write_page_text();
}

void html_main_head(std::string_view title) {
    html_pages.page_node = 0;
    add_head_start(title);
    add_meta_lines(nullptr);
    add_line("</head>");
    const node_entry doc;  // no settings of its own: the document-wide colours
    add_body_tag(doc, sw().no_images ? std::string() : node_table.backimage);
    add_raw_header(node(0));
    add_font_open_line();
    write_page_text();
    if (is_html()) html_page_top();
}

void html_page_top() {
    const std::string font = html_font_open();
    if (modern()) {
        const std::string& image = st().html_modern_backimage;
        std::string background = image.empty() ? "" : " background=\"" + image + "\"";
        add_line("<table border=0 cellspacing=0 cellpadding=0 width=\"100%\">");
        add_line("<tr>");
        const std::string& colour = st().html_modern_backcolor;
        if (!colour.empty())
            add_line("<td valign=top width=\"" + st().html_modern_width + "\" bgcolor=\"" +
                     colour + "\"" + background + ">" + font);
        else
            add_line("<td valign=top width=\"" + st().html_modern_width + "\"" + background +
                     ">" + font);
        write_page_text();
        detail::write_modern_column();
        add_line(html_font_close() + "</td>");
        add_joined({"<td valign=top width=\"100%\">", font});
    }
    if (!sw().no_headlines) write_navigation_bar(true);
    if (layout()) {
        add_line("<table border=0 cellpadding=0 cellspacing=0 width=\"100%\"><tr>");
        add_joined(
            {"<td valign=top width=\"8\">&nbsp;</td><td valign=top width=\"100%\">", font});
    }
    write_page_text();
}

void html_close_page() {
    if (!is_html()) return;
    if (layout()) {
        add_line(html_font_close());
        write_page_text();
        write_footer();
        add_line("</td></tr></table>");
        if (!sw().no_bottomlines) write_navigation_bar(false);
        if (modern()) {
            add_line(html_font_close() + "</td></tr>");
            add_line("</table>");
        }
        write_page_text();
        return;
    }
    write_footer();
    if (!sw().no_bottomlines) write_navigation_bar(false);
    write_page_text();
}

void html_page_switch() {
    end_node();
    html_close_page();
}

void html_node_heading(int level) {
    const NodeTable& t = node_table;
    const int index = t.current_node;
    const node_entry& e = node(index);
    const bool owns_page = kiv::fmt() == Format::hh || html_page_of(index) == index;
    if (owns_page) {
        if (!open_page(index)) return;
    } else {
        write_node_targets();
        if (level == 1) out_line("<hr>");
    }
    write_toptoc(level);

    const int base = std::clamp(st().html_nodesize, 1, 3);
    const int h = owns_page ? base : base + level - 1;
    const std::string& number = t.current_number;
    const std::string& title = t.current_title;
    const node_rare& r = e.rare();
    if (sw().use_chapter_images && !r.chapter_image.empty()) {
        out_line(str::strf("<h%d><p align=center>", h));
        out_line(str::strf("<img src=\"%s%s\" alt=\"%s%s\"%s>", r.chapter_image.c_str(),
                           st().img_suffix.c_str(), number.c_str(), title.c_str(),
                           size_attr(r.chapter_image_width, r.chapter_image_height).c_str()));
        out_line(str::strf("</p></h%d>", h));
        return;
    }
    if (e.ignore_title) return;
    // The anchor is the title without its tags, in the anchor form.
    static std::string plain;  // kept from one heading to the next
    plain = title;
    sty::sty_strip_html_tags(plain);
    const std::string level_digits = std::to_string(h);
    std::string& line = page_line();
    line.append("<h").append(level_digits).append("><a name=\"");
    chr::append_html_anchor_name(line, plain);
    line.append("\">").append(number).append(title).append("</a></h").append(level_digits);
    line += '>';
    out_line(line);
}

// ---- HTML Help contents file -----------------------------------------------------------------

namespace {

void hhc_item(std::FILE* fp, const char* indent, const std::string& name,
              const std::string& local) {
    std::fprintf(fp, "%s<LI> <OBJECT type=\"text/sitemap\">\n", indent);
    std::fprintf(fp, "%s\t<param name=\"Name\" value=\"%s\">\n", indent, name.c_str());
    std::fprintf(fp, "%s\t<param name=\"Local\" value=\"%s\">\n", indent, local.c_str());
    std::fprintf(fp, "%s\t</OBJECT>\n", indent);
}

// Closing strings when the nesting goes back from a level to level 1 and out of the list.
// From level 2 one list is open beyond the outer one, so one "</UL>" closes it.
constexpr std::array<const char*, 5> kHhcEnd = {
    "", "", "\t</UL>\n", "\t\t</UL>\n\t</UL>\n", "\t\t\t</UL>\n\t\t</UL>\n\t</UL>\n"};

// What is written before an item of level `to` coming from level `from`.
const char* hhc_step(int from, int to) {
    static constexpr const char* kSteps[5][5] = {
        {"", "", "", "", ""},
        {"", "", "\t<UL>\n", "<UL>\n\t<UL>\n", "\t<UL>\n\t\t<UL>\n\t\t\t<UL>\n"},
        {"", "\t</UL>\n", "", "\t\t<UL>\n", "\t<UL>\n\t\t<UL>\n"},
        {"", "\t\t</UL>\n\t</UL>\n", "\t\t</UL>\n", "", "\t\t\t<UL>\n"},
        {"", "\t\t\t</UL>\n\t\t</UL>\n\t</UL>\n", "\t\t\t</UL>\n\t\t</UL>\n", "\t\t\t</UL>\n", ""},
    };
    if (from < 1 || from > 4 || to < 1 || to > 4) return "";
    return kSteps[from][to];
}

}  // namespace

void write_hhc(const std::string& name) {
    if (kiv::options.test) return;
    std::FILE* fp = kiv::open_output_file(name, false, "couldn't open destination file <%s>");
    if (!fp) return;
    kiv::project_outfile(name);
    static constexpr const char* kIndent[5] = {"", "\t", "\t\t", "\t\t\t", "\t\t\t\t"};
    std::fprintf(fp, "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n");
    std::fprintf(fp, "<meta name=\"GENERATOR\" content=\"KIV Release 6 Patchlevel 13 for DOS\">\n");
    std::fprintf(fp, "<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n<UL>\n");

    std::string root = tp::combined_title();
    if (root.empty() && kiv::settings.toc_used) root = words().contents;
    if (root.empty() && kiv::settings.title_page_used) root = words().title;
    hhc_item(fp, kIndent[1], root, html_main_file());
    std::fprintf(fp, "</UL>\n<UL>\n");

    int state = 1;
    bool appendix = false;
    const NodeTable& t = node_table;
    for (int i = 1; i <= t.node_count; ++i) {
        const node_entry& e = node(i);
        if (e.invisible || e.number[1] == 0) continue;
        if (e.in_appendix && !appendix) {
            appendix = true;
            std::fprintf(fp, "%s</UL>\n<UL>\n", kHhcEnd[static_cast<size_t>(state)]);
            state = 1;
        }
        std::fputs(hhc_step(state, e.level), fp);
        state = e.level;
        std::string title = detail::shown_title(i);
        hhc_item(fp, kIndent[e.level], title, html_page_file(html_page_of(i)) + html_suffix());
    }
    std::fputs(kHhcEnd[static_cast<size_t>(state)], fp);
    std::fprintf(fp, "</UL>\n</BODY></HTML>\n");
    if (std::ferror(fp)) kiv::note_write_failure(fp);
    if (kiv::close_output_file(fp)) kiv::record_written(kiv::Written::hh_contents, name);
}

}  // namespace toc
