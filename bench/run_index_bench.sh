#!/usr/bin/env bash
# Times whole conversions of generated index-heavy documents (own index sorted and written at
# the end) and prints seconds and entries per second per size and format; the time per entry
# should stay nearly flat as the size grows (n log n sorting, linear writing).
# usage: run_index_bench.sh [KIV_BINARY] [SIZES] [FORMATS]
#        (defaults: build/kiv, "12500 25000 50000", "asc info tex")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kiv=$(realpath "${1:-$here/../build/kiv}")
sizes=${2:-"12500 25000 50000"}
formats=${3:-"asc info tex"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for n in $sizes; do
    "$here/gen_index_doc.sh" "$n" > "index$n.ki"
    for f in $formats; do
        start=$(date +%s.%N)
        "$kiv" "--$f" -o "out.$f" "index$n.ki" > /dev/null
        end=$(date +%s.%N)
        awk -v n="$n" -v f="$f" -v s="$start" -v e="$end" 'BEGIN {
            t = e - s; if (t <= 0) t = 1e-9
            printf "%6d entries, %-5s %7.3f s, %9.0f entries/s\n", n, f, t, n / t
        }'
        rm -f out.*
    done
done
