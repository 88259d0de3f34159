// Names of the HTML pages: which page holds a node and what its file is called. Until the
// page writer is built, every node is on the main page.
#include "kiv/state.h"
#include "str/str.h"
#include "toc/toc.h"

namespace toc {

int html_page_of(int) { return 0; }

std::string html_page_file(int page) {
    if (page == 0) return html_current_file();
    return node(page).html_file;
}

std::string html_current_file() { return {}; }

std::string html_frame_target() { return {}; }

}  // namespace toc
