# What every bindings/*/session script shares; sourced, not run:
#
#   . "$(dirname "$0")/../session.sh"
#   session_start NAME "MODE..." "$@"
#
# session_start checks the arguments, MODE LIBRARY BUILD_DIR, against the
# modes the script knows (build, run, build-windows, run-windows), and sets
# mode, library, build (BUILD_DIR, made and absolute), here (the script's
# folder) and root (the source tree). NAME starts its messages. Its own
# variables all start with session_, so that they never overwrite a
# script's.
# shellcheck shell=sh

session_start() {
    session_name=$1
    session_modes=$2
    shift 2
    if [ $# -ne 3 ]; then
        echo "usage: session $(echo "$session_modes" | tr ' ' '|') LIBRARY BUILD_DIR" >&2
        exit 2
    fi
    mode=$1
    library=$2
    case " $session_modes " in
    *" $mode "*) ;;
    *)
        echo "$session_name: unknown mode '$mode' ($session_modes)" >&2
        exit 2
        ;;
    esac
    mkdir -p "$3"
    build=$(cd "$3" && pwd)
    here=$(cd "$(dirname "$0")" && pwd)
    # shellcheck disable=SC2034 # for the scripts that source this file
    root=$(cd "$here/../.." && pwd)
}

# session_need TOOL PACKAGE [TOOL PACKAGE]...: exit 77, naming every TOOL
# missing and its Debian package. A TOOL starting with / is a file.
session_need() {
    session_missing=""
    while [ $# -ge 2 ]; do
        if [ "${1#/}" != "$1" ]; then
            [ -e "$1" ] || session_missing="$session_missing $1 (Debian package $2)"
        elif ! command -v "$1" >/dev/null 2>&1; then
            session_missing="$session_missing $1 (Debian package $2)"
        fi
        shift 2
    done
    if [ -n "$session_missing" ]; then
        echo "$session_name: missing:$session_missing" >&2
        exit 77
    fi
}

# session_need_working WHAT PACKAGE COMMAND...: exit 77 saying that WHAT
# is missing, and its Debian package, when COMMAND fails (its output is
# dropped); for an interpreter with the module it needs.
session_need_working() {
    session_what=$1
    session_package=$2
    shift 2
    if ! "$@" >/dev/null 2>&1; then
        echo "$session_name: $session_what is missing (Debian package $session_package)" >&2
        exit 77
    fi
}

# session_stale TARGET SOURCE...: TARGET is missing, or older than a
# SOURCE (a file or a folder's files) or than the session script itself.
session_stale() {
    session_target=$1
    shift
    [ -f "$session_target" ] || return 0
    for session_input in "$@" "$0"; do
        [ -n "$(find "$session_input" -newer "$session_target" 2>/dev/null)" ] &&
            return 0
    done
    return 1
}

# session_built_for TARGET: TARGET was built against this library (it
# records the library's path in TARGET.library); session_record TARGET.
session_built_for() {
    [ -f "$1.library" ] && [ "$(cat "$1.library")" = "$library" ]
}
session_record() {
    echo "$library" >"$1.library"
}

# session_compile COMMAND...: runs it with its output in BUILD_DIR/build.log,
# shown on standard error with exit status 1 when it fails.
session_compile() {
    if ! "$@" >"$build/build.log" 2>&1; then
        cat "$build/build.log" >&2
        echo "$session_name: compiling failed" >&2
        exit 1
    fi
}

# session_library_folder: LIBRARY's folder, absolute.
session_library_folder() {
    (cd "$(dirname "$library")" && pwd)
}

# session_exec_linked PROGRAM ARGUMENT...: replaces the script with a
# PROGRAM linked with LIBRARY, LIBRARY's folder first on the dynamic
# linker's search path (LD_LIBRARY_PATH).
session_exec_linked() {
    LD_LIBRARY_PATH=$(session_library_folder)${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
    export LD_LIBRARY_PATH
    exec "$@"
}

# session_windows_path PATH: an absolute path as a Windows program under
# Wine sees it (the host's root directory is drive Z:).
session_windows_path() {
    # shellcheck disable=SC1003 # tr reads '\\' as one backslash
    printf 'Z:%s' "$1" | tr / '\\'
}

# session_wine PROGRAM ARGUMENT...: replaces the script with PROGRAM under
# Wine, with Wine quiet and its prefix in BUILD_DIR unless WINEPREFIX is set.
session_wine() {
    session_wine_program=/usr/lib/wine/wine64
    session_need "$session_wine_program" wine64
    WINEDEBUG=${WINEDEBUG:--all}
    WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
    export WINEDEBUG WINEPREFIX
    exec "$session_wine_program" "$@"
}

# session_wine_linked PROGRAM ARGUMENT...: session_wine for a PROGRAM
# linked with LIBRARY, a DLL that Wine finds on its PATH (WINEPATH).
session_wine_linked() {
    WINEPATH=$(session_windows_path "$(session_library_folder)")
    export WINEPATH
    session_wine "$@"
}
