#!/usr/bin/env bash
# The example manual with --utf8 through the real programs that read UTF-8 nroff and Texinfo:
# groff (its input through preconv, as man reads pages) and makeinfo must finish cleanly and
# show the accented letters.
# Exits 77 (skipped) when a program is not on this machine.
#   utf8_tools.sh KIV EXAMPLE FORMAT SCRATCH      (FORMAT: nroff or info)
set -u
kiv=$1 example=$2 format=$3 scratch=$4/utf8_$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$example" doc.ki
want='Grüße aus Köln'

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
convert() {
    "$kiv" "$@" --utf8 doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $*"; exit 1; }
}
case $format in
nroff)
    need groff
    convert --nroff -o doc.1
    groff -k -man -Tutf8 -P-cbu -ww doc.1 >doc.txt 2>tool.out || { cat tool.out; echo "FAIL: groff"; exit 1; }
    ;;
info)
    need makeinfo
    convert --info -o doc.texi
    makeinfo --no-split -o doc.txt doc.texi >tool.out 2>&1 || { cat tool.out; echo "FAIL: makeinfo"; exit 1; }
    ;;
*) echo "unknown format $format"; exit 2 ;;
esac
if grep -n -i -E 'warning|error' tool.out; then echo "FAIL: $format tool messages"; exit 1; fi
tr -s ' \n' '  ' <doc.txt | grep -q -F "$want" || { echo "FAIL: '$want' missing from the $format page"; exit 1; }
echo "ok utf8 $format"
