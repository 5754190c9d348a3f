#!/usr/bin/env python3
"""Takes the runnable examples out of a Markdown file, so that a test can
build and run each one as its reader would.

An example is a fenced code block right after a line

    <!-- example NAME -->

and the input it is run on and the output it must print are the fenced
blocks after the lines <!-- input NAME --> and <!-- output NAME --> (either
may be left out: no input, output not checked). Only blank lines may stand
between such a line and its block.

    tests/examples.py FILE.md OUTDIR   writes OUTDIR/NAME.LANG (the fence's
                                       info word, e.g. NAME.c, NAME.python),
                                       OUTDIR/NAME.input and NAME.output
    tests/examples.py --list FILE.md   prints "NAME LANG" per example

It fails when a marker has no block after it, a name is used twice for the
same role, or an input or output names no example.
"""

import re
import sys
from pathlib import Path

MARKER = re.compile(r"<!--\s*(example|input|output)\s+([\w.-]+)\s*-->\s*$")
FENCE = re.compile(r"^(`{3,}|~{3,})\s*([\w+#-]*)")


def blocks(path):
    """{name: {role: (info word, text)}} for every marked block."""
    lines = Path(path).read_text().splitlines(keepends=True)
    found = {}
    i = 0
    while i < len(lines):
        marker = MARKER.match(lines[i].strip())
        i += 1
        if not marker:
            continue
        role, name = marker.groups()
        while i < len(lines) and not lines[i].strip():
            i += 1
        fence = FENCE.match(lines[i].strip()) if i < len(lines) else None
        if not fence:
            raise SystemExit(f"{path}:{i}: no code block after the {role} "
                             f"marker of {name!r}")
        indent = len(lines[i]) - len(lines[i].lstrip())
        close, info = fence.group(1), fence.group(2) or "text"
        i += 1
        body = []
        while i < len(lines) and not lines[i].strip().startswith(close):
            body.append(lines[i][indent:] if lines[i][:indent].isspace()
                        else lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"{path}: the block of {name!r} is not closed")
        i += 1
        roles = found.setdefault(name, {})
        if role in roles:
            raise SystemExit(f"{path}: two {role} blocks for {name!r}")
        roles[role] = (info, "".join(body))
    for name, roles in found.items():
        if "example" not in roles:
            raise SystemExit(f"{path}: {name!r} has no example block")
    return found


def main(argv):
    if len(argv) == 2 and argv[0] == "--list":
        for name, roles in blocks(argv[1]).items():
            print(name, roles["example"][0])
        return
    if len(argv) != 2:
        raise SystemExit(__doc__)
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, roles in blocks(argv[0]).items():
        info, text = roles["example"]
        (out / f"{name}.{info}").write_text(text)
        for role in ("input", "output"):
            if role in roles:
                (out / f"{name}.{role}").write_text(roles[role][1])


if __name__ == "__main__":
    main(sys.argv[1:])
