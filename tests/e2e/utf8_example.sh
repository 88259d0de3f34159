#!/usr/bin/env bash
# Converts the example manual with and without --utf8 to every format that writes its
# characters as bytes. With --utf8 the output must be valid UTF-8 and hold the example's
# accented letters; turned back into code page 437 it must be the output without the option,
# byte for byte, so nothing but the character encoding changed. Without the option the
# letters stay the 8-bit bytes of code page 437.
#   utf8_example.sh KIV EXAMPLE SCRATCH
set -u
kiv=$1 example=$2 scratch=$3/utf8_example
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$example" doc.ki
command -v iconv >/dev/null || { echo "SKIP: iconv is not installed"; exit 77; }

fail=0
check() { [ "$1" = ok ] || { echo "FAIL: $2"; fail=1; }; }
# The text with line breaks and runs of blanks flattened (the plain formats justify lines).
flat() { tr -s ' \n' '  ' <"$1"; }
letters_utf8='Grüße aus Köln'
letters_437=$(printf 'Gr\x81\xe1e aus K\x94ln')

convert() {  # format option, output name, extra options
    "$kiv" "$1" ${3:-} -o "$2" doc.ki >kiv.out 2>&1 || { cat kiv.out; echo "FAIL: kiv $1 ${3:-}"; exit 1; }
}

for opt in --asc --man --stg --amg --pchelp --vision --drc --c --pascal; do
    name=${opt#--}
    convert "$opt" "$name.8bit"
    convert "$opt" "$name.utf8" --utf8
    iconv -f UTF-8 -t UTF-8 "$name.utf8" >/dev/null 2>&1
    check "$([ $? -eq 0 ] && echo ok)" "$opt --utf8 is not valid UTF-8"
    check "$(flat "$name.utf8" | grep -q -F "$letters_utf8" && echo ok)" "$opt --utf8 lacks '$letters_utf8'"
    check "$(flat "$name.8bit" | grep -q -F "$letters_437" && echo ok)" "$opt lacks the code page 437 letters"
    # The navigation arrows of Turbo Vision Help are control bytes to iconv: put them back first.
    sed -e 's/\xe2\x97\x84/\x11/g' -e 's/\xe2\x96\xba/\x10/g' -e 's/\xe2\x96\xb2/\x1e/g' "$name.utf8" |
        iconv -f UTF-8 -t CP437 >"$name.back" 2>/dev/null
    check "$(cmp -s "$name.back" "$name.8bit" && echo ok)" "$opt --utf8 differs from $opt in more than the encoding"
done

# nroff and info keep their letters with --utf8 instead of transcribing them.
for opt in --nroff --info; do
    name=${opt#--}
    convert "$opt" "$name.ascii"
    convert "$opt" "$name.utf8" --utf8
    iconv -f UTF-8 -t UTF-8 "$name.utf8" >/dev/null 2>&1
    check "$([ $? -eq 0 ] && echo ok)" "$opt --utf8 is not valid UTF-8"
    check "$(flat "$name.utf8" | grep -q -F "$letters_utf8" && echo ok)" "$opt --utf8 lacks '$letters_utf8'"
    check "$(flat "$name.ascii" | grep -q -F 'Gruesse aus Koeln' && echo ok)" "$opt lost its transcription"
    check "$(LC_ALL=C grep -q "$(printf '[\x80-\xff]')" "$name.ascii" || echo ok)" "$opt without --utf8 holds 8-bit bytes"
done
check "$(grep -q -x '@documentencoding UTF-8' info.utf8 && echo ok)" "info --utf8 does not declare UTF-8"
check "$(grep -q 'documentencoding' info.ascii || echo ok)" "info declares an encoding without --utf8"
exit $fail
