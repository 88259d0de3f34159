// What the environments and the document frame take from other modules: placeholders,
// references, character forms, document information, node closing, HTML pages, the index and
// the about page. Each is one small function in plug.cpp; until the owning module is wired in,
// it does the simple thing (text unchanged, nothing written, or a minimal form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tp/tp.h"

namespace env::plug {

// Placeholders: stores `finished` as a protected text whose visible form is `visible` and
// sets `word` to its marker; false when it could not be stored.
bool protect_text(std::string& word, std::string_view finished, std::string_view visible);
// Document information of !docinfo, read by the page writers.
using DocInfo = tp::DocInfo;
inline const DocInfo& docinfo() { return tp::docinfo(); }
// Pass 1 met a fourth-level node.
bool fourth_level_node_exists();

// Pages and nodes.
void man_page_header();
void man_page_footer();
void close_current_node();


}  // namespace env::plug
