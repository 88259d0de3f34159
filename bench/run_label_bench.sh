#!/usr/bin/env bash
# Counts the instructions of whole conversions of the label-heavy document (gen_label_doc.sh)
# at a size and at half that size, with valgrind, and prints the ratio: with a scan whose cost
# follows the length of the text and not the number of targets, doubling the document about
# doubles the count.
# usage: run_label_bench.sh [KIV_BINARY] [NODES] [FORMATS]
#        (defaults: build/kiv, 16000, "html win")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kiv=$(realpath "${1:-$here/../build/kiv}")
nodes=${2:-16000}
formats=${3:-"html win"}
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

half=$((nodes / 2))
"$here/gen_label_doc.sh" "$nodes" > full.ki
"$here/gen_label_doc.sh" "$half" > half.ki
count() {  # format, document: the instructions of one conversion
    valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
        "$kiv" "--$1" -o "out.$1" "$2" 2>&1 >/dev/null |
        awk '/I *refs:/ { gsub(",", "", $NF); print $NF }'
}
for f in $formats; do
    a=$(count "$f" half.ki)
    b=$(count "$f" full.ki)
    awk -v f="$f" -v h="$half" -v n="$nodes" -v a="$a" -v b="$b" 'BEGIN {
        printf "%-5s %6d nodes + %6d labels: %14.0f instructions\n", f, h, 3 * h, a
        printf "%-5s %6d nodes + %6d labels: %14.0f instructions  (%.2fx the half size)\n",
               f, n, 3 * n, b, b / a
    }'
done
