#!/usr/bin/env bash
# Renders bold and italic text of the nroff output with groff and checks the page: a styled
# word at an item start stays on its bullet's line, styled spans in mid-sentence keep the
# blanks and punctuation around them, and the styles reach the page (as overstrike).
# Exits 77 (skipped) when groff is not on this machine.
#   nroff_styles.sh KIV SCRATCH
set -u
kiv=$1 scratch=$2/nroff_styles
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

cat >doc.ki <<'EOF'
!language english
!begin_document
!node Styles
Call (!B)kiv(!b) in the (!I)source(!i) folder and read the (!I)result(!i).
Both (!B)bold (!I)and italic(!i) words(!b) then plain.

!begin_itemize
!item (!B)make(!b), and run it
!end_itemize
!end_document
EOF

"$kiv" --nroff -o doc.1 doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv"; exit 1; }
# A wide page without hyphenation, so that every sentence stays on one line.
groff -man -Tutf8 -ww -P-c -rLL=200n -rHY=0 doc.1 >page.raw 2>tool.out ||
    { cat tool.out; echo "FAIL: groff"; exit 1; }
if [ -s tool.out ]; then cat tool.out; echo "FAIL: groff warnings"; exit 1; fi

# The page as read: overstruck characters once, runs of blanks as one.
sed 's/.\x08//g' page.raw | tr -s ' ' >page.txt
fail=0
want_line() {  # extended regular expression that one line of the page must match
    grep -q -E -- "$1" page.txt || { echo "FAIL: no line matches '$1'"; fail=1; }
}
want_raw() {  # bytes (printf form) that must occur in the raw page
    grep -q -F -- "$(printf "$1")" page.raw || { echo "FAIL: '$1' missing from the page"; fail=1; }
}
want_line '^ ?o make, and run it$'
want_line 'Call kiv in the source folder and read the result\.'
want_line 'Both bold and italic words then plain\.'
# Bold is overstruck, italic underlined; the text around a span is plain.
want_raw ' m\bma\bak\bke\be, and'
want_raw ' k\bki\biv\bv in'
want_raw ' _\bs_\bo_\bu_\br_\bc_\be folder'
want_raw '_\br_\be_\bs_\bu_\bl_\bt.'
want_raw 'b\bbo\bol\bld\bd _\ba_\bn_\bd _\bi_\bt_\ba_\bl_\bi_\bc w\bwo\bor\brd\bds\bs then'
if [ $fail -ne 0 ]; then cat doc.1; cat -v page.raw; exit 1; fi
echo "ok nroff styles"
