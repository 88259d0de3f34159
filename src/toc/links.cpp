// The link maker: the output-format text of a link to a target of the label table, and the
// lookups that explicit links make.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chr/byte_sets.h"
#include "chr/chr.h"
#include "file/file.h"
#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "par/par.h"
#include "sty/sty.h"
#include "toc/refs_internal.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

using kiv::Format;

LabelLookup find_label(std::string_view name) {
    LabelLookup r;
    int number = detail::first_label_named(std::string(name));
    if (number == 0) return r;
    const label_entry& e = label(number);
    r.found = true;
    r.node_index = e.node;
    r.node_title = node(e.node).title;
    r.is_node = e.is_node;
    r.number = e.number;
    return r;
}

int node_label_number(int node_index) { return node(node_index).label_number; }

namespace {

// The generated topic ID a WinHelp link jumps to.
std::string winhelp_id(const label_entry& e) {
    if (e.is_node) return node_help_id(e.number);
    return e.is_alias ? alias_help_id(e.number) : label_help_id(e.number);
}

// The label-table entry of the node a target belongs to.
int owner_entry(const label_entry& e) { return e.is_node ? e.number : node(e.node).label_number; }

std::string stg_escaped(std::string s) {
    chr::stg_quote(s);
    return s;
}

// The suffix of the output name, split off once for each name rather than at every link.
const std::string& output_name_suffix() {
    static std::string name, suffix;
    if (name != kiv::options.output_name) {
        name = kiv::options.output_name;
        suffix = file::fsplit(name).suffix;
    }
    return suffix;
}

// The suffix of a page's file. The main page keeps the suffix its output name was given
// ("doc.html" without --force-long), so links to it must name that one.
void append_link_suffix(std::string& out, int page) {
    if (page == 0 && !kiv::output_to_stdout() && !kiv::settings.html_frames_layout) {
        const std::string& suffix = output_name_suffix();
        if (!suffix.empty()) {
            out += suffix;
            return;
        }
    }
    out += kiv::options.force_long ? ".html" : ".htm";
}

// A node merged into the page of its parent is reached through its anchor on that page.
bool merged_into_parent(const node_entry& n) {
    const bool* m = kiv::settings.html_merge;
    return (n.level == 2 && m[2]) || (n.level == 3 && m[3]) || (n.level == 4 && m[4]);
}

// The text an anchor is named from: the shown text without its tags.
std::string_view anchor_text(std::string_view text) {
    // Only a text with a tag has tags to strip.
    if (text.find('<') == std::string_view::npos) return text;
    static std::string plain;  // kept from one link to the next
    plain = text;
    sty::sty_strip_html_tags(plain);
    return plain;
}

void append_anchor(std::string& out, std::string_view text) {
    chr::append_html_anchor_name(out, anchor_text(text));
}

// The start of the links to each page written by the automatic references: `<a href="`, the
// page's file and its suffix, made at the first such link to the page. Page files are named
// in pass 1 and the suffixes by the run's options, so a start stays right for the whole run;
// it is forgotten with the label table.
struct PageHref {
    uint32_t from = 0;       // where it lies in `PageHrefs::bytes`
    uint16_t file_size = 0;  // the page file's bytes behind `<a href="`
    uint16_t size = 0;       // 0 while not made
};
struct PageHrefs {
    std::vector<PageHref> of_page;
    std::string bytes;
};
PageHrefs page_hrefs;
constexpr std::string_view kHrefOpen = "<a href=\"";

// The start of the links to `page`, and within it the page's file.
struct HrefStart {
    std::string_view start, file;
};
HrefStart page_href(int page) {
    PageHrefs& h = page_hrefs;
    const size_t index = static_cast<size_t>(page);
    if (index >= h.of_page.size())
        h.of_page.resize(std::max(index + 1, static_cast<size_t>(node_table.node_count) + 1));
    PageHref& p = h.of_page[index];
    if (p.size == 0) {
        const size_t from = h.bytes.size();
        h.bytes += kHrefOpen;
        detail::append_html_page_file(h.bytes, page);
        const size_t file_size = h.bytes.size() - from - kHrefOpen.size();
        append_link_suffix(h.bytes, page);
        const size_t size = h.bytes.size() - from;
        // A start too long to note (or lying too far) is made again at each link.
        if (from > UINT32_MAX || size > UINT16_MAX) {
            h.bytes.resize(from);
            return {};
        }
        p.from = static_cast<uint32_t>(from);
        p.file_size = static_cast<uint16_t>(file_size);
        p.size = static_cast<uint16_t>(size);
    }
    const std::string_view start = std::string_view(h.bytes).substr(p.from, p.size);
    return {start, start.substr(kHrefOpen.size(), p.file_size)};
}

}  // namespace

