#!/usr/bin/env bash
# Converts the example manual, and then every fixture document of this folder (*.ki), to one
# format and runs the real program of that format on each result: it must finish cleanly,
# without errors and without warnings that mean lost text. Where the program makes text of its
# own (Texinfo, groff, PostScript, C and Pascal), each "# tool-text: TEXT" line of a fixture
# names a text that must come out of it, so that dropped text shows.
# Exits 77 (skipped) when the program is not on this machine.
#   real_tool.sh KIV EXAMPLE FORMAT SCRATCH
set -u
kiv=$1 example=$2 format=$3 scratch_root=$4/$3
fixtures=$(cd "$(dirname "$0")" && pwd)

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
convert() {
    "$kiv" "$@" -o "$out" doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $*"; exit 1; }
}
check_clean() {  # file with the tool's messages, then patterns that must not occur
    local log=$1; shift
    for pat in "$@"; do
        if grep -n -E "$pat" "$log"; then echo "FAIL: '$pat' in $log ($name)"; exit 1; fi
    done
}
check_text() {  # file with the text the tool made from the document, marks of emphasis
    local text=$1 marks=${2:-} want
    # Line breaks, runs of blanks and the emphasis marks of the tool's layout do not count.
    tr -d "$marks" <"$text" | tr -s ' \n\t' '   ' >text.flat
    while IFS= read -r want; do
        grep -q -F -- "$want" text.flat || { echo "FAIL: '$want' missing from $text ($name)"; exit 1; }
    done < <(sed -n 's/^# tool-text: //p' doc.ki)
}

run_tool() {
    case $format in
    tex|pdf)
        need pdflatex
        out=doc.tex
        if [ "$format" = tex ]; then convert --tex; else convert --pdflatex; fi
        pdflatex -interaction=nonstopmode -halt-on-error doc.tex >tool.out 2>&1 ||
            { tail -30 tool.out; echo "FAIL: pdflatex ($name)"; exit 1; }
        check_clean doc.log '^! ' 'Missing character' 'Undefined control sequence'
        ;;
    info)
        need makeinfo
        out=doc.texi
        convert --info
        makeinfo --no-split -o doc.info doc.texi >tool.out 2>&1 ||
            { cat tool.out; echo "FAIL: makeinfo ($name)"; exit 1; }
        check_clean tool.out 'error' 'warning'
        check_text doc.info '*'
        ;;
    nroff)
        need groff
        out=doc.1
        convert --nroff
        groff -Tascii -P-bcu -man -ww doc.1 >doc.txt 2>tool.out ||
            { cat tool.out; echo "FAIL: groff ($name)"; exit 1; }
        check_clean tool.out 'warning' 'error'
        # A request that reached the page as text lost its effect.
        check_clean doc.txt '(^|[[:space:]])\\?&?\.(B|I|TP|br|SH)([[:space:]]|$)'
        check_text doc.txt
        ;;
    src)
        need gcc
        out=doc.c
        convert --c
        gcc -fsyntax-only -Wall -x c doc.c >tool.out 2>&1 ||
            { cat tool.out; echo "FAIL: gcc ($name)"; exit 1; }
        check_clean tool.out 'error'
        check_text doc.c
        ;;
    pas)
        need fpc
        out=doc.pas
        convert --pascal
        # The Pascal output is comments only: compile it as the body of a small unit.
        { echo "unit docunit;"; echo "interface"; cat doc.pas; echo "implementation"; echo "end."; } > docunit.pas
        fpc -Cn docunit.pas >tool.out 2>&1 || { cat tool.out; echo "FAIL: fpc ($name)"; exit 1; }
        check_clean tool.out 'Error' 'Fatal'
        check_text doc.pas
        ;;
    ps)
        need gs
        out=doc.ps
        convert --ps
        gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage doc.ps >tool.out 2>&1 ||
            { cat tool.out; echo "FAIL: ghostscript ($name)"; exit 1; }
        check_clean tool.out 'Error' 'undefined'
        gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=doc.txt doc.ps >>tool.out 2>&1 ||
            { cat tool.out; echo "FAIL: ghostscript text ($name)"; exit 1; }
        check_text doc.txt
        ;;
    *)
        echo "unknown format $format"; exit 2 ;;
    esac
}

for source in "$example" "$fixtures"/*.ki; do
    name=$(basename "$source" .ki)
    scratch=$scratch_root/$name
    rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
    cp "$source" doc.ki
    run_tool
    echo "ok $format $name"
done
