#!/bin/sh
# Runs every test: the native build, the Windows build under Wine, the
# sanitizer builds, 64-bit ARM under qemu and the fuzz target.
# Debian packages the tests need and the machine lacks are installed first
# when this runs as root or sudo can install them; otherwise they are named.
set -eu
cd "$(dirname "$0")/.."

packages=$(tests/packages.sh)

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null |
        grep -q '^install ok installed$'; then
        missing="$missing $package"
    fi
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        as_root="sudo"
    else
        echo "run-all: install these Debian packages first:$missing" >&2
        exit 1
    fi
    echo "run-all: installing$missing"
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    # shellcheck disable=SC2086 # one word per package
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
fi

# The presets fix no job count: the build and the tests run as many at once
# as the machine has processors, unless these say otherwise.
jobs=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$jobs}"

cmake --workflow --preset default
# Mutation testing of the lines of src/plorn.cpp that the checked-out
# commit changed against its first parent (for a merge, the branch merged
# into), or against PLORN_MUTANTS_SINCE (tests/README.md).
since=${PLORN_MUTANTS_SINCE:-HEAD^1}
if git rev-parse -q --verify "$since^{commit}" >/dev/null 2>&1; then
    tests/mutants.py --since "$since" --jobs "$jobs" \
        --accept tests/equivalent-mutants.txt
else
    echo "run-all: no $since in git: no mutation testing"
fi
cmake --workflow --preset windows
# The native suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threads test under ThreadSanitizer, then a bounded fuzz run.
cmake --workflow --preset asan
cmake --workflow --preset tsan
# 64-bit ARM Linux, cross-built and run under qemu-user. (The default
# workflow also drives the library built against musl.)
cmake --workflow --preset aarch64
(cd fuzz && cmake --workflow --preset fuzz)
bench/run --quick --instructions --windows # the limits of bench/README.md
