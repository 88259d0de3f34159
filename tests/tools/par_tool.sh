#!/usr/bin/env bash
# Converts a document with explicit links to HTML and HTML Help and checks that every local
# href of the pages written resolves: the file exists and, with "#name", the page holds that
# anchor. Addresses with a scheme (http:, https:, mailto:, ftp:) are not followed. Also checks
# that each page's tags and attribute quotes are closed, so that a link cannot swallow text.
#   par_tool.sh KIV DOCUMENT SCRATCH
set -u
kiv=$1 source=$2 scratch=$3/par_links

check_pages() {  # the option of the format
    rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
    cp "$source" doc.ki
    "$kiv" "$1" -o doc.html doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $1"; exit 1; }
    local page href file anchor bad=0
    for page in *.html; do
        # An odd number of double quotes inside a tag leaves an attribute open.
        if tr '\n' ' ' <"$page" | grep -o '<[^<>]*>' | grep -v '^<!--' | grep -E '^<[^"]*("[^"]*"[^"]*)*"[^"]*>$' >/dev/null; then
            echo "FAIL: $page ($1) has a tag with an open attribute"; bad=1
        fi
        while IFS= read -r href; do
            case $href in
            *:*) continue ;;
            esac
            file=${href%%#*} anchor=
            [ "$file" != "$href" ] && anchor=${href#*#}
            [ -n "$file" ] || file=$page
            if [ ! -f "$file" ]; then
                echo "FAIL: $page ($1): href \"$href\" names a missing file"; bad=1; continue
            fi
            if [ -n "$anchor" ] && ! grep -q -E "(name|id)=\"$anchor\"" "$file"; then
                echo "FAIL: $page ($1): href \"$href\" names a missing anchor"; bad=1
            fi
        done < <(grep -o 'href="[^"]*"' "$page" | sed 's/^href="//; s/"$//')
    done
    [ "$bad" = 0 ] || exit 1
    echo "ok $1"
}

check_pages --html
check_pages --htmlhelp