namespace detail {

void forget_page_hrefs() { page_hrefs = PageHrefs{}; }

// The link is built where it is written: a label is reached through its anchor on its page, a
// node or alias on the page being written through its anchor alone, a node merged into its
// parent's page through the page and the anchor, any other node through its page; an image
// link names the page (and a label's anchor) and shows the image.
void append_html_link(std::string& out, const label_entry& e, std::string_view text,
                      std::string_view image, std::string_view size) {
    const int page = html_page_of(e.node);
    const bool label_form = !e.is_node && !e.is_alias;
    const bool with_image = !image.empty() && !kiv::switches.no_images;
    out += "<a href=\"";
    const size_t file_start = out.size();
    append_html_page_file(out, page);
    const std::string_view file = std::string_view(out).substr(file_start);
    if (!with_image && !label_form && is_current_html_file(file)) {
        out.resize(file_start);
        out += '#';
        append_anchor(out, text);
    } else {
        append_link_suffix(out, page);
        if (label_form || (!with_image && merged_into_parent(node(e.node)))) {
            out += '#';
            append_anchor(out, text);
        }
    }
    const std::string_view target = html_frame_target_attr();
    if (target.empty()) {
        out += "\">";
    } else {
        out += '"';
        out += target;
        out += '>';
    }
    if (with_image) {
        out += "<img src=\"";
        out += image;
        out += "\" alt=\"";
        out += text;
        out += "\" border=0";
        out += size;
        out += '>';
    } else {
        out += text;
    }
    out += "</a>";
}

namespace {

// append_html_link without an image, the start of the href taken from `page_href`.
void append_html_text_link(std::string& out, const label_entry& e, std::string_view text) {
    const int page = html_page_of(e.node);
    const HrefStart href = page_href(page);
    if (href.start.empty()) {
        append_html_link(out, e, text, {}, {});
        return;
    }
    const bool label_form = !e.is_node && !e.is_alias;
    const bool on_this_page = !label_form && is_current_html_file(href.file);
    const bool with_anchor = on_this_page || label_form || merged_into_parent(node(e.node));
    const std::string_view anchor = with_anchor ? anchor_text(text) : std::string_view();
    const std::string_view target = html_frame_target_attr();
    out += on_this_page ? kHrefOpen : href.start;
    if (with_anchor) {
        out += '#';
        chr::append_html_anchor_name(out, anchor);
    }
    out += '"';
    out += target;
    out += '>';
    out += text;
    out += "</a>";
}

}  // namespace

}  // namespace detail

std::string make_link(int entry, bool forced, std::string_view image, unsigned width,
                      unsigned height) {
    std::string link;
    append_link(link, entry, forced, image, width, height);
    return link;
}

