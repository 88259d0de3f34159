// The node table: nodes of four levels with their numbers, parents and neighbours, filled in
// pass 1 and walked in step by pass 2.
#pragma once

#include <string>
#include <string_view>

namespace toc {

// Pass 1: creates and links an entry for a node of level 1..4; false when it was dropped.
bool add_node(int level, bool popup, bool invisible);
// !begin_node family: the level follows the current nesting level.
bool add_node_nested(bool popup, bool invisible);
void end_node_nesting();

void reset_nodes();

}  // namespace toc

namespace toc {
// Node counts per level, for the log's information block.
struct NodeStatistics {
    int nodes = 0, subnodes = 0, subsubnodes = 0, subsubsubnodes = 0;
};
NodeStatistics node_statistics();
}  // namespace toc
