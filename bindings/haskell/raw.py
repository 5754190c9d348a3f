#!/usr/bin/env python3
"""Writes the Haskell raw layer of libplorn from tests/exports.py:
src/Plorn/Raw.hs, one foreign import ccall per export in the order of
src/libplorn.def, and cbits/plorn-shim.c, the C functions through which
it takes the results a foreign import cannot (a record by value): each
stores the result through a pointer. With --check it writes nothing and
fails, naming the place to edit, when the files are not what it would
write or when src/Plorn.hs exports no checked counterpart of an export.

    bindings/haskell/raw.py [--check]
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests"))
from exports import generate  # noqa: E402  (tests/exports.py)

RAW = HERE / "src" / "Plorn" / "Raw.hs"
SHIM = HERE / "cbits" / "plorn-shim.c"
CHECKED = HERE / "src" / "Plorn.hs"

# The Haskell type of each C type; a result a foreign import cannot
# return comes through the shim, into the Ptr of its type.
TYPES = {
    "int": "CInt", "float": "CFloat", "char": "CChar",
    "const char *": "CString", "char *": "CString", "int *": "Ptr CInt",
    "const void *": "Ptr ()",
}
THROUGH_SHIM = {"Expression": "Expression"}


def unknown(export, kind):
    raise SystemExit(
        f"bindings/haskell/raw.py: no Haskell type for the C type {kind!r} "
        f"of {export['name']} (ordinal {export['ordinal']}): add it to "
        f"TYPES there, run bindings/haskell/raw.py, and give "
        f"{export['name']} its checked counterpart in "
        f"bindings/haskell/src/Plorn.hs")


def declaration(export):
    name, returns = export["name"], export["returns"]
    types = []
    for kind in export["parameters"]:
        if kind not in TYPES:
            unknown(export, kind)
        types.append(TYPES[kind])
    symbol = name
    if returns in THROUGH_SHIM:
        symbol = f"plorn_hs_{name}"
        types.append(f"Ptr {THROUGH_SHIM[returns]}")
        result = "IO ()"
    elif returns == "void":
        result = "IO ()"
    elif returns in TYPES:
        result = f"IO {TYPES[returns]}"
    else:
        unknown(export, returns)
    signature = " -> ".join(types + [result])
    return [f"-- | {export['ordinal']} {name} "
            f"{returns}({', '.join(export['parameters'])})"
            + (", through the shim" if returns in THROUGH_SHIM else ""),
            f'foreign import ccall "{symbol}"',
            f"  {name} :: {signature}"]


def shim(export):
    arguments = [f"{kind}{'' if kind.endswith('*') else ' '}a{i + 1}"
                 for i, kind in enumerate(export["parameters"])]
    names = [f"a{i + 1}" for i in range(len(arguments))]
    result = f"{export['returns']} *result"
    return [f"void plorn_hs_{export['name']}("
            f"{', '.join(arguments + [result])}) {{",
            f"    *result = {export['name']}({', '.join(names)});",
            "}"]


def texts(exports):
    raw = [
        "-- Written by bindings/haskell/raw.py from tests/exports.py: edit",
        "-- those, not this file.",
        "",
        "-- | libplorn's functions as C declares them, nothing checked:",
        "-- prompts must end with a NUL, pointers must point to as much",
        "-- memory as the C function writes or reads. A record returned by",
        "-- value comes through a C function of cbits/plorn-shim.c.",
        "module Plorn.Raw where",
        "",
        "import Foreign.C.String (CString)",
        "import Foreign.C.Types (CChar (..), CFloat (..), CInt (..))",
        "import Foreign.Ptr (Ptr)",
        "import Plorn.Expression (Expression)",
    ]
    c = ["/* Written by bindings/haskell/raw.py from tests/exports.py: edit "
         "those, not",
         "   this file. The results that a foreign import cannot take, "
         "stored through",
         "   a pointer. */",
         "#include <plorn.h>"]
    for export in exports:
        raw += ["", *declaration(export)]
        if export["returns"] in THROUGH_SHIM:
            c += ["", *shim(export)]
    return {RAW: "\n".join(raw) + "\n", SHIM: "\n".join(c) + "\n"}


def lacking(export, checked):
    """The checked counterpart of export, when checked (Plorn.hs) does not
    both declare and export it."""
    name = export["name"]
    head = checked[:re.search(r"\)\s*where", checked).start()]
    if not re.search(rf"[(,]\s*{name}\b", head) or not re.search(
            rf"^{name}\s*::", checked, re.M):
        return f"{name} (declared and exported)"
    return None


def main(argv):
    return generate(texts, check="--check" in argv, script=__file__,
                    checked=CHECKED, lacking=lacking,
                    summary="Plorn.Raw imports the {} exports, each with its "
                            "checked counterpart in Plorn")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
