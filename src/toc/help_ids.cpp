// Help identifiers: the generated topic identifiers of nodes, aliases and labels, and the
// author's own identifier and number of a node (!jumpid, !win_helpid, !mapping).
#include "kiv/state.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"

namespace toc {

void append_help_id(std::string& out, char kind, int label_number) {
    // "KIV", the kind, then the number after the target's in upper-case hex, at least five
    // digits with leading zeros.
    out += "KIV";
    out += kind;
    str::append_hex(out, static_cast<unsigned>(label_number) + 1u, 5, true);
}

namespace {

std::string help_id(char kind, int label_number) {
    std::string id;
    append_help_id(id, kind, label_number);
    return id;
}

}  // namespace

std::string node_help_id(int label_number) { return help_id('N', label_number); }
std::string alias_help_id(int label_number) { return help_id('A', label_number); }
std::string label_help_id(int label_number) { return help_id('L', label_number); }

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
