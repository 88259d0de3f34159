#!/usr/bin/env bash
# kiv's own manual as a real-world test: converted to nroff, HTML and PDFLaTeX with no error in
# any log; the man page renders with no groff warning; pdflatex runs it with no error and no
# undefined reference; every local link of the HTML pages resolves, their tags balance and
# every page passes tidy with no error.
# Usage: manual.sh KIV doc/kiv.ki HTML_CHECKER SCRATCH
set -uo pipefail
kiv=$1 src=$2 checker=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch/man" "$scratch/html" "$scratch/pdf" || exit 1
fail=0

# The pages and the PDF name their pictures beside them, and kiv reads their sizes from there.
for d in html pdf; do cp -r "$(dirname "$src")/images" "$scratch/$d/"; done

convert() {  # format, output
    (cd "$(dirname "$2")" && "$kiv" --quiet "$1" -o "$(basename "$2")" "$src")
    local log
    log=$(ls "$(dirname "$2")"/*.kl? 2>/dev/null | head -1)
    if [ -z "$log" ]; then echo "no log for $1"; fail=1; return; fi
    if grep -E '^(Error|Fatal error): ' "$log"; then echo "errors converting with $1"; fail=1; fi
}

convert --nroff "$scratch/man/kiv.1"
convert --html "$scratch/html/index.html"
convert --pdflatex "$scratch/pdf/kiv.tex"

if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$scratch/man/kiv.1" 2>&1)
    if [ -n "$warnings" ]; then echo "groff warnings:"; echo "$warnings"; fail=1; fi
fi
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$scratch/man/kiv.1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then echo "man -l warnings:"; echo "$warnings"; fail=1; fi
fi

if command -v pdflatex >/dev/null; then
    (cd "$scratch/pdf" && for i in 1 2; do
        pdflatex -interaction=nonstopmode -halt-on-error kiv.tex >run$i.out 2>&1 || exit 1
    done) || { echo "pdflatex failed:"; grep -A3 '^!' "$scratch/pdf/kiv.log" | head -20; fail=1; }
    if grep -E 'undefined|multiply defined' "$scratch/pdf/kiv.log"; then fail=1; fi
fi

(cd "$scratch/html" && "$checker" .) || { echo "HTML links or tags broken"; fail=1; }
if command -v tidy >/dev/null; then
    for page in "$scratch"/html/*.htm*; do
        tidy -e -q "$page" >"$scratch/tidy.out" 2>&1
        if [ $? -ge 2 ]; then echo "tidy: $page"; cat "$scratch/tidy.out"; fail=1; fi
    done
fi
exit $fail
