// Shared inside the toc module: access to the latest entry, title conversions and the heading
// writer that the pass-2 node start calls.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "toc/toc.h"

namespace toc::detail {

// Creates the root entry when the tables have not been reset yet.
void ensure_tables();
// The entry the per-node settings act on: the latest node, or the root before the first one.
node_entry& latest_node();

// Cuts a raw title to kTitleLength bytes without splitting an internal marker.
void cut_title(std::string& title);
// The title conversion of both passes: styles to the format's codes, "Copyright" in pch.
void convert_title(std::string& title);
// Removes "!-" and the soft-hyphen mark.
void remove_hyphen_marks(std::string& text);

// The heading of the node just opened in pass 2 (current_node), for every format.
void write_heading(int level, bool popup, bool invisible, const std::string& title,
                   const std::string& raw, const std::string& number);
// The format's closing of a node.
void write_node_closing();

// Navigation lines.
void write_headline_guide(const std::string& number, const std::string& raw);
void write_headline_pch(std::string text);
void write_bottomline_pch();
void write_bottomline_tvh();

// Width of a text with internal markers (ESC ... ESC) counted as 0.
int marker_free_width(std::string_view text);
// The first `width` characters of a text, markers kept whole.
std::string cut_to_width(std::string_view text, int width);
// A name in double quotes of stg/amg: "@@" to "@", double quotes escaped.
std::string stg_quoted(std::string_view name);
// An identifier of tvh: letters and digits kept, blank and "_" become "_", others "_%X".
std::string tvh_identifier(std::string_view name);
// The name under which the node of that index is a link target ("!/" unescaped).
std::string target_title(int index);
// The title of the node of that index as its own heading shows it: "!/" unescaped, hyphenation
// marks removed and the non-breaking space in the format's form. Headings that name other
// nodes (parents, neighbours) use it, so that they never carry internal marker bytes.
std::string shown_title(int index);
// shown_title appended to `out`; a title without a byte the shown form changes is copied as it is.
void append_shown_title(std::string& out, int index);
// Whether the text holds a byte that the shown form of a title changes ("!/", "!-", the soft
// hyphen mark, the tilde and its marks): a title without one is shown as it is.
bool has_shown_form_bytes(std::string_view title);
// The left column of the modern layout.
void write_modern_column();
// The node entry being written in pass 2.
const node_entry& current_entry();

// Writes a line joined from pieces in one buffer kept between lines (out_line).
void write_joined(std::initializer_list<std::string_view> pieces);
// Makes `name` the run's output file name, its parts what file::fsplit gives, each assigned in
// the room it has: a page after the first costs no allocation.
void set_output_name(const std::string& name);

// ---- HTML pieces appended to a line being built ----
// The page's file name without suffix, as html_page_file gives it.
void append_html_page_file(std::string& out, int page);
// Whether a page file name is the one being written now (html_current_file).
bool is_current_html_file(std::string_view name);
// The frames layout's target attribute, empty otherwise (html_frame_target).
std::string_view html_frame_target_attr();
// ` width="W" height="H"`, nothing when either is 0.
void append_size_attr(std::string& out, unsigned width, unsigned height);
// A link to a target of the label table; `text` is its shown name, `size` the image's size
// attributes (append_size_attr).
void append_html_link(std::string& out, const label_entry& e, std::string_view text,
                      std::string_view image, std::string_view size);

}  // namespace toc::detail
