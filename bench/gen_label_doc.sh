#!/usr/bin/env bash
# Writes a label-heavy KIV document to standard output: NODES nodes (node and subnode in turn),
# three labels in each, and in every node a paragraph that names six other targets (titles
# and labels of nodes before and after it), so that the automatic references find many names
# in every line. The labels of a node nest ("Part 00012" lies inside "Part 00012 b"), and the
# numbers have a fixed width, so that every paragraph has the same line layout at any size
# and the document, its names and its links grow in proportion to NODES.
# usage: gen_label_doc.sh [NODES]   (default 16000: 16000 nodes + 48000 labels)
set -euo pipefail
nodes=${1:-16000}
awk -v n="$nodes" 'BEGIN {
    print "!language english"
    print "!html_merge_nodes"
    print "!begin_document"
    print ""
    seed = 12345
    for (i = 1; i <= n; i++) {
        printf "%s Topic %05d\n", (i % 2 ? "!node" : "!subnode"), i
        printf "!label Part %05d\n!label Part %05d b\n!label Part %05d c\n", i, i, i
        line = "In this part"
        for (r = 1; r <= 6; r++) {
            seed = (seed * 1103515245 + 12345) % 2147483648
            t = seed % n + 1
            if (r % 2) line = line sprintf(" we read Topic %05d,", t)
            else if (seed % 3 == 0) line = line sprintf(" see Part %05d and", t)
            else line = line sprintf(" see Part %05d %c and", t, 97 + seed % 3)
        }
        print line " the text goes on."
        print ""
    }
    print "!end_document"
}'
