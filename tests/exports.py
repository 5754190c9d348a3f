#!/usr/bin/env python3
"""The C surface of libplorn: every export as the header declares it, in the
order of src/libplorn.def, the one description that the bindings, the test
host, the model and the fuzz target are checked against.

    tests/exports.py [--json] [DEF [HEADER]]

prints one line per export, "ORDINAL NAME RETURN(PARAMETERS)", with each
parameter reduced to its type (names dropped, blanks normalised, the word
buffer of getStringV1 as "char *"), for example

    12 getStringV2 void(const char *, char *, int)

With --json it prints a list of objects instead, one per export:

    "ordinal", "name"   as in the .def file
    "returns"           the C return type
    "parameters"        the C type of each parameter, as above
    "names"             each parameter's name in the header
    "roles"             what each parameter is (ROLES below)
    "family"            "reading", "sort" or "comparator"

A parameter's role comes from its name in the header (ROLES); the family
from the section banner above the declaration ("---- Reading operations",
"---- Sorting"; a sorting function of two "const void *" operands is a
comparator). It fails, naming the place to edit, when an export of the .def
file is not declared in the header, the header declares a PLORN_API
function that the .def file does not export, a parameter's name has no
role, a size or count does not follow its buffer, array or table, or an
export stands outside a section.

The bindings that write their raw layer from this description
(bindings/<language>/raw.py) load it in-process and share generate(): it
writes their files, or checks them and their checked counterparts.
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


# The role of a parameter, by its name in include/plorn.h. A new export
# names its parameters from this table (or adds a row here, with what the
# bindings must do for it):
#   prompt    a NUL-terminated text printed as it is (const char *)
#   word      a buffer of PLORN_WORD_CAPACITY bytes (PLORN_WORD_BUFFER)
#   buffer    a buffer of chars whose size is the next parameter, a "size"
#   array     ints, as many as the next parameter, a "count"
#   table     rows of chars: the next two parameters are its "count" of rows
#             and their "width"
#   output    a variable the call stores a result in
#   operand   what a comparator is handed by qsort (const void *)
ROLES = {"prompt": "prompt", "buffer": "buffer", "size": "size",
         "values": "array", "max": "count", "count": "count",
         "table": "table", "width": "width",
         "op": "output", "num1": "output", "den1": "output",
         "num2": "output", "den2": "output",
         "a": "operand", "b": "operand"}

# Which role must come right before a size, a count or a width.
FOLLOWS = {"size": ("buffer",), "count": ("array", "table"),
           "width": ("count",)}

# The header's section banners, and the family of what they hold.
SECTIONS = {"Reading operations": "reading", "Sorting": "sort"}

# The spelling of each C type of the header in the languages whose check of
# the binding is written in Python (type_in). A binding checked in its own
# language maps the types itself, and fails naming an unknown one.
C_TYPES = {
    "void": {"ctypes": "None", "pascal": "void"},
    "int": {"ctypes": "c_int", "pascal": "cint"},
    "float": {"ctypes": "c_float", "pascal": "cfloat"},
    "char": {"ctypes": "c_char", "pascal": "AnsiChar"},
    "const char *": {"ctypes": "c_char_p", "pascal": "PAnsiChar"},
    "char *": {"ctypes": "POINTER(c_char)", "pascal": "PAnsiChar"},
    "int *": {"ctypes": "POINTER(c_int)", "pascal": "pcint"},
    "const void *": {"ctypes": "c_void_p", "pascal": "Pointer"},
    "Expression": {"ctypes": "CExpression", "pascal": "Expression"},
}


def type_in(language, c_type, export=""):
    """The spelling of c_type in language (a key of C_TYPES' rows)."""
    row = C_TYPES.get(c_type)
    if row is None or language not in row:
        where = f" (of {export})" if export else ""
        raise SystemExit(f"the C type {c_type!r}{where} has no {language} "
                         f"spelling: add it to C_TYPES in {__file__}")
    return row[language]


def parameter(text):
    """(type, name) of one C parameter declaration."""
    text = " ".join(text.split())
    word = re.fullmatch(r"PLORN_WORD_BUFFER\((\w+)\)", text)
    if word:
        return "char *", word.group(1)
    if text == "void":
        return "void", ""
    match = re.fullmatch(r"(.*?[\s*])(\w+)", text)
    if not match:
        raise SystemExit(f"cannot read parameter {text!r}")
    kind = match.group(1).replace(" *", "*").replace("*", " *").strip()
    return " ".join(kind.split()).replace("* *", "**"), match.group(2)


def roles_of(name, declarations, header):
    """The role of each parameter of one export, checked."""
    roles = []
    for text, (c_type, parameter_name) in declarations:
        if text.startswith("PLORN_WORD_BUFFER"):
            role = "word"
        elif parameter_name in ROLES:
            role = ROLES[parameter_name]
        else:
            raise SystemExit(
                f"{header}: {name}'s parameter {parameter_name!r} has no "
                f"role: name it as ROLES in {__file__} names one, or add a "
                f"row there")
        if role in FOLLOWS and (not roles or roles[-1] not in FOLLOWS[role]):
            raise SystemExit(
                f"{header}: {name}'s {role} {parameter_name!r} must follow "
                f"its {' or '.join(FOLLOWS[role])}")
        roles.append(role)
    return roles


def describe_header(path):
    """name -> {returns, parameters, names, roles, family} for every
    PLORN_API function."""
    source = Path(path).read_text()
    banners = [(m.start(), m.group(1).strip()) for m in
               re.finditer(r"/\* -{4} ([^-]*?) -+ \*/", source)]
    text = re.sub(r"/\*.*?\*/", lambda m: " " * len(m.group(0)), source,
                  flags=re.S)
    declared = {}
    for match in re.finditer(r"PLORN_API\s+([^;(]*?)\s*\b(\w+)\s*\(([^;]*?)\)\s*;",
                             text):
        name = match.group(2)
        returns = " ".join(match.group(1).split())
        declarations = [(" ".join(p.split()), parameter(p))
                        for p in match.group(3).split(",")]
        if [t for _, (t, _) in declarations] == ["void"]:
            declarations = []
        section = [title for start, title in banners if start < match.start()]
        family = SECTIONS.get(section[-1]) if section else None
        if family is None:
            raise SystemExit(f"{path}: {name} stands under no section of "
                             f"{sorted(SECTIONS)}")
        parameters = [t for _, (t, _) in declarations]
        if family == "sort" and parameters == ["const void *"] * 2:
            family = "comparator"
        declared[name] = {
            "returns": returns, "parameters": parameters,
            "names": [n for _, (_, n) in declarations],
            "roles": roles_of(name, declarations, path), "family": family}
    return declared


def exports(def_path=ROOT / "src" / "libplorn.def",
            header_path=ROOT / "include" / "plorn.h"):
    listed = read_def(def_path)
    declared = describe_header(header_path)
    names = [name for _, name in listed]
    missing = [name for name in names if name not in declared]
    extra = sorted(set(declared) - set(names))
    if missing or extra:
        raise SystemExit(f"{def_path} and {header_path} disagree: "
                         f"not declared {missing}, not exported {extra}")
    return [{"ordinal": ordinal, "name": name, **declared[name]}
            for ordinal, name in listed]


def generate(texts, check=False, script=None, checked=None, lacking=None,
             summary=""):
    """The frame of a binding's generator of its raw layer: texts(exports())
    gives each file it writes, {path: text}; without check it writes them.
    With check it writes nothing and fails, printing each failure, when a
    file is not that text (naming script, the generator, to run) or when
    checked, the binding's checked layer, lacks an export's counterpart:
    lacking(export, text of checked) names that counterpart, or gives None
    when it is there. Otherwise it prints summary with the number of
    exports. Returns the exit status."""
    found = exports()
    files = texts(found)
    if not check:
        for path, text in files.items():
            Path(path).write_text(text)
        return 0
    command = Path(script).resolve().relative_to(ROOT)
    failures = [f"{Path(path).relative_to(ROOT)} is not what the export "
                f"list gives: run {command}"
                for path, text in files.items()
                if Path(path).read_text() != text]
    text = Path(checked).read_text()
    for export in found:
        counterpart = lacking(export, text)
        if counterpart:
            failures.append(f"{Path(checked).relative_to(ROOT)} has no "
                            f"checked counterpart {counterpart}: add it")
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(summary.format(len(found)))
    return 1 if failures else 0


def main(argv):
    options = [a for a in argv if a.startswith("--")]
    paths = [a for a in argv if not a.startswith("--")]
    if set(options) - {"--json"}:
        raise SystemExit(__doc__.split("\n\n")[1])
    found = exports(*paths)
    if options:
        print(json.dumps(found, indent=1))
    else:
        for e in found:
            print(f"{e['ordinal']} {e['name']} "
                  f"{e['returns']}({', '.join(e['parameters'])})")


if __name__ == "__main__":
    main(sys.argv[1:])
