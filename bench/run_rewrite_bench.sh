#!/usr/bin/env bash
# Times a conversion that writes its files afresh against one that writes them over the files
# of the run before, as an author's second run does: HTML with a page a node makes one file a
# node, so putting thousands of files in place of old ones shows what replacing a file costs.
# Prints the best of RUNS runs of each, per binary.
# usage: run_rewrite_bench.sh [NODES] [FORMAT] [RUNS] KIV_BINARY...
#        (defaults: 16000, html, 3, build/kiv)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
nodes=${1:-16000}
format=${2:-html}
runs=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
binaries=("$@")
[[ ${#binaries[@]} -gt 0 ]] || binaries=("$here/../build/kiv")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/gen_manual_doc.sh" "$nodes" > "$work/doc.ki"

now() { date +%s.%N; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

printf "%d-node manual, --%s, best of %d\n" "$nodes" "$format" "$runs"
for bin in "${binaries[@]}"; do
    kiv=$(realpath "$bin")
    fresh="" over=""
    for ((r = 0; r < runs; r++)); do
        rm -rf "$work/out" && mkdir "$work/out"
        t0=$(now)
        (cd "$work/out" && "$kiv" "--$format" -o "out.$format" ../doc.ki > /dev/null 2>&1 || true)
        t1=$(now)
        (cd "$work/out" && "$kiv" "--$format" -o "out.$format" ../doc.ki > /dev/null 2>&1 || true)
        t2=$(now)
        fresh=$(best "$fresh" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
        over=$(best "$over" "$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
    done
    printf "%-40s fresh %7.3f s   over the old files %7.3f s\n" "$kiv" "$fresh" "$over"
done
