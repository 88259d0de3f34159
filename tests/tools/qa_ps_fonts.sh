#!/usr/bin/env bash
# Renders a PostScript document of several nodes with Ghostscript's text device and checks the
# fonts: every heading is set in the heading font, and the text of every node in the text
# font, whichever node it belongs to.
#   qa_ps_fonts.sh KIV SCRATCH
set -u
kiv=$1 scratch=$2/qa_ps_fonts
command -v gs >/dev/null || { echo "gs missing"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cat >doc.ki <<'KI'
!begin_document
!node Alpha
Words of alpha.
!subnode Beta
Words of beta.
!node Gamma
Words of gamma.
!node Delta
Words of delta.
!end_document
KI
"$kiv" --ps -o doc.ps doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv"; exit 1; }
gs -q -dBATCH -dNOPAUSE -sDEVICE=txtwrite -dTextFormat=0 -sOutputFile=spans.xml doc.ps \
    >gs.out 2>&1 || { cat gs.out; echo "FAIL: gs"; exit 1; }
# One line per word as Ghostscript set it: its font, a blank, its text.
awk '/<span / { match($0, /font="[^"]*"/); font = substr($0, RSTART + 6, RLENGTH - 7); text = "" }
     /<char / { match($0, /c="[^"]*"/); text = text substr($0, RSTART + 3, RLENGTH - 4) }
     /<\/span>/ { print font " " text }' spans.xml >spans.txt
bad=0
for word in Alpha Beta Gamma Delta; do
    heading=$(grep -E " $word\$" spans.txt | cut -d' ' -f1 | sort -u)
    lower=$(echo "$word" | tr 'A-Z' 'a-z')
    text=$(grep -E " $lower\.\$" spans.txt | cut -d' ' -f1 | sort -u)
    [ -n "$heading" ] && [ -n "$text" ] || { echo "FAIL: $word not found"; cat spans.txt; exit 1; }
    echo "$word: heading $heading, text $text"
    [ -z "${first_heading:-}" ] && first_heading=$heading first_text=$text
    [ "$heading" = "$first_heading" ] || { echo "FAIL: heading $word in $heading"; bad=1; }
    [ "$text" = "$first_text" ] || { echo "FAIL: text of $word in $text"; bad=1; }
done
[ "$first_heading" != "$first_text" ] || { echo "FAIL: headings and text share a font"; bad=1; }
exit $bad
