#!/usr/bin/env bash
# Writes an index-heavy KIV document with ENTRIES index entries to standard output: the own
# index switched on, one node per hundred entries, and entries of one, two and three keys whose
# first keys are spread over letters, digits and case so the sort and the listing get work.
# usage: gen_index_doc.sh [ENTRIES]
set -euo pipefail
entries=${1:-50000}
awk -v n="$entries" 'BEGIN {
    print "!use_kiv_index [all]"
    print "!begin_document"
    srand(7)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    for (i = 1; i <= n; i++) {
        if (i % 100 == 1) printf "\n!node Node %d\n\nText of the node.\n\n", i
        c = substr(letters, int(rand() * 62) + 1, 1)
        key = sprintf("%sword%d", c, int(rand() * 5000))
        k = i % 3
        if (k == 0) printf "!index %s\n", key
        else if (k == 1) printf "!index %s !! sub%d\n", key, i % 50
        else printf "!index %s !! sub%d !! leaf%d\n", key, i % 50, i % 7
    }
    print "!end_document"
}'
