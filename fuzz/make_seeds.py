#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus from the console cases.

Each case of tests/cases/*.test (its calls and what it types, as on glibc)
becomes two seeds in the fuzz target's script layout (tests/model/script.h),
on a pipe and on a terminal: the calls with their arguments, the input cut
where the case's writes begin, then the input. Calls the script does not
make (the host's line reads, sorts, unloading) are left out, and so are
cases with none left. The build runs this (fuzz/CMakeLists.txt) whenever a case file
changes; the directory is emptied first.

Usage: fuzz/make_seeds.py CORPUS-DIR
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "cases"))
import cases  # noqa: E402  (tests/cases/cases.py)


def reading_calls():
    """(name, shape) of each line of tests/reading_calls.h, in order."""
    text = (ROOT / "tests" / "reading_calls.h").read_text()
    return re.findall(r"^PLORN_READING\(\w+,\s*(\w+),\s*(\w+)\)", text, re.M)


# The script's operations, by selector % KINDS (tests/model/script.h): the
# reading operations, then hostChar, hostUngetc and the three kinds of sort
# and comparison, which the seeds leave out.
READINGS = reading_calls()
OPERATIONS = [name for name, _ in READINGS] + ["hostChar", "hostUngetc"]
KINDS = len(OPERATIONS) + 3
PROMPTED = [name for name, shape in READINGS if shape.startswith("PROMPT")]
SIZED = [name for name, shape in READINGS
         if shape.endswith("_SIZE") or shape.endswith("_COUNT")]


def size_argument(value):
    if -8 <= value <= 119:
        return bytes([value + 8])
    return bytes([0x80]) + (value & 0xffffffff).to_bytes(4, "little")


def seed(case, terminal):
    plan = []
    for call in case.calls:
        name, colon, rest = call.partition(":")
        if name not in OPERATIONS:
            continue
        argument = b""
        prompt = rest if colon else None
        if name in SIZED:
            number, colon, prompt = rest.partition(":")
            prompt = prompt if colon else None
            argument = size_argument(int(number))
        choice = 0 if prompt is None or name not in PROMPTED else (
            1 if prompt == "" else 2)
        plan.append(bytes([OPERATIONS.index(name) + KINDS * choice]) +
                    argument)
    plan = plan[:12]
    if not plan:
        return None
    cuts, text = [], b""
    for step in case.steps:
        if step.kind == "type":
            if text:
                cuts.append(len(text))
            text += step.pieces[0].encode("latin-1")
    cuts = [c for c in cuts if c < 65536][:7]
    head = bytes([(len(plan) - 1) * 2 + (1 if terminal else 0)])
    return (head + b"".join(plan) + bytes([len(cuts)]) +
            b"".join(c.to_bytes(2, "little") for c in cuts) + text)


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
            for channel in ("pipe", "terminal"):
                data = seed(case, channel == "terminal")
                if data is not None:
                    name = f"{table.stem}-{case.name}-{channel}"
                    (out / name).write_bytes(data)
                    written += 1
    print(f"{written} seeds in {out}")


if __name__ == "__main__":
    main()
