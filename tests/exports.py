#!/usr/bin/env python3
"""The exports of libplorn as the header declares them, in the order of
src/libplorn.def: the one source that checks of the bindings compare with.

    tests/exports.py [--json] [DEF [HEADER]]

prints one line per export, "ORDINAL NAME RETURN(PARAMETERS)", with each
parameter reduced to its type (names dropped, blanks normalised, the word
buffer of getStringV1 as "char *"), for example

    12 getStringV2 void(const char *, char *, int)

With --json it prints a list of {"ordinal", "name", "returns",
"parameters"} objects instead. It fails when an export of the .def file is
not declared in the header, or the header declares a PLORN_API function
that the .def file does not export.
"""

import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def read_def(path):
    """(ordinal, name) for each line of the EXPORTS section, in order."""
    exports, in_exports = [], False
    for line in Path(path).read_text().splitlines():
        line = line.split(";", 1)[0].strip()
        if not line:
            continue
        if line == "EXPORTS":
            in_exports = True
        elif in_exports:
            match = re.fullmatch(r"([A-Za-z_]\w*)\s+@(\d+)", line)
            if not match:
                raise SystemExit(f"{path}: cannot read export line {line!r}")
            exports.append((int(match.group(2)), match.group(1)))
    return exports


def parameter_type(text):
    """The type of one C parameter declaration, without its name."""
    text = " ".join(text.split())
    if re.fullmatch(r"PLORN_WORD_BUFFER\(\w+\)", text):
        return "char *"
    if text == "void":
        return "void"
    match = re.fullmatch(r"(.*?[\s*])(\w+)", text)
    if not match:
        raise SystemExit(f"cannot read parameter {text!r}")
    kind = match.group(1).replace(" *", "*").replace("*", " *").strip()
    return " ".join(kind.split()).replace("* *", "**")


def read_header(path):
    """name -> (return type, [parameter types]) for every PLORN_API function."""
    text = re.sub(r"/\*.*?\*/", " ", Path(path).read_text(), flags=re.S)
    declared = {}
    for match in re.finditer(r"PLORN_API\s+([^;(]*?)\s*\b(\w+)\s*\(([^;]*?)\)\s*;",
                             text):
        returns = " ".join(match.group(1).split())
        parameters = [parameter_type(p) for p in match.group(3).split(",")]
        if parameters == ["void"]:
            parameters = []
        declared[match.group(2)] = (returns, parameters)
    return declared


def exports(def_path=ROOT / "src" / "libplorn.def",
            header_path=ROOT / "include" / "plorn.h"):
    listed = read_def(def_path)
    declared = read_header(header_path)
    names = [name for _, name in listed]
    missing = [name for name in names if name not in declared]
    extra = sorted(set(declared) - set(names))
    if missing or extra:
        raise SystemExit(f"{def_path} and {header_path} disagree: "
                         f"not declared {missing}, not exported {extra}")
    return [{"ordinal": ordinal, "name": name,
             "returns": declared[name][0], "parameters": declared[name][1]}
            for ordinal, name in listed]


def main(argv):
    as_json = "--json" in argv
    paths = [a for a in argv if a != "--json"]
    found = exports(*paths)
    if as_json:
        print(json.dumps(found, indent=1))
    else:
        for e in found:
            print(f"{e['ordinal']} {e['name']} "
                  f"{e['returns']}({', '.join(e['parameters'])})")


if __name__ == "__main__":
    main(sys.argv[1:])
