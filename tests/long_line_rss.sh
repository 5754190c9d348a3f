#!/bin/sh
# Peak resident size of the test host for one line of 10^8 bytes (no
# newline) of digits, blanks, letters or CRs, for each reading operation,
# natively and, given the Windows build, under Wine. Not part of the suite
# (each input is 100 MB); its figures are those of the manual's CAVEATS.
#
#   tests/long_line_rss.sh BUILD-DIR [WINDOWS-BUILD-DIR]
#
# Prints one line per runtime and input: the peak in KiB for each call.
set -eu
build=$1
windows=${2:-}
bytes=${PLORN_LINE_BYTES:-100000000}
calls="getInt getFloat getChar getStringV1 getStringV2:100 getArrayOfInts:1
getExpressionV1 getExpressionV2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line() { # KIND: the bytes of one line of that kind
    case $1 in
    digits) byte=7 ;;
    blanks) byte=' ' ;;
    letters) byte=x ;;
    crs) byte=$(printf '\r') ;;
    esac
    head -c "$bytes" /dev/zero | tr '\0' "$byte"
}

peak() { # HOST MODULE CALL [LAUNCHER]: the peak resident size in KiB
    # shellcheck disable=SC2086 # the launcher is a word list
    line "$kind" | /usr/bin/time -f %M -o "$work/peak" ${4:-} "$1" "$2" "$3" \
        >/dev/null 2>&1 || true
    tail -n 1 "$work/peak"
}

printf '%-8s %-8s' runtime input
for call in $calls; do printf ' %s' "${call%%:*}"; done
printf '\n'
for kind in digits blanks letters crs; do
    printf '%-8s %-8s' native "$kind"
    for call in $calls; do
        printf ' %s' "$(peak "$build/plorn_host" "$build/libplorn.so" "$call")"
    done
    printf '\n'
    if [ -n "$windows" ]; then
        printf '%-8s %-8s' wine "$kind"
        for call in $calls; do
            printf ' %s' "$(peak "$windows/plorn_host.exe" \
                "$windows/libplorn.dll" "$call" wine)"
        done
        printf '\n'
    fi
done
