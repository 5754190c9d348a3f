#!/usr/bin/env python3
"""Mutation testing of one source file: each mutant changes one line in one
small way, is built in a private copy of the tree and must fail a test.

    tests/mutants.py [--file src/plorn.cpp] [--accept FILE] [--jobs N]
                     [--tests REGEX] [--since REV | --lines A-B,...]
                     [--list] [--work DIR]

The mutations, each at one place of a line of code (comments, strings and
preprocessor lines are left alone): a comparison changed (< <=, > >=,
== !=, each way), && and || swapped, an integer constant made one larger
or one smaller, a binary + or - swapped, true and false swapped, an if's
condition negated, a call statement dropped (";  // dropped"), and a call
of the file's own that takes no arguments added at the start of each
function.

Every mutant is built in one of JOBS copies of the tree (under WORK,
build-mutants/ by default) and the tests that REGEX names are run with
CTest. A mutant that does not build is counted apart, and so is one whose
module is byte for byte the unmutated one (a line not compiled on this
platform, or a change the compiler folds away); one that builds and passes
every test survived. A survivor is printed as

    FILE:LINE: FUNCTION: ORIGINAL  =>  MUTATED

(FUNCTION is the function the line is in, "-" outside any), and it fails
the run unless the accept list holds the same FUNCTION, ORIGINAL and
MUTATED: the accept list is keyed by place, so an entry never silences the
same change in another function. Lines starting with # and blank lines are
ignored there. When the whole file is mutated, an entry that matches no
mutant is stale and fails the run too.

--since REV mutates only the lines that differ from REV (git diff), --lines
the ranges given; --list prints the mutants without building any. Exit
status: 0 when every survivor is accepted, 1 otherwise, 2 when the
unmutated tree already fails the tests.
"""

import argparse
import concurrent.futures
import hashlib
import os
import queue
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The native tests of the library itself: seconds each, no toolchain of a
# binding and nothing installed.
DEFAULT_TESTS = (r"^(sorts|threads|module_image|console_.*|model_cases|"
                 r"null_destinations|number_width|"
                 r"cpp_wrapper|example_calculator|python_binding)$")

COMPARISONS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=",
               "!=": "=="}
SWAPS = {"&&": "||", "||": "&&", "true": "false", "false": "true"}


def code_lines(lines):
    """Each line with its comments and the insides of its literals blanked,
    so that no mutation lands there; each the same length as its line."""
    text, out, i, state = "\n".join(lines), [], 0, None
    while i < len(text):
        ch = text[i]
        if ch == "\n":
            out.append(ch)
            state = None if state in ("//", '"', "'") else state
        elif state == "/*":
            out.append(" ")
            if text.startswith("*/", i):
                out.append(" ")
                state, i = None, i + 1
        elif state == "//":
            out.append(" ")
        elif state in ('"', "'"):
            if ch == "\\" and i + 1 < len(text) and text[i + 1] != "\n":
                out.append("  ")
                i += 2
                continue
            out.append(ch if ch == state else " ")
            state = None if ch == state else state
        elif text.startswith("//", i) or text.startswith("/*", i):
            state = text[i:i + 2]
            out.append("  ")
            i += 1
        else:
            state = ch if ch in "\"'" else None
            out.append(ch)
        i += 1
    return "".join(out).split("\n")


def functions(lines):
    """The function each line is in: the last definition opened at column 0
    before it, until the closing brace at column 0."""
    owner, current = [], "-"
    header = re.compile(r"^[A-Za-z_][\w\s\*&:<>,]*?\b(\w+)\s*\(")
    for line in lines:
        match = header.match(line)
        if match and not line.startswith(("namespace", "extern")):
            current = match.group(1)
        owner.append(current)
        if line.startswith("}"):
            current = "-"
    return owner


