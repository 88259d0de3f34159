#!/usr/bin/env bash
# Writes a node-heavy KIV document of NODES nodes to standard output: the four node levels in
# a repeating pattern (node, subnode, subsubnode, subsubsubnode, ...), every eighth node
# invisible, an appendix for the last tenth, and one short paragraph per node.
# usage: gen_node_doc.sh [NODES]
set -euo pipefail
nodes=${1:-20000}
awk -v n="$nodes" 'BEGIN {
    split("!node !subnode !subsubnode !subsubsubnode", cmd, " ")
    split("1 2 3 4 3 4 2 3", pattern, " ")
    print "!begin_document"
    print ""
    appendix = int(n * 9 / 80) * 8   # at the start of the pattern, so no level is skipped
    for (i = 1; i <= n; i++) {
        level = pattern[(i - 1) % 8 + 1]
        if (i == appendix + 1) { print "!begin_appendix"; level = 1 }
        star = (i % 8 == 5) ? "*" : ""
        printf "%s%s Node title %d\n", cmd[level], star, i
        printf "Text of node %d with a few words to fill a line of the paragraph.\n\n", i
    }
    print "!end_document"
}'
