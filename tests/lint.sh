#!/bin/sh
# The lint step: every tracked source file checked by its language's
# formatter or linter.
#
#   tests/lint.sh            every file that git tracks (without git, every
#                            file but the build trees and dist/)
#   tests/lint.sh FILE...    only these files
#   tests/lint.sh --self-test
#                            checks the step itself: it must fail on a file
#                            of each kind that breaks its rules (written
#                            into $PLORN_LINT_DIR/self-test) and pass clean
#                            ones
#
# C and C++ (.c .cpp .h .hpp)    clang-format --dry-run -Werror (.clang-format)
# shell scripts (by shebang)     shellcheck
# Rust (.rs)                     rustfmt, edition 2021 (as rustc builds it)
# Go (.go)                       gofmt: any file it would change is a finding
# Python (.py, or by shebang)    pyflakes3
# JavaScript (.js .cjs .mjs)     ESLint (eslint.config.js), the npm package at
#                                the version below, installed once into
#                                $PLORN_LINT_DIR (default build-lint/)
# Other files are not checked.
#
# Prints each finding, then a summary. Exit status 0 when every file is
# clean, 1 when a file has a finding or (with CI set) a tool is missing;
# outside CI a missing tool is named and its files are skipped.
set -eu

eslint_version=9.39.5

# Files named on the command line are relative to where it was given.
caller=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lint_dir=${PLORN_LINT_DIR:-$root/build-lint}

if [ "${1:-}" = --self-test ]; then
    dir="$lint_dir/self-test"
    rm -rf "$dir"
    mkdir -p "$dir"
    printf 'int  main(void){return 0;}\n' >"$dir/misformatted.c"
    # shellcheck disable=SC2016 # $1 is the text of the script written
    printf '#!/bin/sh\necho $1\n' >"$dir/unquoted"
    printf 'fn main(){let x=1;}\n' >"$dir/misformatted.rs"
    printf 'package main\nfunc main(){}\n' >"$dir/misformatted.go"
    printf 'import os\n' >"$dir/unused.py"
    printf 'const unused = 1;\n' >"$dir/unused.js"
    printf 'int main(void) { return 0; }\n' >"$dir/clean.c"
    # shellcheck disable=SC2016 # as above
    printf '#!/bin/sh\necho "$1"\n' >"$dir/clean"
    status=0
    for file in "$dir"/*; do
        case $file in
        */clean*) want=0 ;;
        *) want=1 ;;
        esac
        got=0
        "$root/tests/lint.sh" "$file" >"$dir.log" 2>&1 || got=$?
        # A broken file must fail by its own finding, not by a tool missing.
        if [ "$want" -eq 1 ] &&
            ! grep -q "^lint: ${file#"$root"/} (" "$dir.log"; then
            got=0
        fi
        if [ "$got" -ne "$want" ]; then
            echo "lint self-test: ${file#"$root"/}: exit $got, not $want"
            cat "$dir.log"
            status=1
        fi
    done
    if [ "$status" -eq 0 ]; then
        echo "lint self-test: each broken file fails, the clean ones pass"
    fi
    exit "$status"
fi

list=$(mktemp)
out=$(mktemp)
trap 'rm -f "$list" "$out"' EXIT
if [ "$#" -eq 0 ]; then
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
        git ls-files >"$list"
    else
        # A tree without git, such as the unpacked source tarball: every
        # file but the build trees, dist/ and the lint step's own folder.
        find . \( -path ./.git -o -path './build*' -o -path ./dist \
            -o -path "./${lint_dir#"$root"/}" \) -prune -o -type f -print |
            sed 's|^\./||' | LC_ALL=C sort >"$list"
    fi
