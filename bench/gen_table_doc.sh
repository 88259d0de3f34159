#!/usr/bin/env bash
# Writes a KIV document of TABLES tables with 200 rows each: 1000 macros and 1000 definitions
# are declared, and every row calls one of each, a URL, a link, quotes and a dash.
# usage: gen_table_doc.sh [TABLES]   then e.g. `time build/kiv --asc -o t.txt doc.ki`
set -euo pipefail
tables=${1:-100}
awk -v n="$tables" 'BEGIN {
    for (i = 0; i < 1000; i++) {
        printf "!macro m%d (!B)x%d(!b)\n", i, i
        printf "!define d%d <d%d>\n", i, i
    }
    print "!begin_document"
    print "!node Target"
    print "Body."
    for (t = 0; t < n; t++) {
        printf "!node T%d\n", t
        print "!begin_table [|l|c|r|] !hline"
        for (r = 0; r < 200; r++) {
            printf "(!m%d) (!url [u%d] [http://x/%d]) !! \"\"q\"\" -- (!d%d) !! ", r, r, r, r
            printf "(!link [go] [Target]) %d\n", r
        }
        print "!end_table"
    }
    print "!end_document"
}'
