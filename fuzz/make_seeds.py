#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus from the console cases.

Each case of tests/cases/*.test (its calls and what it types, as on glibc)
becomes one seed in the fuzz target's input layout: the number of
operations, an operation selector and parameter per call, then everything
the case types as standard input. Calls the fuzz target does not make (the
host's own reads, sorts, unloading) are left out, and so are cases with
none left. The build runs this (fuzz/CMakeLists.txt) whenever a case file
changes; the directory is emptied first.

Usage: fuzz/make_seeds.py CORPUS-DIR
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "cases"))
import cases  # noqa: E402  (tests/cases/cases.py)

# The fuzz target's operations, by selector % 8 (fuzz/reading_fuzzer.cpp).
OPERATIONS = ["getInt", "getFloat", "getChar", "getStringV1", "getStringV2",
              "getArrayOfInts", "getExpressionV1", "getExpressionV2"]


def signed_byte(value):
    return max(-128, min(127, value)) & 0xff


def seed(case):
    plan = []
    for call in case.calls:
        name, _, rest = call.partition(":")
        if name not in OPERATIONS:
            continue
        operation = OPERATIONS.index(name)
        parameter = 0
        prompt = rest
        if name in ("getStringV2", "getArrayOfInts"):
            number, _, prompt = rest.partition(":")
            parameter = int(number)
        choice = 1 if prompt == "" else 2
        plan.append(bytes([operation + 8 * choice, signed_byte(parameter)]))
    plan = plan[:8]
    if not plan:
        return None
    return (bytes([len(plan) - 1]) + b"".join(plan) +
            cases.typed(case).encode("latin-1"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        old.unlink()
    written = 0
    for table in sorted((ROOT / "tests" / "cases").glob("*.test")):
        for case in cases.read_cases(table, "glibc"):
            data = seed(case)
            if data is not None:
                (out / f"{table.stem}-{case.name}").write_bytes(data)
                written += 1
    print(f"{written} seeds in {out}")


if __name__ == "__main__":
    main()
