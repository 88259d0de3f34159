#!/bin/sh
# Runs pdflatex twice on the manual (table of contents and references need the second run).
# Whether it went well is the doc.manual test's business, so a TeX problem does not stop the
# build.
pdflatex -interaction=nonstopmode "$1" >pdflatex1.out 2>&1
pdflatex -interaction=nonstopmode "$1" >pdflatex2.out 2>&1
exit 0
