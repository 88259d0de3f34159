// Link making and the automatic references. Until the link maker is built, a link is the
// target's name and running text is left as it is.
#include "toc/toc.h"

namespace toc {

LabelLookup find_label(std::string_view name) {
    LabelLookup r;
    for (size_t i = 1; i < label_table.labels.size(); ++i) {
        const label_entry& e = label_table.labels[i];
        if (e.name != name) continue;
        r.found = true;
        r.node_index = e.node;
        r.node_title = node(e.node).title;
        r.is_node = e.is_node;
        r.number = e.number;
        break;
    }
    return r;
}

int node_label_number(int node_index) { return node(node_index).label_number; }

std::string make_link(int entry, bool, std::string_view, unsigned, unsigned) {
    return label(entry).name;
}

void auto_references(std::string&, bool, std::string_view, unsigned, unsigned) {}

void reset_references() {}

}  // namespace toc
