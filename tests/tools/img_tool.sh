#!/usr/bin/env bash
# Real programs read the pictures, project files and map files kiv writes:
#   chm    the HTML Help compiler builds the .hhp of a document with nodes, pictures, index
#          entries and a table of contents, and every page kiv wrote is in the .chm;
#   pdf    pdflatex places a PNG picture;
#   icons  every built-in picture kiv writes is a picture of the size kiv records;
#   maps   the C map file compiles with gcc and the Pascal one with fpc.
# Exits 77 (skipped) when a program of the part is not on this machine.
#   img_tool.sh KIV PART SCRATCH
set -u
kiv=$1 part=$2 scratch=$3/img-$2
fixtures=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
fail() { echo "FAIL: $*"; exit 1; }
run_kiv() { "$kiv" "$@" doc.ki >kiv.out 2>&1 || { cat kiv.out; fail "kiv $*"; }; }

# Bytes of a file as unsigned decimals: bytes FILE OFFSET COUNT
bytes() { od -An -tu1 -j "$2" -N "$3" "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
le16() { local b; read -r -a b <<<"$(bytes "$1" "$2" 2)"; echo $((b[0] + 256 * b[1])); }
be16() { local b; read -r -a b <<<"$(bytes "$1" "$2" 2)"; echo $((256 * b[0] + b[1])); }
le32() { local b; read -r -a b <<<"$(bytes "$1" "$2" 4)"; echo $((b[0] + 256 * b[1] + 65536 * b[2] + 16777216 * b[3])); }

case $part in
chm)
    need chmcmd
    need chmls
    # The picture of the pages: the logo kiv writes for HTML.
    mkdir logo && printf '!begin_document\n!kivlink\n!end_document\n' >logo/doc.ki
    (cd logo && run_kiv --html -o logo.html) || exit 1
    cp logo/kiv_mw.gif pic.gif || fail "no logo to use as a picture"
    cat >doc.ki <<'KI'
!language english
!docinfo [title] Picture book
!begin_document
!tableofcontents
!node Introduction
!index Start
The introduction shows a picture.
!image pic A picture
!subnode Details
!index Details
Some details.
!node Second chapter
!index Second
Text of the second chapter.
!kivlink
!end_document
KI
    run_kiv --htmlhelp -o book.html
    [ -f book.hhp ] || fail "no book.hhp"
    chmcmd --html-scan book.hhp >chm.out 2>&1 || { cat chm.out; fail "chmcmd"; }
    if grep -i -E 'error|not found|missing|does not exist' chm.out; then
        fail "chmcmd reported errors"
    fi
    [ -f book.chm ] || fail "no book.chm"
    chmls list book.chm >chm.list 2>&1 || chmls book.chm >chm.list 2>&1
    for page in *.html *.htm *.gif; do
        grep -q -F "/$page" chm.list || { cat chm.list; fail "$page is not in book.chm"; }
    done
    ;;
pdf)
    need pdflatex
    cp "$fixtures/red4x3.png" pic.png  # a PNG of 4 by 3 red pixels
    cat >doc.ki <<'KI'
!language english
!begin_document
Text before the picture.
!begin_center
!image pic A red picture
!end_center
!end_document
KI
    run_kiv --pdflatex -o doc.tex
    pdflatex -interaction=nonstopmode -halt-on-error doc.tex >tool.out 2>&1 ||
        { tail -30 tool.out; fail "pdflatex"; }
    grep -n -E '^! ' doc.log && fail "pdflatex errors"
    grep -q -E '<(\./)?pic\.png' doc.log || fail "pic.png was not placed"
    ;;
