#!/usr/bin/env bash
# Times whole conversions of generated node-heavy documents and prints seconds and nodes per
# second for each size and format. Sizes beyond the node table (32767 nodes) show the stop:
# kiv reads up to the limit and reports "too many nodes used".
# usage: run_node_bench.sh [KIV_BINARY] [SIZES] [FORMATS]
#        (defaults: build/kiv, "10000 20000 40000", "asc stg info tex")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kiv=$(realpath "${1:-$here/../build/kiv}")
sizes=${2:-"10000 20000 40000"}
formats=${3:-"asc stg info tex"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for n in $sizes; do
    "$here/gen_node_doc.sh" "$n" > "nodes$n.ki"
    for f in $formats; do
        start=$(date +%s.%N)
        "$kiv" "--$f" -o "out.$f" "nodes$n.ki" > /dev/null
        end=$(date +%s.%N)
        log=$(ls out.kl? 2>/dev/null | head -1)
        read -r made <<< "$(awk '/^(Nodes|Subnodes|Subsubnodes|Subsubsubnodes):/ { s += $2 } END { print s + 0 }' "$log")"
        stop=$(grep -c "too many nodes used" "$log" || true)
        awk -v n="$n" -v f="$f" -v m="$made" -v s="$start" -v e="$end" -v stop="$stop" 'BEGIN {
            t = e - s; if (t <= 0) t = 1e-9
            printf "%6d nodes asked, %6d made, %-8s %7.3f s, %9.0f nodes/s%s\n", n, m, f, t, m / t,
                   (stop > 0 ? "  (table full: reading stopped)" : "")
        }'
        rm -f out.* 
    done
done
