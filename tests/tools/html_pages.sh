#!/usr/bin/env bash
# The HTML pages of a multi-node document, written in every layout, read as a reader's tools
# read them:
#   links    every local href and src points at a page and anchor that exist, and every
#            page's paired tags balance (kiv_html_check), with and without merging, in both
#            layouts, with text buttons and for HTML Help;
#   tidy     every page passes "tidy -e -q" without errors (exit status below 2);
#   browser  headless Chromium renders the main page and a node page with the titles and the
#            table of contents, accented letters intact;
#   chm      chmcmd compiles the HTML Help project (.hhp) kiv writes, with its pages and
#            contents file (.hhc).
# Exits 77 (skipped) when the program of the check is not installed.
#   html_pages.sh KIV CHECKER MODE SCRATCH
set -u
kiv=$1 checker=$2 mode=$3 scratch_root=$4/html-$3
fixture=$(cd "$(dirname "$0")" && pwd)/html/pages.ki

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }

# Each variant: a name, the format option and the preamble lines put before the fixture.
variants=(
    "plain|--html|"
    "merge_subnodes|--html|!html_merge_subnodes"
    "merge_subsubnodes|--html|!html_merge_subsubnodes"
    "merge_nodes|--html|!html_merge_nodes"
    "frames|--html|!html_frames_layout"
    "frames_merged|--html|!html_frames_layout\n!html_merge_nodes"
    "modern|--html|!html_modern_layout"
    "text_buttons|--html|!no_images [html]\n!html_name_prefix p_"
    "help|--htmlhelp|"
)

convert() {  # name option preamble
    local dir=$scratch_root/$1
    rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
    { printf '%b\n' "$3"; cat "$fixture"; } > doc.ki
    "$kiv" "$2" -o out.htm doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $2 ($1)"; exit 1; }
}

case $mode in
links)
    for v in "${variants[@]}"; do
        IFS='|' read -r name option preamble <<<"$v"
        convert "$name" "$option" "$preamble"
        "$checker" . || { echo "FAIL: links or tags ($name)"; exit 1; }
        echo "ok links $name"
    done
    ;;
tidy)
    need tidy
    for v in "${variants[@]}"; do
        IFS='|' read -r name option preamble <<<"$v"
        convert "$name" "$option" "$preamble"
        for page in *.htm; do
            tidy -e -q "$page" >/dev/null 2>tidy.out
            if [ $? -ge 2 ]; then cat tidy.out; echo "FAIL: tidy $page ($name)"; exit 1; fi
        done
        echo "ok tidy $name"
    done
    ;;
browser)
    browser=$(command -v chromium || command -v chromium-browser || true)
    [ -n "$browser" ] || { echo "SKIP: chromium is not installed"; exit 77; }
    convert plain --html ""
    render() {  # page, then the texts that must be in the rendered page's text
        local page=$1; shift
        timeout 120 "$browser" --headless --no-sandbox --disable-gpu --dump-dom \
            "file://$PWD/$page" >dom.html 2>browser.err ||
            { tail -5 browser.err; echo "FAIL: chromium $page"; exit 1; }
        # The text a reader sees: tags dropped, runs of white space made one blank.
        sed -e 's/<[^>]*>//g' dom.html | tr -s ' \n\t' '   ' >dom.txt
        for want in "$@"; do
            grep -q -F -- "$want" dom.txt || { echo "FAIL: '$want' not rendered in $page"; exit 1; }
        done
    }
    render out.htm 'Contents' '1 Über uns' '1.1 Größe' '1.1.1 Très petit' '2 Café' 'Appendix' \
        'A.1 Mehr Ö'
    render 01.htm 'Über uns' '1 Über uns' '1.2 Zweiter Abschnitt'
    echo "ok browser"
    ;;
chm)
    need chmcmd
    convert help --htmlhelp ""
    [ -f out.hhc ] || { echo "FAIL: no out.hhc"; exit 1; }
    if [ ! -f out.hhp ]; then
        { printf '[OPTIONS]\nCompiled file=out.chm\nContents file=out.hhc\n'
          printf 'Default topic=out.htm\nTitle=Pages\n\n[FILES]\n'; ls *.htm; } > out.hhp
    fi
    chmcmd out.hhp >chmcmd.out 2>&1 || { cat chmcmd.out; echo "FAIL: chmcmd"; exit 1; }
    # The project names only the main page and the compiler follows its links; a page it
    # reaches both through the contents file and through a link it scans twice and reports
    # its anchors as duplicates, though each page holds each anchor once (the link checker
    # checks that). Anything else it reports is a fault.
    if grep -v "Duplicate anchor definitions with NAME .* found while scanning" chmcmd.out |
        grep -i -E "error|warning"; then
        echo "FAIL: chmcmd messages"; exit 1
    fi
    [ -s out.chm ] || { echo "FAIL: no out.chm"; exit 1; }
    echo "ok chm"
    ;;
*)
    echo "unknown mode $mode"; exit 2 ;;
esac
