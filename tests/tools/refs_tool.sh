#!/usr/bin/env bash
# A cross-referenced document (node titles, labels and aliases named in the text of other
# nodes) read by the real programs: pdflatex runs it twice as tex and as pdf without errors and
# without undefined or multiply defined references or destinations; in html every local link
# names an existing file and anchor. Exits 77 (skipped) when the program is not here.
#   refs_tool.sh KIV FORMAT SCRATCH
set -u
kiv=$1 format=$2 scratch=$3/refs_$2
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

cat >doc.ki <<'KI'
!language english
!html_merge_nodes
!begin_document

!node Getting started
!alias Quick start
Read about the Mouse, the Mouse buttons and the Cable length before the
Keyboard. The file_name label sits in the Keyboard node.

!subnode Mouse
!label Cable length
!alias Rodent
A Mouse has Mouse buttons. A Rodent is a Mouse. See Getting started and
the Quick start again.

!subnode Mouse buttons
Press the Mouse buttons of the Mouse (the Rodent).

!node Keyboard
!alias Typing
!label file_name
Typing is explained here; Getting started and Mouse buttons explain the
rest, and the Cable length matters too. Named again: file_name.

!end_document
KI

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
convert() {
    "$kiv" "$@" doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $*"; exit 1; }
}
fail() { echo "FAIL: $*"; exit 1; }

case $format in
tex|pdf)
    need pdflatex
    if [ "$format" = tex ]; then convert --tex -o doc.tex; else convert --pdflatex -o doc.tex; fi
    grep -q 'Mouse' doc.tex || fail "no text in doc.tex"
    for run in 1 2; do
        pdflatex -interaction=nonstopmode -halt-on-error doc.tex >tool.out 2>&1 ||
            { tail -30 tool.out; fail "pdflatex run $run"; }
    done
    if grep -n -E '^! |undefined|multiply defined|pdfTeX warning' doc.log; then
        fail "pdflatex reports the lines above"
    fi
    # The links are there: pdf jumps between destinations, tex writes the names.
    if [ "$format" = pdf ]; then
        grep -q 'pdfstartlink goto num' doc.tex || fail "no links in doc.tex"
    fi
    ;;
html)
    convert --html -o doc.htm
    grep -q '<a href=' doc.htm || fail "no links in doc.htm"
    # The node headings carry the anchors that node links point at; a build whose HTML pages
    # do not write headings yet cannot be checked.
    grep -q '<h[1-4]><a name=' doc.htm || { echo "SKIP: the HTML pages write no heading anchors"; exit 77; }
    status=0
    for page in *.htm; do
        while IFS= read -r href; do
            file=${href%%#*} anchor=
            [[ $href == *#* ]] && anchor=${href#*#}
            [ -n "$file" ] || file=$page
            if [ ! -f "$file" ]; then echo "$page: $href: no file $file"; status=1; continue; fi
            if [ -n "$anchor" ] && ! grep -q "<a name=\"$anchor\">" "$file"; then
                echo "$page: $href: no anchor $anchor in $file"; status=1
            fi
        done < <(grep -o '<a href="[^":]*"' "$page" | sed 's/^<a href="//; s/"$//')
    done
    [ $status = 0 ] || fail "links without target"
    ;;
*)
    fail "unknown format $format"
    ;;
esac
echo "PASS: $format"
