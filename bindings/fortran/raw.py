#!/usr/bin/env python3
"""Writes the Fortran raw layer of libplorn from tests/exports.py: the
module plorn_raw, one bind(C) interface per export in the order of
src/libplorn.def, and the list of the checked counterparts that the
binding's test takes from the module plorn.

    bindings/fortran/raw.py OUT_DIR

writes OUT_DIR/plorn_raw.f90 and OUT_DIR/plorn_checked.inc. It fails,
naming the place to edit, when an export has a C type the table below
does not know.
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests"))
from exports import generate  # noqa: E402  (tests/exports.py)

# The dummy argument of each C parameter type: pointers other than a prompt
# are type(c_ptr), passed by value, as C takes them.
PARAMETERS = {
    "int": "integer(c_int), value",
    "float": "real(c_float), value",
    "const char *": "character(kind=c_char), dimension(*), intent(in)",
    "char *": "type(c_ptr), value",
    "int *": "type(c_ptr), value",
    "const void *": "type(c_ptr), value",
}
# The result of each C return type; void makes a subroutine.
RESULTS = {
    "int": "integer(c_int)",
    "float": "real(c_float)",
    "char": "character(kind=c_char)",
    "Expression": "type(expression)",
}


def checked_name(name):
    """getStringV2 -> get_string_v2, compare4inc -> compare4_inc: the
    checked counterpart's name, which differs from the C name in Fortran's
    case-blind eyes too."""
    return re.sub(r"(?<=[a-z0-9])([A-Z])|(?<=[0-9])([a-z])",
                  lambda m: "_" + (m.group(1) or m.group(2)), name).lower()


def unknown(export, kind):
    raise SystemExit(
        f"bindings/fortran/raw.py: no Fortran type for the C type {kind!r} "
        f"of {export['name']} (ordinal {export['ordinal']}): add it to "
        f"PARAMETERS or RESULTS there, then give {export['name']} its "
        f"checked counterpart {checked_name(export['name'])} in "
        f"bindings/fortran/plorn.f90")


def interface(export):
    name, returns = export["name"], export["returns"]
    arguments = [f"a{i + 1}" for i in range(len(export["parameters"]))]
    lines = []
    head = f"{name}({', '.join(arguments)}) bind(C, name=\"{name}\")"
    if returns == "void":
        lines.append(f"subroutine {head}")
    else:
        if returns not in RESULTS:
            unknown(export, returns)
        lines.append(f"function {head} result(r)")
    lines.append("  import")
    for argument, kind in zip(arguments, export["parameters"]):
        if kind not in PARAMETERS:
            unknown(export, kind)
        lines.append(f"  {PARAMETERS[kind]} :: {argument}")
    if returns == "void":
        lines.append(f"end subroutine {name}")
    else:
        lines.append(f"  {RESULTS[returns]} :: r")
        lines.append(f"end function {name}")
    signature = f"{returns}({', '.join(export['parameters'])})"
    return [f"! {export['ordinal']} {name} {signature}"] + lines


def texts(exports, out):
    body = []
    for export in exports:
        body += ["", *("    " + line for line in interface(export))]
    raw = [
        "! Written by bindings/fortran/raw.py from tests/exports.py: edit",
        "! those, not this file.",
        "!",
        "! libplorn's functions as C declares them, nothing checked: the",
        "! prompts must end with c_null_char, the pointers must point to",
        "! as much memory as the C function writes or reads.",
        "module plorn_raw",
        "  use, intrinsic :: iso_c_binding, only: c_char, c_int, c_float, "
        "c_ptr",
        "  implicit none",
        "  private :: c_char, c_int, c_float, c_ptr",
        "",
        "  !> What getExpressionV2 returns: an operator and two fractions.",
        "  type, bind(C) :: expression",
        "    character(kind=c_char) :: op = ' '",
        "    integer(c_int) :: num1 = 0, den1 = 0, num2 = 0, den2 = 0",
        "  end type expression",
        "",
        "  interface",
        *body[1:],
        "  end interface",
        "end module plorn_raw",
    ]
    names = [checked_name(e["name"]) for e in exports]
    checked = [
        "! Written by bindings/fortran/raw.py: the checked counterpart in",
        "! bindings/fortran/plorn.f90 of every export. A name missing there",
        "! fails the test's compilation here.",
        "use plorn, only: &",
        *(f"  {n}, &" for n in names[:-1]),
        f"  {names[-1]}",
    ]
    return {out / "plorn_raw.f90": "\n".join(raw) + "\n",
            out / "plorn_checked.inc": "\n".join(checked) + "\n"}


def main(argv):
    if len(argv) != 1:
        raise SystemExit(__doc__)
    return generate(lambda exports: texts(exports, Path(argv[0])))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