icons)
    # name kind width height, for the standard and the transparent set
    check() {
        local f=$1 sig=$2 w=$3 h=$4
        [ -f "$f" ] || fail "$f not written"
        case $sig in
        GIF*)
            [ "$(head -c 6 "$f")" = "$sig" ] || fail "$f is not $sig"
            [ "$(le16 "$f" 6)x$(le16 "$f" 8)" = "${w}x$h" ] || fail "$f is not $w by $h"
            [ "$(bytes "$f" $(($(stat -c %s "$f") - 1)) 1)" = 59 ] || fail "$f has no GIF trailer"
            ;;
        BMP)
            [ "$(head -c 2 "$f")" = BM ] || fail "$f is not a BMP"
            [ "$(le32 "$f" 2)" = "$(stat -c %s "$f")" ] || fail "$f has a wrong file size"
            [ "$(le32 "$f" 14) $(le32 "$f" 18)x$(le32 "$f" 22) $(le16 "$f" 28)" = "40 ${w}x$h 4" ] ||
                fail "$f is not a 4-bit BMP of $w by $h"
            [ $(($(le32 "$f" 10) + (w * 4 + 31) / 32 * 4 * h)) = "$(stat -c %s "$f")" ] ||
                fail "$f has not the pixel data of $w by $h"
            ;;
        IMG)
            [ "$(be16 "$f" 0) $(be16 "$f" 2) $(be16 "$f" 4) $(be16 "$f" 8)x$(be16 "$f" 10)" = "1 8 1 85x85" ] ||
                fail "$f has not the IMG header of the table"
            [ "$(be16 "$f" 12)x$(be16 "$f" 14)" = "${w}x$h" ] || fail "$f is not $w by $h"
            ;;
        esac
    }
    cat >doc.ki <<'KI'
!use_auto_toptocs [all]
!html_switch_language english http://example.org/en/
!begin_document
!kivlink
!toplink
!end_document
KI
    run_kiv --html -o out.html
    # The size the HTML writers record for the logo is the size of the file.
    grep -q 'src="kiv_mw.gif" alt="Made with KIV" border=0 width="88" height="31"' out.html ||
        fail "the logo's recorded size is not 88 by 31"
    for b in hm up lf rg; do check kiv_$b.gif GIF89a 24 24; done
    for b in nohm noup nolf norg; do check kiv_$b.gif GIF87a 24 24; done
    check kiv_eng.gif GIF87a 40 24
    check kiv_tp.gif GIF89a 24 24
    check kiv_mw.gif GIF87a 88 31
    check kiv_fo.gif GIF89a 16 13
    check kiv_fc.gif GIF89a 15 13
    check kiv_fs.gif GIF89a 20 13
    mkdir transparent && cp doc.ki transparent/ && cd transparent || exit 1
    sed -i '1i !html_transparent_buttons' doc.ki
    run_kiv --html -o out.html
    for b in hm up lf rg nohm noup nolf norg; do check kiv_$b.gif GIF89a 15 15; done
    check kiv_eng.gif GIF89a 18 12
    cd .. || exit 1
    run_kiv --win -o out.rtf
    check kiv_mw.bmp BMP 88 31
    check kiv_fo.bmp BMP 16 13
    check kiv_fc.bmp BMP 15 13
    run_kiv --stg -o out.stg
    check kiv_mw.img IMG 88 31
    check kiv_fo.img IMG 16 13
    check kiv_fc.img IMG 15 13
    ;;
maps)
    need gcc
    need fpc
    cat >doc.ki <<'KI'
!use_auto_helpids [win]
!begin_document
!node Introduction
!jumpid intro
!node Second chapter
!mapping 42
!end_document
KI
    run_kiv --win --map-pas -o help.rtf
    cat >map.c <<'C'
#include "help.hpc"
int main(void) { return intro == 0x1001 && Secondchapter == 42 ? 0 : 1; }
C
    gcc -std=c99 -Wall -Wextra -Werror -o map_c map.c >gcc.out 2>&1 || { cat gcc.out help.hpc; fail "gcc"; }
    ./map_c || fail "C map values"
    cat >map.pas <<'PAS'
program map;
{$I help.hpp}
begin
  if (intro <> $1001) or (Secondchapter <> 42) then halt(1);
end.
PAS
    fpc -vew map.pas >fpc.out 2>&1 || { cat fpc.out help.hpp; fail "fpc"; }
    ./map || fail "Pascal map values"
    ;;
*) fail "unknown part $part" ;;
esac
echo "OK: $part"
