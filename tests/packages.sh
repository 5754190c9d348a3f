#!/bin/sh
# Prints the Debian packages from tests/packages.txt that this machine
# needs, one per line: a package listed with a command is left out when
# that command is already on PATH.
set -eu
sed -e 's/#.*//' "$(dirname "$0")/packages.txt" |
    while read -r package command; do
        [ -n "$package" ] || continue
        if [ -n "${command:-}" ] && command -v "$command" >/dev/null 2>&1; then
            continue
        fi
        echo "$package"
    done
