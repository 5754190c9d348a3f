#!/bin/sh
# Runs every test: the native build, the Windows build under Wine, the
# sanitizer builds, 64-bit ARM under qemu, the fuzz target and the
# benchmark's limits.
#
#   tests/run-all.sh            every stage below, in this order
#   tests/run-all.sh STAGE...   only these: default mutants windows asan
#                               tsan aarch64 fuzz bench, or quick (the
#                               native library, sorting and console tests
#                               alone)
# Debian packages the tests need and the machine lacks are installed first
# when this runs as root or sudo can install them; otherwise they are named.
set -eu
cd "$(dirname "$0")/.."

stages="default mutants windows asan tsan aarch64 fuzz bench"
for name in "$@"; do
    case " $stages quick " in
    *" $name "*) ;;
    *)
        echo "run-all: unknown stage '$name' (the stages: $stages quick)" >&2
        exit 2
        ;;
    esac
done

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

# stage NAME: runs one stage.
stage() {
    case $1 in
    default | windows | quick) cmake --workflow --preset "$1" ;;
    # Mutation testing of the lines of src/plorn.cpp that the checked-out
    # commit changed against its first parent (for a merge, the branch
    # merged into), or against PLORN_MUTANTS_SINCE (tests/README.md).
    mutants)
        since=${PLORN_MUTANTS_SINCE:-HEAD^1}
        if git rev-parse -q --verify "$since^{commit}" >/dev/null 2>&1; then
            python3 tests/mutants.py --since "$since" --jobs "$jobs" \
                --accept tests/equivalent-mutants.txt
        else
            echo "run-all: no $since in git: no mutation testing"
        fi
        ;;
    # The native suite under AddressSanitizer and UndefinedBehaviorSanitizer,
    # the threads test under ThreadSanitizer.
    asan | tsan) cmake --workflow --preset "$1" ;;
    # 64-bit ARM Linux, cross-built and run under qemu-user. (The default
    # workflow also drives the library built against musl.)
    aarch64) cmake --workflow --preset aarch64 ;;
    fuzz) (cd fuzz && cmake --workflow --preset fuzz) ;;
    bench) bench/run --quick --instructions --windows ;; # bench/README.md's limits
    esac
}

if [ $# -eq 0 ]; then
    # shellcheck disable=SC2086 # one word per stage
    set -- $stages
fi
for name in "$@"; do
    stage "$name"
done
