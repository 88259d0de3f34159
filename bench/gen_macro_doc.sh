#!/usr/bin/env bash
# Writes a KIV document that leans on the placeholders: 1024 macros (half with parameters),
# 4096 hyphenation patterns and LINES text lines, each with two macro calls, a link and a
# style, a paragraph every eight lines.
# usage: gen_macro_doc.sh [LINES]
set -euo pipefail
lines=${1:-100000}
awk -v n="$lines" 'BEGIN {
    srand(1)
    for (i = 0; i < 512; i++) printf "!macro M%d macro text %d (!B)b(!b)\n", i, i
    for (i = 0; i < 512; i++) printf "!macro P%d <(!1)-(!2)>\n", i
    for (i = 0; i < 4096; i++) {
        w = ""
        for (j = 0; j < 8; j++) w = w substr("abcdefghijklmnop", int(rand() * 16) + 1, 1)
        printf "!hyphen %s!-%s\n", substr(w, 1, 4), substr(w, 5)
    }
    print "!begin_document"
    print "!node Start"
    for (i = 0; i < n; i++) {
        printf "Line %d with (!M%d) and (!P%d [x] [y]) and (!link [t] [Start]) (!B)bold(!b) words.\n", i, i % 512, i % 512
        if (i % 8 == 7) print ""
    }
    print "!end_document"
}'
