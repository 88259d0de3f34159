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

void man_page_header() { kiv::output_state.man_page_lines = toc::man_page_header(); }
void man_page_footer() { toc::man_page_footer(); }
void close_current_node() { toc::end_node(); }


}  // namespace env::plug