def mutations(line, code, added_calls, opens_function):
    """(mutated line) for each mutation of one line."""
    found = []

    def replace(start, end, text):
        found.append(line[:start] + text + line[end:])

    for match in re.finditer(r"(?<![-<>=!&|])(<=|>=|==|!=|<|>)(?![<>=])",
                             code):
        before = code[:match.start()]
        if match.group(1) in "<>" and re.search(r"(_cast|template)\s*$|<\w*$",
                                                before):
            continue
        if match.group(1) == ">" and re.search(r"<[\w\s\*]*$", before):
            continue
        replace(match.start(), match.end(), COMPARISONS[match.group(1)])
    for match in re.finditer(r"&&|\|\||\btrue\b|\bfalse\b", code):
        replace(match.start(), match.end(), SWAPS[match.group(0)])
    for match in re.finditer(r"(?<![\w.])(\d+)(?![\w.])", code):
        value = int(match.group(1))
        replace(match.start(), match.end(), str(value + 1))
        if value > 0:
            replace(match.start(), match.end(), str(value - 1))
    for match in re.finditer(r"(?<=[\w)\]] )([+-])(?= [\w(])", code):
        replace(match.start(), match.end(), "-" if match.group(1) == "+"
                else "+")
    match = re.match(r"(\s*)(?:\}\s*else\s+)?if \((.*)\) \{$", code)
    if match:
        start = code.index("if (") + 4
        end = len(code.rstrip()) - 3
        replace(start, end, "!(" + line[start:end] + ")")
    stripped = code.strip()
    if re.fullmatch(r"(\(void\)\s*)?[\w.:>\-\[\]]+\(.*\);", stripped) and \
            not stripped.startswith("return"):
        indent = line[:len(line) - len(line.lstrip())]
        found.append(indent + "; // dropped")
    if opens_function:
        for call in added_calls:
            found.append(line + " " + call)
    return found


class Mutant:
    def __init__(self, number, function, original, mutated):
        self.number, self.function = number, function
        self.original, self.mutated = original, mutated

    def key(self):
        return (self.function, self.original.strip(), self.mutated.strip())

    def shown(self, path):
        return (f"{path}:{self.number}: {self.function}: "
                f"{self.original.strip()}  =>  {self.mutated.strip()}")


def all_mutants(lines, wanted):
    owners = functions(lines)
    # The file's own calls that take no argument, as statements.
    defined = set(re.findall(r"^\w[\w\s\*]*\b(\w+)\(\) \{$", "\n".join(lines),
                             re.M))
    added = sorted({f"{name}();" for name in defined})
    found = []
    codes = code_lines(lines)
    for number, line in enumerate(lines, 1):
        if wanted is not None and number not in wanted:
            continue
        if line.lstrip().startswith("#") or "static_assert" in line:
            continue
        code = codes[number - 1]
        if not code.strip():
            continue
        opens = (owners[number - 1] != "-" and line.endswith("{") and
                 not line[0].isspace() and "(" in line)
        for mutated in mutations(line, code, added, opens):
            found.append(Mutant(number, owners[number - 1], line, mutated))
    return found


def read_accepted(path):
    accepted = {}
    entry = re.compile(r"^(-|\w+): (.*?)  =>  (.*)$")
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        match = entry.match(line)
        if not match:
            raise SystemExit(f"{path}:{number}: not FUNCTION: ORIGINAL  =>  "
                             f"MUTATED: {line!r}")
        accepted[match.groups()] = number
    return accepted


def changed_lines(path, since):
    diff = subprocess.run(["git", "diff", "-U0", since, "--", str(path)],
                          cwd=ROOT, check=True, capture_output=True,
                          text=True).stdout
    lines = set()
    for start, count in re.findall(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", diff,
                                   re.M):
        count = 1 if count == "" else int(count)
        lines.update(range(int(start), int(start) + count))
    return lines


def parse_ranges(text):
    lines = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        lines.update(range(int(first), int(last or first) + 1))
    return lines


