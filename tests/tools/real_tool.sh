#!/usr/bin/env bash
# Converts the example manual to one format and runs the real program of that format on the
# result: it must finish cleanly, without errors and without warnings that mean lost text.
# Exits 77 (skipped) when the program is not on this machine.
#   real_tool.sh KIV EXAMPLE FORMAT SCRATCH
set -u
kiv=$1 example=$2 format=$3 scratch=$4/$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$example" doc.ki

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
convert() {
    "$kiv" "$@" -o "$out" doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $*"; exit 1; }
}
check_clean() {  # file with the tool's messages, then patterns that must not occur
    local log=$1; shift
    for pat in "$@"; do
        if grep -n -E "$pat" "$log"; then echo "FAIL: '$pat' in $log"; exit 1; fi
    done
}

case $format in
tex|pdf)
    need pdflatex
    out=doc.tex
    if [ "$format" = tex ]; then convert --tex; else convert --pdflatex; fi
    pdflatex -interaction=nonstopmode -halt-on-error doc.tex >tool.out 2>&1 ||
        { tail -30 tool.out; echo "FAIL: pdflatex"; exit 1; }
    check_clean doc.log '^! ' 'Missing character' 'Undefined control sequence'
    ;;
info)
    need makeinfo
    out=doc.texi
    convert --info
    makeinfo --no-split -o doc.info doc.texi >tool.out 2>&1 || { cat tool.out; echo "FAIL: makeinfo"; exit 1; }
    check_clean tool.out 'error' 'warning'
    ;;
nroff)
    need groff
    out=doc.1
    convert --nroff
    groff -Tascii -man -ww doc.1 >doc.txt 2>tool.out || { cat tool.out; echo "FAIL: groff"; exit 1; }
    check_clean tool.out 'warning' 'error'
    ;;
src)
    need gcc
    out=doc.c
    convert --c
    gcc -fsyntax-only -Wall -x c doc.c >tool.out 2>&1 || { cat tool.out; echo "FAIL: gcc"; exit 1; }
    check_clean tool.out 'error'
    ;;
pas)
    need fpc
    out=doc.pas
    convert --pascal
    # The Pascal output is comments only: compile it as the body of a small unit.
    { echo "unit docunit;"; echo "interface"; cat doc.pas; echo "implementation"; echo "end."; } > docunit.pas
    fpc -Cn docunit.pas >tool.out 2>&1 || { cat tool.out; echo "FAIL: fpc"; exit 1; }
    check_clean tool.out 'Error' 'Fatal'
    ;;
ps)
    need gs
    out=doc.ps
    convert --ps
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage doc.ps >tool.out 2>&1 ||
        { cat tool.out; echo "FAIL: ghostscript"; exit 1; }
    check_clean tool.out 'Error' 'undefined'
    ;;
*)
    echo "unknown format $format"; exit 2 ;;
esac
echo "ok $format"
