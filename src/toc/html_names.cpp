// Names of the HTML pages: which page holds a node, what its file is called, the file being
// written and the target attribute of the frames layout.
#include <charconv>

#include "file/file.h"
#include "kiv/format.h"
#include "kiv/settings.h"
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"
#include "toc/toc_internal.h"

namespace toc {

namespace {

const bool* merged() { return kiv::settings.html_merge; }

// The main output file's base name ("stdout" when the output goes to standard output).
std::string main_base_name() {
    if (kiv::output_to_stdout()) return "stdout";
    // The output record follows the pages; the option keeps the main file's name.
    return file::fsplit(kiv::options.output_name).name;
}


}  // namespace

std::string html_suffix() { return kiv::options.force_long ? ".html" : ".htm"; }

std::string html_main_file() {
    if (kiv::output_to_stdout()) return "stdout" + html_suffix();
    file::PathParts m = file::fsplit(kiv::options.output_name);
    return m.name + m.suffix;
}

std::string html_home_address() {
    if (kiv::settings.html_frames_layout && kiv::fmt() == kiv::Format::html)
        return html_page_file(0) + html_suffix();
    return html_main_file();
}

int html_page_of(int index) {
    if (index <= 0 || index > node_table.node_count) return 0;
    // hh writes every node on a page of its own; the merge switches are read for html only.
    if (kiv::fmt() != kiv::Format::html) return index;
    const bool* m = merged();
    if (m[1]) return 0;
    const node_entry& e = node(index);
    int owner = index;
    int level = e.level;
    if (level == 4 && m[4] && e.up_node[3] > 0) owner = e.up_node[3], level = 3;
    if (level == 3 && m[3] && e.up_node[2] > 0) owner = e.up_node[2], level = 2;
    if (level == 2 && m[2] && e.up_node[1] > 0) owner = e.up_node[1];
    return owner;
}

std::string html_page_file(int page) {
    std::string name;
    detail::append_html_page_file(name, page);
    return name;
}

std::string html_current_file() {
    if (!html_pages.current_file.empty()) return html_pages.current_file;
    return html_page_file(0);
}

std::string html_frame_target() { return std::string(detail::html_frame_target_attr()); }

namespace detail {

void append_html_page_file(std::string& out, int page) {
    if (kiv::output_to_stdout()) {
        out += "stdout";
        return;
    }
    const std::string& prefix = kiv::settings.html_name_prefix;
    if (page <= 0) {
        // In the frames layout the document's beginning is written to the "00con" page.
        if (kiv::settings.html_frames_layout && kiv::fmt() == kiv::Format::html) {
            out += prefix;
            out += node(0).html_file;
        } else {
            out += main_base_name();
        }
        return;
    }
    out += prefix;
    out += node(page).html_file;
}

bool is_current_html_file(std::string_view name) {
    if (!html_pages.current_file.empty()) return name == html_pages.current_file;
    return name == html_page_file(0);
}

std::string_view html_frame_target_attr() {
    if (kiv::fmt() == kiv::Format::html && kiv::settings.html_frames_layout)
        return " target=\"KIVcon\"";
    return {};
}

void append_size_attr(std::string& out, unsigned width, unsigned height) {
    if (width == 0 || height == 0) return;
    char digits[16];
    out += " width=\"";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, width).ptr);
    out += "\" height=\"";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, height).ptr);
    out += '"';
}

}  // namespace detail

bool claim_html_name(const std::string& name, int index) {
    const int owner = html_page_of(index);
    return html_pages.page_names.claim(name, owner) == owner;
}

std::string html_file_name(int index) {
    if (kiv::output_to_stdout()) return "stdout";
    const bool* m = kiv::fmt() == kiv::Format::html ? merged() : nullptr;
    if (m && m[1]) return main_base_name();
    int owner = index;
    if (m) {
        owner = html_page_of(index);
        if (owner <= 0) owner = index;
    }
    const node_entry& e = node(owner);
    if (!e.html_file.empty() && owner != index) return e.html_file;

    const size_t width = kiv::options.force_long ? 3 : 2;
    // A chapter number of four hex digits (4096 chapters and more) would give the name of a
    // chapter of two digits with a section ("1001": chapter 0x1001, or section 1 of chapter
    // 0x10), and the second page could not be written. Such chapters get five digits: a name
    // of odd length that starts with "0", which no chapter of two or three digits gives.
    const size_t chapter_width = !kiv::options.force_long && e.number[1] >= 0x1000 ? 5 : width;
    std::string name;
    if (e.number[1] == 0) {
        name = main_base_name();
    } else if (e.in_appendix && e.number[1] <= 26) {
        name = {'_', static_cast<char>(0x60 + e.number[1])};
    } else if (e.in_appendix) {  // past "_z" the letters would run into "{", "|" and beyond
        name = "_";
        str::append_hex(name, static_cast<unsigned>(e.number[1]), width);
    } else {
        str::append_hex(name, static_cast<unsigned>(e.number[1]), chapter_width);
    }
    for (int j = 2; j <= 4; ++j) {
        if (e.number[j] == 0 || (m && m[j])) continue;
        str::append_hex(name, static_cast<unsigned>(e.number[j]), width);
    }
    if (name.empty()) {
        msg::msg_error_global(str::strf("! empty filename: %d,%d,%d,%d (%d)", e.number[1],
                                        e.number[2], e.number[3], e.number[4], index));
        msg::msg_error_global("! using 'error' instead");
        name = "error";
    }
    return name;
}

}  // namespace toc