def make_tree(work, index):
    """A copy of the tracked files (as they are in the working tree), with
    a configured build of its own."""
    tree = work / f"tree-{index}"
    if tree.exists():
        shutil.rmtree(tree)
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True,
                           capture_output=True).stdout.split(b"\0")
    for name in filter(None, files):
        source = ROOT / os.fsdecode(name)
        if source.is_file():
            target = tree / os.fsdecode(name)
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)
    subprocess.run(["cmake", "-S", str(tree), "-B", str(tree / "build"),
                    "-DCMAKE_BUILD_TYPE=Release", "-DPLORN_INSTALL=OFF"],
                   check=True, capture_output=True)
    return tree


def module_digest(tree):
    """The built module's bytes, hashed."""
    module = (tree / "build" / "libplorn.so").resolve()
    return hashlib.sha256(module.read_bytes()).hexdigest()


def run_tests(tree, tests, unmutated=None):
    """'killed', 'survived', 'unbuildable' or 'unchanged' (the module built
    is byte for byte the unmutated one, whose digest is `unmutated`) for
    the tree as it is."""
    built = subprocess.run(["cmake", "--build", str(tree / "build"), "-j2"],
                           capture_output=True)
    if built.returncode != 0:
        return "unbuildable"
    if unmutated is not None and module_digest(tree) == unmutated:
        return "unchanged"
    ran = subprocess.run(["ctest", "--test-dir", str(tree / "build"), "-R",
                          tests, "-j2", "--timeout", "120", "--stop-on-failure"],
                         capture_output=True, text=True)
    return "survived" if ran.returncode == 0 else "killed"


def main(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--file", default="src/plorn.cpp")
    parser.add_argument("--accept")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--tests", default=DEFAULT_TESTS)
    parser.add_argument("--since")
    parser.add_argument("--lines")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--work", default=str(ROOT / "build-mutants"))
    args = parser.parse_args(argv)

    path = Path(args.file)
    lines = (ROOT / path).read_text().splitlines()
    wanted = None
    if args.since:
        wanted = changed_lines(path, args.since)
    elif args.lines:
        wanted = parse_ranges(args.lines)
    found = all_mutants(lines, wanted)
    accepted = read_accepted(args.accept) if args.accept else {}
    if args.list:
        for mutant in found:
            print(mutant.shown(path))
        return 0
    print(f"{len(found)} mutants of {path}"
          + ("" if wanted is None else f" on {len(wanted)} lines"), flush=True)
    if not found:
        return 0

    work = Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    jobs = max(1, min(args.jobs, len(found)))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        trees = list(pool.map(lambda i: make_tree(work, i), range(jobs)))
    if run_tests(trees[0], args.tests) != "survived":
        print("the unmutated tree fails the tests: nothing to judge",
              file=sys.stderr)
        return 2
    unmutated = module_digest(trees[0])

    free = queue.Queue()
    for tree in trees:
        free.put(tree)
    original = "\n".join(lines) + "\n"

    def judge(mutant):
        tree = free.get()
        try:
            text = list(lines)
            text[mutant.number - 1] = mutant.mutated
            (tree / path).write_text("\n".join(text) + "\n")
            return mutant, run_tests(tree, args.tests, unmutated)
        finally:
            (tree / path).write_text(original)
            free.put(tree)

    outcome = {"killed": 0, "survived": 0, "unbuildable": 0, "unchanged": 0}
    failed, matched = False, set()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for mutant, result in pool.map(judge, found):
            outcome[result] += 1
            if result != "survived":
                continue
            if mutant.key() in accepted:
                matched.add(mutant.key())
                print(f"accepted {mutant.shown(path)}", flush=True)
            else:
                failed = True
                print(f"SURVIVED {mutant.shown(path)}", flush=True)
    print(", ".join(f"{n} {what}" for what, n in outcome.items()))
    if wanted is None and args.accept:
        for key, number in sorted(accepted.items(), key=lambda kv: kv[1]):
            if key not in matched:
                failed = True
                print(f"{args.accept}:{number}: stale, no surviving mutant "
                      f"is {key[0]}: {key[1]}  =>  {key[2]}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
