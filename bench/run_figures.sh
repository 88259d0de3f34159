#!/usr/bin/env bash
# Prints the speed figures of one kiv build for a text-heavy manual (gen_manual_doc.sh) and a
# node-heavy document (gen_node_doc.sh), per format:
#   Ir/B     instructions per source byte (valgrind callgrind total Ir, exact and repeatable)
#            on the small size, and x2 the ratio of instructions of the double size to it;
#   wall     seconds and MB/s of source on the large size (best of RUNS runs),
#   cat      the wall time divided by that of `cat` reading the source twice, measured side by
#            side in the same loop;
#   peak     maximum resident size (/usr/bin/time -v) and its limit, 2x source + 16 MB.
# Where pandoc is installed, the same manual written as Markdown is timed with pandoc to HTML
# and LaTeX next to kiv; otherwise the script says that it skips it.
# usage: run_figures.sh [KIV_BINARY] [SMALL_NODES] [LARGE_NODES] [FORMATS] [RUNS]
#        (defaults: build/kiv, 3000, 16000, "asc html tex rtf info", 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kiv=$(realpath "${1:-$here/../build/kiv}")
small=${2:-3000}
large=${3:-16000}
formats=${4:-"asc html tex rtf info"}
runs=${5:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

have_callgrind=1
command -v valgrind > /dev/null || { have_callgrind=0; echo "valgrind not installed: no instruction counts"; }
timer=/usr/bin/time
[[ -x $timer ]] || { timer=""; echo "/usr/bin/time not installed (package time): no peak memory"; }

now() { date +%s.%N; }

# instructions KIND NODES FORMAT: total Ir of one conversion under callgrind
instructions() {
    local doc=$1 fmt=$2 dir
    dir=$(mktemp -d "$work/cg.XXXX")
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=cg.out "$kiv" "--$fmt" \
        -o "out.$fmt" "../$doc" > /dev/null 2>&1 || true)
    awk '/^(summary|totals):/ { print $2; exit }' "$dir/cg.out"
    rm -rf "$dir"
}

figures() {
    local kind=$1 gen=$2
    "$here/$gen" "$small" > "${kind}_s.ki"
    "$here/$gen" "$((small * 2))" > "${kind}_d.ki"
    "$here/$gen" "$large" > "${kind}_l.ki"
    local bs bd bl
    bs=$(stat -c %s "${kind}_s.ki"); bd=$(stat -c %s "${kind}_d.ki"); bl=$(stat -c %s "${kind}_l.ki")
    printf "\n%s: %d nodes %.2f MB (instructions), x2 %d nodes; %d nodes %.2f MB (wall, memory)\n" \
        "$kind" "$small" "$(awk -v b="$bs" 'BEGIN { print b / 1e6 }')" "$((small * 2))" \
        "$large" "$(awk -v b="$bl" 'BEGIN { print b / 1e6 }')"
    printf "%-6s %8s %6s %8s %9s %7s %10s %10s\n" format "Ir/B" "x2" "wall s" "MB/s" "x cat" \
        "peak MB" "limit MB"
    # instruction counts of all formats and both sizes at once, one callgrind per core
    if [[ $have_callgrind == 1 ]]; then
        for f in $formats; do
            (instructions "${kind}_s.ki" "$f" > "ir_${kind}_s_$f") &
            (instructions "${kind}_d.ki" "$f" > "ir_${kind}_d_$f") &
        done
        wait
    fi
    for f in $formats; do
        local irs="" ird="" best="" bestcat="" peak=""
        if [[ $have_callgrind == 1 ]]; then irs=$(cat "ir_${kind}_s_$f"); ird=$(cat "ir_${kind}_d_$f"); fi
        mkdir -p "run_$f"
        for ((r = 0; r < runs; r++)); do
            local t0 t1 t2
            t0=$(now)
            cat "${kind}_l.ki" "${kind}_l.ki" > /dev/null
            t1=$(now)
            (cd "run_$f" && "$kiv" "--$f" -o "out.$f" "../${kind}_l.ki" > /dev/null 2>&1 || true)
            t2=$(now)
            read -r best bestcat <<< "$(awk -v a="$t0" -v b="$t1" -v c="$t2" -v best="$best" \
                -v bc="$bestcat" 'BEGIN { k = c - b; t = b - a; if (t <= 0) t = 1e-6
                    if (best == "" || k < best) { best = k; bc = k / t } print best, bc }')"
        done
        if [[ -n $timer ]]; then
            (cd "run_$f" && $timer -v "$kiv" "--$f" -o "out.$f" "../${kind}_l.ki" > /dev/null \
                2> time.txt || true)
            peak=$(awk -F: '/Maximum resident set size/ { print $2 / 1024 }' "run_$f/time.txt")
        fi
        rm -rf "run_$f"
        awk -v f="$f" -v irs="$irs" -v ird="$ird" -v bs="$bs" -v bl="$bl" -v t="$best" \
            -v c="$bestcat" -v p="$peak" 'BEGIN {
            printf "%-6s %8s %6s %8.3f %9.1f %7.1f %10s %10.1f\n", f,
                (irs == "" ? "-" : sprintf("%.1f", irs / bs)),
                (irs == "" ? "-" : sprintf("%.2f", ird / irs)), t, bl / 1e6 / t, c,
                (p == "" ? "-" : sprintf("%.1f", p)), 2 * bl / 1048576 + 16 }'
    done
}

figures manual gen_manual_doc.sh
figures nodes gen_node_doc.sh

echo
if command -v pandoc > /dev/null; then
    # pandoc writes one HTML file; kiv writes a page per node unless !html_merge_nodes puts
    # every node on one page. Both kiv forms are timed: the one-page form is the same output
    # shape as pandoc's, the page form adds the creation of one file per node.
    "$here/gen_manual_doc.sh" --markdown "$large" > manual_l.md
    { echo '!html_merge_nodes'; cat manual_l.ki; } > manual_one_page.ki
    best_of() {  # best_of RUNS COMMAND...: the best wall time of RUNS runs, in seconds
        local n=$1 best="" t0 t1; shift
        for ((r = 0; r < n; r++)); do
            t0=$(now); "$@" > /dev/null 2>&1 || true; t1=$(now)
            best=$(awk -v a="$t0" -v b="$t1" -v best="$best" \
                'BEGIN { t = b - a; if (best == "" || t < best) best = t; print best }')
        done
        echo "$best"
    }
    mkdir -p kiv_html kiv_pages kiv_tex
    p_html=$(best_of 1 pandoc -f markdown -t html -o pandoc.html manual_l.md)
    p_tex=$(best_of 1 pandoc -f markdown -t latex -o pandoc.tex manual_l.md)
    k_one=$(best_of "$runs" "$kiv" --html -o kiv_html/out.html manual_one_page.ki)
    k_pages=$(best_of "$runs" "$kiv" --html -o kiv_pages/out.html manual_l.ki)
    k_tex=$(best_of "$runs" "$kiv" --tex -o kiv_tex/out.tex manual_l.ki)
    awk -v ph="$p_html" -v pt="$p_tex" -v k1="$k_one" -v kp="$k_pages" -v kt="$k_tex" 'BEGIN {
        printf "pandoc to html  %7.2f s; kiv --html one page %6.3f s: %4.0fx faster\n", ph, k1, ph / k1
        printf "                           kiv --html, a page a node %6.3f s: %4.0fx faster\n", kp, ph / kp
        printf "pandoc to latex %7.2f s; kiv --tex           %6.3f s: %4.0fx faster\n", pt, kt, pt / kt }'
else
    echo "pandoc not installed: the Markdown comparison is skipped"
fi
