#!/bin/sh
# The source tarball's own tests, run where no git repository is: the lint
# step, then the fast subset of the README's test command.
#
#   from_tarball.sh TARBALL WORKDIR
set -eu
tarball=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
tar -xzf "$tarball" -C "$work"
# Git looks no further up than the folder of the unpacked tree, though the
# build tree that holds it may be inside a repository.
GIT_CEILING_DIRECTORIES=$(cd "$work" && pwd)
export GIT_CEILING_DIRECTORIES
cd "$work"/libplorn-*/
if [ -e .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
    echo "from_tarball: $(pwd) is inside a git repository" >&2
    exit 1
fi
tests/lint.sh </dev/null
tests/run-all.sh quick </dev/null
