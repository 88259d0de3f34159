#!/usr/bin/env bash
# Real programs read the block and table fixture (blocks.ki) where real_tool.sh does not look:
#   html  the table and the blocks pass tidy without errors;
#   src   the source-code block is program text: a program that uses its variable links.
# Exits 77 (skipped) when the program is not on this machine.
#   blocks_tool.sh KIV FORMAT SCRATCH
set -u
kiv=$1 format=$2 scratch=$3/blocks-$2
fixture=$(cd "$(dirname "$0")" && pwd)/blocks.ki

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$fixture" doc.ki

case $format in
html)
    need tidy
    "$kiv" --html -o doc.html doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv"; exit 1; }
    # The document's nodes are pages of their own: every page must pass.
    for page in *.htm doc.html; do
        tidy -e -q "$page" >tool.out 2>&1
        status=$?
        cat tool.out
        if [ "$status" -ge 2 ] || grep -q 'Error:' tool.out; then echo "FAIL: tidy $page"; exit 1; fi
    done
    grep -q '<caption align=bottom>Table 1: Fruit and their colours</caption>' *.htm doc.html ||
        { echo "FAIL: caption missing"; exit 1; }
    ;;
src)
    need gcc
    "$kiv" --c -o doc.c doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv"; exit 1; }
    printf 'extern int block_answer;\nint main(void) { return block_answer == 42 ? 0 : 1; }\n' >main.c
    gcc -Wall -o prog main.c doc.c >tool.out 2>&1 || { cat tool.out; echo "FAIL: gcc"; exit 1; }
    ./prog || { echo "FAIL: block_answer is not 42"; exit 1; }
    ;;
*)
    echo "unknown format $format"; exit 2 ;;
esac
echo "ok $format blocks"
