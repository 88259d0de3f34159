#!/usr/bin/env bash
# `cmake --install` puts kiv, its man page and the HTML manual in place, and `cpack -G DEB`
# makes a package holding the same files. Usage: install.sh BUILD_DIR SCRATCH
set -uo pipefail
build=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail=0
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || { echo "install failed"; exit 1; }
for f in bin/kiv share/man/man1/kiv.1 share/doc/kiv/html/index.html; do
    [ -s "$scratch/prefix/$f" ] || { echo "not installed: $f"; fail=1; }
done
"$scratch/prefix/bin/kiv" --version | grep -q Release || { echo "installed kiv does not run"; fail=1; }
if command -v dpkg-deb >/dev/null; then
    (cd "$build" && cpack -G DEB -B "$scratch/pkg" >/dev/null) || { echo "cpack failed"; exit 1; }
    deb=$(ls "$scratch"/pkg/*.deb | head -1)
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/kiv ./usr/share/man/man1/kiv.1 ./usr/share/doc/kiv/html/index.html; do
        grep -q " $f\$" <<<"$contents" || { echo "not in the package: $f"; fail=1; }
    done
fi
exit $fail
