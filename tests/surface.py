#!/usr/bin/env python3
"""Every place that must know an export, checked against the description of
the C surface (tests/exports.py): each failure names the file to edit and
what it lacks.

    tests/surface.py

- tests/reading_calls.h, the one list of reading calls that the model's
  scripts, the fuzz seeds and the Wine differential follow, has every
  reading operation, with the shape of its parameters, and no other;
- the test host (tests/plorn_host.c) has a call of every export, and of
  every reading operation that stores through a pointer a call NAME.null
  that passes it null;
- the model (tests/model/reading_model.h) plays every export, and every
  NAME.null;
- the fuzz target (fuzz/reading_fuzzer.cpp) calls every reading operation;
- a console case (tests/cases/*.test) calls every reading operation, and a
  row of tests/sort_test.cpp names every sort and comparator.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests"))
sys.path.insert(0, str(ROOT / "tests" / "cases"))
import cases  # noqa: E402  (tests/cases/cases.py)
import exports  # noqa: E402  (tests/exports.py)


# The roles of the pointers a reading operation stores through.
STORES = {"word", "buffer", "array", "output"}


def shape(export):
    """PROMPT_BUFFER_SIZE for getStringV2: its parameters' roles."""
    return "_".join(role.upper() for role in export["roles"]) or "NONE"


def op_name(name):
    """GetStringV2 for getStringV2: the name in the scripts."""
    return name[0].upper() + name[1:]


def text(path):
    return (ROOT / path).read_text()


def called_by_cases():
    names = set()
    for table in (ROOT / "tests" / "cases").glob("*.test"):
        for runtime in ("glibc", "musl", "msvcrt"):
            for case in cases.read_cases(table, runtime):
                names.update(call.split(":", 1)[0] for call in case.calls)
    return names


def main():
    described = exports.exports()
    reading = [e for e in described if e["family"] == "reading"]
    problems = []

    listed = re.findall(r"^PLORN_READING\((\w+),\s*(\w+),\s*(\w+)\)",
                        text("tests/reading_calls.h"), re.M)
    in_list = {name: (op, kind) for op, name, kind in listed}
    for e in reading:
        want = (op_name(e["name"]), shape(e))
        if e["name"] not in in_list:
            problems.append(
                f"tests/reading_calls.h: no line for {e['name']}: add "
                f"PLORN_READING({want[0]}, {e['name']}, {want[1]}) at the end")
        elif in_list[e["name"]] != want:
            problems.append(f"tests/reading_calls.h: {e['name']} is "
                            f"{in_list[e['name']]}, the header says {want}")
    for name in sorted(set(in_list) - {e["name"] for e in reading}):
        problems.append(f"tests/reading_calls.h: {name} is not a reading "
                        f"operation of include/plorn.h")

    host = text("tests/plorn_host.c")
    model = text("tests/model/reading_model.h")
    fuzzer = text("fuzz/reading_fuzzer.cpp")
    sorts = text("tests/sort_test.cpp")
    by_cases = called_by_cases()
    for e in described:
        name = e["name"]
        # A reading operation's row of the host's table comes from
        # tests/reading_calls.h: its function callOp must be there.
        if e["family"] == "reading":
            has_call = f"call{op_name(name)}(" in host
        else:
            has_call = re.search(r'\{"' + name + r'",', host) is not None
        if not has_call:
            problems.append(f"tests/plorn_host.c: no call {name} (call"
                            f"{op_name(name)}, in the host's table and the "
                            f"comment at the top)")
        if f'"{name}"' not in model:
            problems.append(f"tests/model/reading_model.h: the model does "
                            f"not play {name}")
        # A script may make the pointer a reader stores through null.
        if e["family"] == "reading" and STORES & set(e["roles"]):
            null = f"{name}.null"
            if f'{{"{null}",' not in host:
                problems.append(f"tests/plorn_host.c: no call {null} (a "
                                f"null {'/'.join(sorted(STORES & set(e['roles'])))}"
                                f", in the host's table and the comment at "
                                f"the top)")
            if f'"{null}"' not in model:
                problems.append(f"tests/model/reading_model.h: the model "
                                f"does not play {null}")
        if e["family"] == "reading":
            if f"case plorn_script::{op_name(name)}:" not in fuzzer:
                problems.append(f"fuzz/reading_fuzzer.cpp: runCall has no "
                                f"case plorn_script::{op_name(name)}, so "
                                f"{name} is never fuzzed")
            if name not in by_cases:
                problems.append(f"tests/cases: no console case calls "
                                f"{name} (CONTRIBUTING.md, Adding a console "
                                f"case)")
        elif not re.search(r"\b" + name + r"\b", sorts):
            problems.append(f"tests/sort_test.cpp: no row of its tables "
                            f"names {name}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"every place knows each of the {len(described)} exports "
          f"({len(reading)} reading operations)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
