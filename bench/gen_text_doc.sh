#!/usr/bin/env bash
# Writes a text-only KIV document of about SIZE_MB megabytes of paragraphs to standard output:
# a preamble, !begin_document, paragraphs of eight 70-column lines, !end_document.
# usage: gen_text_doc.sh [SIZE_MB]
set -euo pipefail
size_mb=${1:-20}
awk -v limit=$((size_mb * 1000000)) 'BEGIN {
    n = split("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor " \
              "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis " \
              "nostrud exercitation ullamco laboris nisi aliquip ex ea commodo consequat. " \
              "Donaudampfschiffahrtsgesellschaft well-known read/write", w, " ")
    srand(1)
    print "!begin_document"
    print ""
    total = 0
    lines = 0
    while (total < limit) {
        line = ""
        while (length(line) < 64) line = line w[int(rand() * n) + 1] " "
        sub(/ $/, "", line)
        print line
        total += length(line) + 1
        if (++lines % 8 == 0) { print ""; total += 1 }
    }
    print ""
    print "!end_document"
}'