namespace {

// An ST-Guide or AmigaGuide link command: its shown text and the node it leads to, quoted.
void append_guide_link(std::string& out, std::string_view shown, std::string_view target) {
    out += "@{\"";
    out += shown;
    out += "\" link \"";
    out += target;
    out += "\"}";
}

// Appends the link of every format but HTML; where a format forms no link (or the ST-Guide
// compiler links the name itself), the shown name alone. links_are_shown_names() names the
// formats that reach the end of the switch.
void append_format_link(std::string& out, const label_entry& e, std::string_view text,
                        bool forced) {
    switch (kiv::fmt()) {
    case Format::win:
    case Format::aqv:
    case Format::wh4:
        out += e.is_popup ? "{\\ul " : "{\\uldb ";
        out += text;
        out += "}{\\v ";
        out += winhelp_id(e);
        out += '}';
        return;
    case Format::ipf:
        out += ":link refid=";
        out += node_help_id(owner_entry(e));
        out += " reftype=hd.";
        out += text;
        out += ":elink.";
        return;
    case Format::stg:
        // The ST-Guide compiler links names itself, except in nodes that refuse it.
        if (!e.ignore_links) break;
        {
            const std::string q = stg_escaped(std::string(text));
            append_guide_link(out, q, q);
        }
        return;
    case Format::amg:
        append_guide_link(out, stg_escaped(std::string(text)),
                          stg_escaped(std::string(label(owner_entry(e)).name())));
        return;
    case Format::pch: {
        std::string link;
        if (text.find('"') != std::string_view::npos) {
            std::string quoted(text);
            chr::pch_name_quote(quoted);
            link = "\\link(\"";
            link += quoted;
            link += "\")";
        } else {
            link = "\\#";
        }
        link += text;
        link += "\\#";
        if (forced) {
            out += link;
            return;
        }
        // Protected, so that no later conversion of the line touches the link.
        std::string marker = par::par_store(link, text);
        out += marker.empty() ? link : marker;
        return;
    }
    case Format::tvh: {
        out += '{';
        out += text;
        out += ':';
        out += detail::tvh_identifier(text);
        out += '}';
        return;
    }
    case Format::ldoc: {
        out += "<ref id=\"";
        out += text;
        out += "\" name=\"";
        out += text;
        out += "\">";
        return;
    }
    case Format::info:
        out += "* ";
        out += chr::info_node_name(text);
        out += "::";
        return;
    case Format::pdf:
        out += "{\\leavevmode\\pdfstartlink goto num ";
        out += std::to_string(e.number);
        out += '\n';
        out += text;
        out += "\\pdfendlink}";
        return;
    default: break;
    }
    out += text;
}

// The bytes that tilde forms change: a name without them is shown as it is.
constexpr chr::ByteSet kTildeBytes = chr::byte_set({'~', chr::kNbspMark, chr::kTildeMark});

// The link of `e` showing `text`, its name in tilde forms.
// An HTML link showing `text`; with `scanned`, a link of the automatic references, which
// takes the start of its href from the kept ones.
void append_html_shown_link(std::string& out, const label_entry& e, std::string_view text,
                            std::string_view image, unsigned width, unsigned height,
                            bool scanned) {
    // Only an image has a size to give.
    if (image.empty() || kiv::switches.no_images) {
        if (scanned)
            detail::append_html_text_link(out, e, text);
        else
            detail::append_html_link(out, e, text, {}, {});
        return;
    }
    std::string size;
    detail::append_size_attr(size, width, height);
    detail::append_html_link(out, e, text, image, size);
}

bool html_links() { return kiv::fmt() == Format::html || kiv::fmt() == Format::hh; }

}  // namespace

void append_link(std::string& out, int entry, bool forced, std::string_view image,
                 unsigned width, unsigned height) {
    if (entry <= 0 || entry > label_count()) return;
    const label_entry& e = label(entry);
    // The shown name; its tilde forms are made in a buffer kept from one link to the next.
    std::string_view text = e.name();
    if (chr::find_byte_in(text, 0, kTildeBytes) < text.size()) {
        static std::string formed;
        formed = e.name();
        chr::tilde_forms(formed);
        text = formed;
    }
    if (html_links()) {
        append_html_shown_link(out, e, text, image, width, height, false);
        return;
    }
    append_format_link(out, e, text, forced);
}

bool detail::links_are_shown_names() {
    switch (kiv::fmt()) {
    // The formats of append_format_link's cases, and HTML.
    case Format::win: case Format::aqv: case Format::wh4: case Format::ipf: case Format::stg:
    case Format::amg: case Format::pch: case Format::tvh: case Format::ldoc: case Format::info:
    case Format::pdf: case Format::html: case Format::hh:
        return false;
    default: return true;
    }
}

void detail::append_link_of_plain_name(std::string& out, const label_entry& e, bool forced,
                                       std::string_view image, unsigned width,
                                       unsigned height) {
    if (!html_links()) {
        append_format_link(out, e, e.name(), forced);
        return;
    }
    if (image.empty() || kiv::switches.no_images) {
        detail::append_html_text_link(out, e, e.name());
        return;
    }
    append_html_shown_link(out, e, e.name(), image, width, height, true);
}

}  // namespace toc
