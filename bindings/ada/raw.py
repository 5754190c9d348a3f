#!/usr/bin/env python3
"""Writes the Ada raw layer of libplorn, the package Plorn.Raw
(src/plorn-raw.ads), from tests/exports.py: one imported subprogram per
export in the order of src/libplorn.def, of the C convention. With
--check it writes nothing and fails, naming the place to edit, when
src/plorn-raw.ads is not what it would write or when src/plorn.ads has no
checked counterpart of an export.

    bindings/ada/raw.py [--check]
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests"))
from exports import generate  # noqa: E402  (tests/exports.py)

RAW = HERE / "src" / "plorn-raw.ads"
CHECKED = HERE / "src" / "plorn.ads"

# The Ada type of each C parameter type (arrays of the C convention are
# passed by reference) and of each C return type; void makes a procedure.
PARAMETERS = {
    "int": "int",
    "float": "C_float",
    "const char *": "char_array",
    "char *": "System.Address",
    "int *": "System.Address",
    "const void *": "System.Address",
}
RESULTS = {"int": "int", "float": "C_float", "char": "char",
           "Expression": "Expression"}


def checked_name(name):
    """getStringV2 -> Get_String_V2, compare4inc -> Compare4_Inc: the
    checked counterpart in Plorn, which Ada's case-blind names tell apart
    from the C name."""
    words = re.sub(r"(?<=[a-z0-9])([A-Z])|(?<=[0-9])([a-z])",
                   lambda m: "_" + (m.group(1) or m.group(2)), name)
    return "_".join(w[:1].upper() + w[1:] for w in words.split("_"))


def unknown(export, kind):
    raise SystemExit(
        f"bindings/ada/raw.py: no Ada type for the C type {kind!r} of "
        f"{export['name']} (ordinal {export['ordinal']}): add it to "
        f"PARAMETERS or RESULTS there, run bindings/ada/raw.py, and give "
        f"{export['name']} its checked counterpart "
        f"{checked_name(export['name'])} in bindings/ada/src/plorn.ads")


def declaration(export):
    name, returns = export["name"], export["returns"]
    arguments = []
    for i, kind in enumerate(export["parameters"]):
        if kind not in PARAMETERS:
            unknown(export, kind)
        arguments.append(f"A{i + 1} : {PARAMETERS[kind]}")
    head = name + (f" ({'; '.join(arguments)})" if arguments else "")
    if returns == "void":
        first = f"   procedure {head}"
    else:
        if returns not in RESULTS:
            unknown(export, returns)
        first = f"   function {head} return {RESULTS[returns]}"
    signature = f"{returns}({', '.join(export['parameters'])})"
    return [f"   --  {export['ordinal']} {name} {signature}", first,
            f'     with Import, Convention => C, External_Name => "{name}";']


def text(exports):
    lines = [
        "--  Written by bindings/ada/raw.py from tests/exports.py: edit those,",
        "--  not this file.",
        "--",
        "--  libplorn's functions as C declares them, nothing checked: prompts",
        "--  must end with NUL (Interfaces.C.To_C), addresses must point to as",
        "--  much memory as the C function writes or reads.",
        "with Interfaces.C; use Interfaces.C;",
        "with System;",
        "",
        "--  The record Expression is Plorn's, of the C convention.",
        "package Plorn.Raw is",
    ]
    for export in exports:
        lines += ["", *declaration(export)]
    lines += ["", "end Plorn.Raw;"]
    return "\n".join(lines) + "\n"


def lacking(export, checked):
    """The checked counterpart of export, when checked (plorn.ads) has none."""
    name = checked_name(export["name"])
    if not re.search(rf"^\s*(function|procedure)\s+{name}\b", checked,
                     re.M | re.I):
        return f"{name} of {export['name']}"
    return None


def main(argv):
    return generate(lambda exports: {RAW: text(exports)},
                    check="--check" in argv, script=__file__,
                    checked=CHECKED, lacking=lacking,
                    summary="Plorn.Raw declares the {} exports, each with its "
                            "checked counterpart in Plorn")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