else
    for file in "$@"; do
        case $file in
        /*) printf '%s\n' "$file" ;;
        *) printf '%s\n' "$caller/$file" ;;
        esac
    done >"$list"
fi

checked=0
failed=""
skipped=""

# note_missing TOOL PACKAGE
note_missing() {
    case " $skipped " in
    *" $1 "*) return ;;
    esac
    skipped="$skipped $1"
    echo "lint: $1 is missing (install $2); its files are not checked" >&2
}

# pick TOOL...: prints the first of the commands that exists.
pick() {
    for tool in "$@"; do
        if command -v "$tool" >/dev/null 2>&1; then
            command -v "$tool"
            return 0
        fi
    done
    return 1
}

clang_format=$(pick clang-format-14 clang-format || true)
shellcheck=$(pick shellcheck || true)
# Debian's rustfmt, the one tests/packages.txt installs, before any other.
rustfmt=$(pick /usr/bin/rustfmt rustfmt || true)
gofmt=$(pick gofmt /usr/lib/go/bin/gofmt || true)
pyflakes=$(pick pyflakes3 pyflakes || true)
eslint=""
eslint_tried=""

# ESLint from the npm registry, installed into the lint directory the first
# time and reused after that, so that later runs need no network.
find_eslint() {
    eslint_tried=yes
    modules="$lint_dir/eslint/node_modules"
    if ! grep -qs "\"version\": \"$eslint_version\"" \
        "$modules/eslint/package.json"; then
        command -v npm >/dev/null 2>&1 || return 0
        echo "lint: installing eslint@$eslint_version into $lint_dir/eslint"
        mkdir -p "$lint_dir"
        npm install --prefix "$lint_dir/eslint" --cache "$lint_dir/npm-cache" \
            --prefer-offline --no-save --no-audit --no-fund --loglevel=error \
            "eslint@$eslint_version" >&2 || return 0
    fi
    if [ -x "$modules/.bin/eslint" ]; then
        eslint="$modules/.bin/eslint"
        # eslint.config.js takes ESLint's recommended rules from @eslint/js,
        # which comes with ESLint.
        NODE_PATH="$modules"
        export NODE_PATH
    fi
}

# kind FILE: which check a file gets, from its name or its first line.
kind() {
    case $1 in
    *.c | *.cpp | *.h | *.hpp) echo c ;;
    *.rs) echo rust ;;
    *.go) echo go ;;
    *.py) echo python ;;
    *.js | *.cjs | *.mjs) echo javascript ;;
    *.sh) echo shell ;;
    *)
        first=$(head -n 1 "$1" 2>/dev/null | tr -d '\000' || true)
        case $first in
        '#!'*/sh | '#!'*/sh' '* | '#!'*/bash | '#!'*/bash' '* | \
            '#!'*/dash | '#!'*[/\ ]env\ sh | '#!'*[/\ ]env\ bash)
            echo shell
            ;;
        '#!'*python*) echo python ;;
        *) echo none ;;
        esac
        ;;
    esac
}

# check KIND FILE: runs the check, its findings into $out; fails on one.
check() {
    case $1 in
    c) "$clang_format" --dry-run -Werror "$2" >"$out" 2>&1 ;;
    shell) "$shellcheck" "$2" >"$out" 2>&1 ;;
    rust)
        # From standard input, so that rustfmt does not also check the
        # files a module declaration names; it exits 0 even when the
        # text would change, so any difference is the finding.
        { "$rustfmt" --edition 2021 <"$2" 2>&1 || echo "rustfmt failed"; } |
            diff -u --label "$2" --label "$2 (rustfmt)" "$2" - >"$out"
        ;;
    go)
        "$gofmt" -d "$2" >"$out" 2>&1 || echo "gofmt failed" >>"$out"
        [ ! -s "$out" ]
        ;;
    python) "$pyflakes" "$2" >"$out" 2>&1 ;;
    javascript) "$eslint" --max-warnings 0 "$2" >"$out" 2>&1 ;;
    esac
}

while IFS= read -r path; do
    if [ ! -f "$path" ]; then
        # git still lists a file deleted but not yet committed; a name
        # given on the command line must exist.
        if [ "$#" -gt 0 ]; then
            echo "lint: no such file: $path"
            failed="$failed $path"
        fi
        continue
    fi
    kind=$(kind "$path")
    case $kind in
    none) continue ;;
    c) tool=$clang_format label=clang-format package=clang-format-14 ;;
    shell) tool=$shellcheck label=shellcheck package=shellcheck ;;
    rust) tool=$rustfmt label=rustfmt package=rustfmt ;;
    go) tool=$gofmt label=gofmt package=golang-go ;;
    python) tool=$pyflakes label=pyflakes package=pyflakes3 ;;
    javascript)
        [ -n "$eslint_tried" ] || find_eslint
        tool=$eslint label=eslint
        package="npm, to install eslint@$eslint_version"
        ;;
    esac
    if [ -z "$tool" ]; then
        note_missing "$label" "$package"
        continue
    fi
    name=${path#"$root"/}
    checked=$((checked + 1))
    if ! check "$kind" "$name"; then
        echo "lint: $name ($kind):"
        cat "$out"
        failed="$failed $name"
    fi
done <"$list"

echo "lint: $checked files checked"
status=0
if [ -n "$failed" ]; then
    echo "lint: findings in:$failed"
    status=1
fi
if [ -n "$skipped" ]; then
    echo "lint: not checked, tool missing:$skipped"
    [ -z "${CI:-}" ] || status=1
fi
exit "$status"
