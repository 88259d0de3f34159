#!/usr/bin/env bash
# Converts the benchmark documents (a text-heavy manual and a node-heavy document) and the
# input of every end-to-end case to all 24 formats with two kiv builds, runs each case once
# more with its own arguments, and compares every file the two runs write (outputs, logs,
# auxiliary files, standard output and error) byte for byte. Exit status 0 when all are
# equal; the differing files are listed.
# usage: compare_builds.sh OLD_KIV NEW_KIV [MANUAL_NODES] [NODE_DOC_NODES]   (defaults: 600, 2000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old_bin=$(realpath "$1")
new_bin=$(realpath "$2")
manual_nodes=${3:-600}
node_nodes=${4:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both builds are run as "kiv" from a folder of their own, so that the program name in their
# messages is the same.
mkdir -p "$work/bin_old" "$work/bin_new"
cp "$old_bin" "$work/bin_old/kiv"
cp "$new_bin" "$work/bin_new/kiv"
old="$work/bin_old"
new="$work/bin_new"

formats="--asc --amg --c --drc --html --htmlhelp --info --ipf --linuxdoc --lyx --man --nroff
         --pascal --pdflatex --ps --pchelp --quickview --rtf --stg --tex --kiv --vision --win
         --win4"

# Each input becomes a folder: the benchmark documents alone, an e2e case with its whole in/.
mkdir -p "$work/inputs/manual" "$work/inputs/nodes"
"$here/gen_manual_doc.sh" "$manual_nodes" > "$work/inputs/manual/doc.ki"
"$here/gen_node_doc.sh" "$node_nodes" > "$work/inputs/nodes/doc.ki"
for c in "$here"/../tests/e2e/cases/*/; do
    [[ -d $c/in ]] || continue
    name=$(basename "$c")
    cp -r "$c/in" "$work/inputs/e2e_$name"
    [[ -f $c/args ]] && cp "$c/args" "$work/args_e2e_$name"
done

# strip_page_times DIR: the clock time in the files of DIR: an HTML page's "last modified"
# comment and an RTF file's creation time
strip_page_times() {
    grep -rlZ -e '<!-- last modified on ' "$1" 2> /dev/null |
        xargs -0 -r sed -i 's/\(<!-- last modified on .*\) [0-9][0-9]:[0-9][0-9] -->/\1 --:-- -->/'
    grep -rlZ -F -e '\creatim' "$1" 2> /dev/null |
        xargs -0 -r sed -i 's/\\hr[0-9]*\\min[0-9]*/\\hr-\\min-/g'
}
# run BIN_DIR SIDE INPUT FORMAT: one conversion in a fresh copy of the input folder
run() {
    local bin=$1 side=$2 input=$3 fmt=$4 dir
    dir="$work/$side/$input/${fmt#--}"
    mkdir -p "$dir"
    cp -r "$work/inputs/$input/." "$dir"
    local files
    files=$(cd "$dir" && ls *.ki 2>/dev/null | head -1)
    [[ -n $files ]] || return 0
    (cd "$dir" && PATH="$bin:$PATH" timeout 60 kiv "$fmt" -o "out" "$files" > stdout.txt \
        2> stderr.txt; \
        echo "$?" > status.txt)
    # The log names the start and end times, HTML and RTF files the minute they were made;
    # those differ between two runs that straddle a minute.
    find "$dir" -type f -name '*.kl?' -exec sed -i '/^started: \|^finished: /d' {} +
    strip_page_times "$dir"
}
# run_own BIN_DIR SIDE INPUT: one conversion with the case's own arguments (one per line)
run_own() {
    local bin=$1 side=$2 input=$3 dir
    dir="$work/$side/$input/own"
    mkdir -p "$dir"
    cp -r "$work/inputs/$input/." "$dir"
    local -a args
    mapfile -t args < "$work/args_$input"
    (cd "$dir" && PATH="$bin:$PATH" timeout 60 kiv "${args[@]}" < /dev/null > stdout.txt \
        2> stderr.txt; \
        echo "$?" > status.txt)
    find "$dir" -type f -name '*.kl?' -exec sed -i '/^started: \|^finished: /d' {} +
    strip_page_times "$dir"
}
export -f run run_own strip_page_times
export work

jobs=$(nproc 2> /dev/null || echo 4)
for input in $(ls "$work/inputs"); do
    for f in $formats; do
        echo "$old old $input $f"
        echo "$new new $input $f"
    done
    if [[ -f $work/args_$input ]]; then
        echo "own $old old $input"
        echo "own $new new $input"
    fi
done | xargs -P "$jobs" -L 1 bash -c 'if [[ $1 == own ]]; then shift; run_own "$@"; else run "$@"; fi' _

if diff -r -q "$work/old" "$work/new" > "$work/diff.txt"; then
    count=$(find "$work/old" -type f | wc -l)
    echo "identical: $count files from $(ls "$work/inputs" | wc -l) inputs in 24 formats"
else
    echo "different files:"
    sed "s|$work/||g" "$work/diff.txt"
    exit 1
fi
