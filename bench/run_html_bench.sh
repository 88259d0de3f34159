#!/usr/bin/env bash
# Times the page writing of HTML and HTML Help for generated node-heavy documents (one page
# file per node, a table of contents and automatic sub-tables and top tables) and prints, per
# size and layout, the seconds, the instructions (with perf, when it is installed) and their
# ratio to the previous size: a doubling of the nodes should stay near 2x. Instructions come
# from perf, or from valgrind's callgrind where the machine has no hardware counters. The
# modern layout repeats the list of chapters on every page, so its output itself grows with
# pages times chapters.
# usage: run_html_bench.sh [KIV_BINARY] [SIZES] [LAYOUTS]
#        (defaults: build/kiv, "5120 10240 20480", "plain merged frames hh"); sizes are
#        multiples of 80, so that the generated appendix starts where the pattern allows
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kiv=$(realpath "${1:-$here/../build/kiv}")
sizes=${2:-"5120 10240 20480"}
layouts=${3:-"plain merged frames hh"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
counter=none
if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
    counter=perf
elif command -v valgrind >/dev/null; then
    counter=callgrind
fi

preamble() {
    case $1 in
    merged) echo "!html_merge_subsubnodes" ;;
    frames) echo "!html_frames_layout" ;;
    modern) echo "!html_modern_layout" ;;
    esac
    echo "!use_auto_subtocs [all]"
    echo "!use_auto_toptocs [all]"
}

declare -A previous
for n in $sizes; do
    "$here/gen_node_doc.sh" "$n" | sed '2a !tableofcontents' > body.ki
    for layout in $layouts; do
        { preamble "$layout"; cat body.ki; } > "doc.ki"
        option=--html
        [ "$layout" = hh ] && option=--htmlhelp
        rm -rf pages && mkdir pages
        start=$(date +%s.%N)
        case $counter in
        perf)
            instructions=$(perf stat -x, -e instructions:u "$kiv" $option -o pages/out.htm doc.ki \
                2>&1 >/dev/null | awk -F, '/instructions/ { print $1 }') ;;
        callgrind)
            instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$kiv" $option \
                -o pages/out.htm doc.ki 2>&1 >/dev/null | awk '/Collected :/ { print $4 }') ;;
        *)
            "$kiv" $option -o pages/out.htm doc.ki > /dev/null
            instructions=0 ;;
        esac
        end=$(date +%s.%N)
        files=$(ls pages | wc -l)
        ratio=""
        if [ -n "${previous[$layout]:-}" ] && [ "$instructions" != 0 ]; then
            ratio=$(awk -v a="$instructions" -v b="${previous[$layout]}" 'BEGIN { printf "%.2fx", a / b }')
        fi
        previous[$layout]=$instructions
        awk -v n="$n" -v l="$layout" -v s="$start" -v e="$end" -v i="$instructions" \
            -v f="$files" -v r="$ratio" 'BEGIN {
            printf "%6d nodes %-7s %6d files %7.3f s %14.0f instructions %s\n", n, l, f, e - s, i, r
        }'
    done
done
