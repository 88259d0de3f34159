#!/usr/bin/env bash
# Writes a text-heavy KIV manual of NODES nodes to standard output: nodes and subnodes with
# distinct titles ("Widget 17"), LABELS labels per node ("Setting 17.2"), paragraphs whose text
# names other nodes' titles and labels (automatic references), some bold and italic words,
# 8-bit characters, tildes, an itemize and an enumerate list, a description list and a verbatim block in
# every fourth node. About 1 KB of source per node.
# With --markdown the same content is written as Markdown instead (for a converter that reads
# Markdown): headings, the same paragraphs, lists and indented code blocks.
# usage: gen_manual_doc.sh [--markdown] [NODES] [LABELS]   (defaults: 16000 nodes, 3 labels)
set -euo pipefail
md=0
if [[ ${1:-} == --markdown ]]; then md=1; shift; fi
nodes=${1:-16000}
labels=${2:-3}
LC_ALL=C awk -v n="$nodes" -v nl="$labels" -v md="$md" 'BEGIN {
    nw = split("the value of each field is read when the window opens and written back " \
               "when it closes; a change takes effect at once, and an empty field keeps " \
               "the default that the program chose when it started, so most users never " \
               "need to touch it at all unless their setup differs", w, " ")
    srand(7)
    if (!md) {
        print "!docinfo [title] A generated manual"
        print "!docinfo [author] The benchmark"
        print "!code [iso]"
        print ""
        print "!begin_document"
        print ""
    }
    for (i = 1; i <= n; i++) {
        sub_level = (i % 3 != 1)
        if (md) printf "%s Widget %d\n\n", (sub_level ? "###" : "##"), i
        else printf "%s Widget %d\n\n", (sub_level ? "!subnode" : "!node"), i
        for (l = 1; l <= nl; l++) {
            if (!md) printf "!label Setting %d.%d\n", i, l
        }
        if (!md && nl > 0) print ""
        for (p = 1; p <= 3; p++) {
            text = ""
            for (k = 1; k <= 36; k++) {
                r = rand()
                if (r < 0.04 && i > 1) word = "Widget " int(rand() * (i - 1) + 1)
                else if (r < 0.06 && i > 1 && nl > 0) word = "Setting " int(rand() * (i - 1) + 1) "." int(rand() * nl + 1)
                else if (r < 0.08) word = (md ? "**" w[int(rand() * nw) + 1] "**" : "(!B)" w[int(rand() * nw) + 1] "(!b)")
                else if (r < 0.09) word = (md ? "*" w[int(rand() * nw) + 1] "*" : "(!I)" w[int(rand() * nw) + 1] "(!i)")
                else if (r < 0.095) word = (md ? "M\303\244rz" : "M\344rz")
                else if (r < 0.1) word = (md ? "page\302\240" : "page~") int(rand() * 300 + 1)
                else word = w[int(rand() * nw) + 1]
                if (length(line) + length(word) > 70) { text = text line "\n"; line = "" }
                line = (line == "" ? word : line " " word)
            }
            text = text line "\n"; line = ""
            printf "%s\n", text
        }
        if (i % 4 == 0) {
            if (md) {
                printf "* first entry of widget %d\n* second entry, see Widget %d\n\n", i, int(i / 2)
                printf "1. open the window\n2. change the value\n\n"
                printf "    int widget_%d(void)\n    {\n        return %d;\n    }\n\n", i, i
            } else {
                printf "!begin_itemize\n!item first entry of widget %d\n!item second entry, see Widget %d\n!end_itemize\n\n", i, int(i / 2)
                printf "!begin_enumerate\n!item open the window\n!item change the value\n!end_enumerate\n\n"
                printf "!begin_description\n!item [Width] the width in pixels\n!item [Height] the height\n!end_description\n\n"
                printf "!begin_verbatim\nint widget_%d(void)\n{\n    return %d;\n}\n!end_verbatim\n\n", i, i
            }
        }
    }
    if (!md) print "!end_document"
}'
