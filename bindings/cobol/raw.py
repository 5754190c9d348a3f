#!/usr/bin/env python3
"""Writes the COBOL raw layer of libplorn from tests/exports.py:
plorn-raw.cob, one program PLORN-RAW-<NAME> per export in the order of
src/libplorn.def, which calls the C function with its arguments as C
takes them; and plorn-shim.c, the C functions through which those
programs take the results GnuCOBOL's CALL ... RETURNING cannot receive
(a char, a float, a record by value): each stores the result through a
pointer. With --check it writes nothing and fails, naming the place to
edit, when the files are not what it would write or when plorn.cob has
no checked counterpart of an export.

    bindings/cobol/raw.py [--check]
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests"))
from exports import generate  # noqa: E402  (tests/exports.py)

RAW = HERE / "plorn-raw.cob"
SHIM = HERE / "plorn-shim.c"
CHECKED = HERE / "plorn.cob"

# Each C parameter type: the linkage item and how CALL passes it on.
PARAMETERS = {
    "int": ("USAGE BINARY-LONG SIGNED", "BY VALUE"),
    "const char *": ("PIC X", "BY REFERENCE"),
    "char *": ("PIC X", "BY REFERENCE"),
    "int *": ("PIC X", "BY REFERENCE"),
    "const void *": ("PIC X", "BY REFERENCE"),
}
# Each C return type: the linkage item of the result, and whether CALL
# ... RETURNING takes it (an int in a register), or the shim must.
RESULTS = {
    "int": ("USAGE BINARY-LONG SIGNED", True),
    "char": ("PIC X", False),
    "float": ("USAGE FLOAT-SHORT", False),
    "Expression": ("PIC X(20)", False),
}


def checked_name(name):
    """getStringV2 -> PLORN-GET-STRING-V2, compare4inc -> PLORN-COMPARE4-INC."""
    words = re.sub(r"(?<=[a-z0-9])([A-Z])|(?<=[0-9])([a-z])",
                   lambda m: "-" + (m.group(1) or m.group(2)), name)
    return "PLORN-" + words.upper()


def unknown(export, kind):
    raise SystemExit(
        f"bindings/cobol/raw.py: no COBOL item for the C type {kind!r} of "
        f"{export['name']} (ordinal {export['ordinal']}): add it to "
        f"PARAMETERS or RESULTS there, run bindings/cobol/raw.py, and give "
        f"{export['name']} its checked counterpart "
        f"{checked_name(export['name'])} in bindings/cobol/plorn.cob")


def program(export):
    name, returns = export["name"], export["returns"]
    items, passing = [], []
    for i, kind in enumerate(export["parameters"]):
        if kind not in PARAMETERS:
            unknown(export, kind)
        usage, how = PARAMETERS[kind]
        items.append(f"       01 A{i + 1} {usage}.")
        passing.append(f"{how} A{i + 1}")
    names = [f"A{i + 1}" for i in range(len(items))]
    call = f'           CALL "{name}"'
    if returns != "void":
        if returns not in RESULTS:
            unknown(export, returns)
        usage, returned = RESULTS[returns]
        items.append(f"       01 R {usage}.")
        names.append("R")
        if not returned:
            call = f'           CALL "plorn_cobol_{name}"'
            passing.append("BY REFERENCE R")
    lines = [
        f"      *> {export['ordinal']} {name} "
        f"{returns}({', '.join(export['parameters'])})",
        "       IDENTIFICATION DIVISION.",
        f"       PROGRAM-ID. PLORN-RAW-{name.upper()}.",
        "       DATA DIVISION.",
    ]
    if items:
        lines += ["       LINKAGE SECTION.", *items]
    lines.append("       PROCEDURE DIVISION" +
                 (f" USING {' '.join(names)}." if names else "."))
    if passing:
        lines.append(call)
        lines += [f"               USING {p}" if i == 0 else
                  f"                     {p}" for i, p in enumerate(passing)]
    else:
        lines.append(call)
    if returns in RESULTS and RESULTS[returns][1]:
        lines.append("               RETURNING R")
    lines += ["           END-CALL", "           GOBACK.",
              f"       END PROGRAM PLORN-RAW-{name.upper()}."]
    return lines


def shim(export):
    returns = export["returns"]
    arguments = [f"{kind}{'' if kind.endswith('*') else ' '}a{i + 1}"
                 for i, kind in enumerate(export["parameters"])]
    names = [f"a{i + 1}" for i in range(len(arguments))]
    return [f"void plorn_cobol_{export['name']}("
            f"{', '.join(arguments + [f'{returns} *result'])}) {{",
            f"    *result = {export['name']}({', '.join(names)});",
            "}"]


def texts(exports):
    raw = [
        "      *> Written by bindings/cobol/raw.py from tests/exports.py:",
        "      *> edit those, not this file.",
        "      *>",
        "      *> libplorn's functions as C declares them, nothing checked:",
        "      *> prompts must end with X\"00\", the items given by reference",
        "      *> must hold as much as the C function writes or reads.",
    ]
    c = ["/* Written by bindings/cobol/raw.py from tests/exports.py: edit "
         "those, not",
         "   this file. The results that GnuCOBOL's CALL ... RETURNING "
         "cannot take,",
         "   stored through a pointer. */",
         "#include <plorn.h>"]
    for export in exports:
        raw += ["", *program(export)]
        if export["returns"] in RESULTS and not RESULTS[export["returns"]][1]:
            c += ["", *shim(export)]
    return {RAW: "\n".join(raw) + "\n", SHIM: "\n".join(c) + "\n"}


def lacking(export, checked):
    """The checked counterpart of export, when checked (plorn.cob) has none."""
    name = checked_name(export["name"])
    if not re.search(rf"^\s*PROGRAM-ID\.\s+{name}\.", checked, re.M):
        return f"{name} of {export['name']}"
    return None


def main(argv):
    return generate(texts, check="--check" in argv, script=__file__,
                    checked=CHECKED, lacking=lacking,
                    summary="plorn-raw.cob calls the {} exports, each with "
                            "its checked counterpart in plorn.cob")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
