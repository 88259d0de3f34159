// Help identifiers: the generated topic identifiers of nodes, aliases and labels, and the
// author's own identifier and number of a node (!jumpid, !win_helpid, !mapping).
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"

namespace toc {

std::string node_help_id(int label_number) { return str::strf("KIVN%05X", label_number + 1); }
std::string alias_help_id(int label_number) { return str::strf("KIVA%05X", label_number + 1); }
std::string label_help_id(int label_number) { return str::strf("KIVL%05X", label_number + 1); }

void set_help_id(std::string_view word) {
    if (word.empty()) return;
    // The latest node, or the root before the first node.
    node_entry& e = node_table.nodes[static_cast<size_t>(node_table.node_count)];
    e.edit_rare().help_id = std::string(word);
    kiv::options.map_c = true;
}

void set_mapping(std::string_view word) {
    if (word.empty()) return;
    int value = str::to_int(word);
    if (value < 0) {
        msg::msg_error("mapping not numeric or not of type integer");
        return;
    }
    node_table.nodes[static_cast<size_t>(node_table.node_count)].edit_rare().mapping = value;
    kiv::options.map_c = true;
}

}  // namespace toc
