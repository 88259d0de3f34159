#!/usr/bin/env bash
# The front matter with the real programs: pdflatex + makeindex + pdflatex build the index of
# front.ki with no error and no rejected entry; makeinfo takes the @cindex entries and the Info
# index menu of the converter's own index with no warning; groff takes the nroff output, whose
# ".TH" line comes from !docinfo, with no warning.
# Exits 77 (skipped) when a program is missing.
#   front_tool.sh KIV SCRATCH
set -u
kiv=$1 scratch=$2/front
fixture=$(cd "$(dirname "$0")" && pwd)/front.ki

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
fail() { echo "FAIL: $*"; exit 1; }
convert() {  # output name, then the options
    local out=$1; shift
    "$kiv" "$@" -o "$out" doc.ki >kiv.out 2>&1 || { cat kiv.out; fail "kiv $*"; }
}
need pdflatex; need makeindex; need makeinfo; need groff

rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$fixture" doc.ki

# LaTeX: the index is built from the \index entries.
convert doc.tex --pdflatex
pdfinfo='\pdfinfo{/Title (The Front Sampler) /Author (The kiv developers) /Subject (kiv)}'
grep -q -x -F "$pdfinfo" doc.tex || fail "\\pdfinfo not filled from !docinfo"
for run in 1 2; do
    pdflatex -interaction=nonstopmode -halt-on-error doc.tex >pdflatex.out 2>&1 ||
        { tail -30 pdflatex.out; fail "pdflatex run $run"; }
    if [ $run = 1 ]; then
        makeindex doc.idx >makeindex.out 2>&1 || { cat makeindex.out doc.ilg; fail "makeindex"; }
        grep -q 'entries accepted, 0 rejected' doc.ilg ||
            { cat doc.ilg; fail "makeindex rejected entries"; }
        grep -q '(.*, 0 warnings)' doc.ilg || { cat doc.ilg; fail "makeindex warnings"; }
    fi
done
grep -n -E '^! |Undefined control sequence' doc.log && fail "pdflatex errors"
for want in '\item Apple' '\subitem Red' '\subsubitem Dark' '\subitem Orange' \
            'off! at home@work'; do
    grep -q -F -- "$want" doc.ind || { cat doc.ind; fail "'$want' missing from the index"; }
done

# Texinfo with the converter's own index: @cindex lines and the Info index menu.
convert doc.texi -D kivindex --info
grep -q '^@cindex Apple, Red, Dark$' doc.texi || fail "@cindex with three keys missing"
grep -q '^\* Carrot, Orange  *:Vegetables\.$' doc.texi || fail "Info index menu line missing"
makeinfo --no-split -o doc.info doc.texi >makeinfo.out 2>&1 ||
    { cat makeinfo.out; fail "makeinfo"; }
# Without a table of contents no menu of the Top node names the index node, so makeinfo calls
# it unreferenced; that warning is about the document's structure, not about the index.
grep -v "node \`Index' unreferenced" makeinfo.out >makeinfo.rest
grep -n -E 'warning|error' makeinfo.rest && fail "makeinfo messages"
grep -q '^\* Carrot, Orange  *:Vegetables\.$' doc.info || fail "index menu missing from doc.info"

# nroff: the .TH line from !docinfo and the free headings.
convert doc.1 --nroff
grep -q '^\.TH kiv 1 "1 May 2024" "The kiv developers"$' doc.1 ||
    { head -3 doc.1; fail ".TH line"; }
grep -q '^\.SH RESULTS OF THE RUN$' doc.1 || fail "free heading missing from the nroff output"
groff -Tascii -P-bcu -man -ww doc.1 >doc.txt 2>groff.out || { cat groff.out; fail "groff"; }
grep -n -E 'warning|error' groff.out && fail "groff messages"
grep -q 'RESULTS OF THE RUN' doc.txt || fail "free heading missing from the groff page"
echo "ok front"
