// Placeholder until the node table lands.
#include "toc/toc.h"

namespace toc {
bool add_node(int, bool, bool) { return true; }
bool add_node_nested(bool, bool) { return true; }
void end_node_nesting() {}
void reset_nodes() {}
}  // namespace toc

namespace toc {
NodeStatistics node_statistics() { return {}; }
}  // namespace toc
