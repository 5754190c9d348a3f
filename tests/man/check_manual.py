#!/usr/bin/env python3
"""Checks the manual in man/ against the library it documents.

    check_manual.py names DEF MANDIR
        every export of the .def file is named in the NAME section of
        exactly one page, every name there is an export (or libplorn), each
        page is the file of its first name, each page has the sections a
        reader looks for, and libplorn.3 lists every export (.Fn NAME, or
        .Xr of the page that names it).

    check_manual.py examples MANDIR WORKDIR CC PREFIX LIBDIR
        takes the program of each page's EXAMPLES out of the page, checks
        that the page shows it as written, builds it against the library
        installed in PREFIX, runs it on a pseudo-terminal with the lines the
        page gives as its input typed ahead and then end of input, and
        compares what it prints with the output the page gives.

A display of an example is the `.Bd -literal` block right after a comment
line `.\\" test program`, `.\\" test input` or `.\\" test output`.
"""

import os
import pty
import re
import select
import subprocess
import sys
import termios
import time
from pathlib import Path

# The few roff escapes that a literal display of C code and its input and
# output need; any other escape fails the check rather than pass through.
ESCAPES = {"\\e": "\\", "\\&": "", "\\(dq": '"', "\\(aq": "'", "\\-": "-"}
SECTIONS = ["NAME", "LIBRARY", "SYNOPSIS", "DESCRIPTION", "EXAMPLES",
            "NOTES", "SEE ALSO"]
EXPORT_SECTIONS = ["RETURN VALUES", "END OF INPUT AND JUNK"]
ESCAPE = re.compile("|".join(re.escape(escape) for escape in ESCAPES))


def fail(message):
    raise SystemExit(f"check_manual: {message}")


def read_def(path):
    names, in_exports = [], False
    for line in Path(path).read_text().splitlines():
        line = line.split(";", 1)[0].strip()
        if line == "EXPORTS":
            in_exports = True
        elif in_exports and line:
            match = re.fullmatch(r"(\w+)\s+@\d+", line)
            if not match:
                fail(f"{path}: cannot read export line {line!r}")
            names.append(match.group(1))
    if not names:
        fail(f"{path}: no exports")
    return names


def pages(mandir):
    found = sorted(p for p in Path(mandir).glob("*.3") if not p.is_symlink())
    if not found:
        fail(f"no pages in {mandir}")
    return found


def page_names(page):
    """The names of the NAME section: its .Nm lines before .Nd."""
    names = []
    for line in page.read_text().splitlines():
        if line.startswith(".Nd"):
            return names
        match = re.fullmatch(r"\.Nm (\w+)( ,)?", line)
        if match:
            names.append(match.group(1))
    fail(f"{page.name}: no .Nd line")


def check_names(def_file, mandir):
    exports = read_def(def_file)
    named = {}
    problems = []
    for page in pages(mandir):
        names = page_names(page)
        if not names or page.stem != names[0]:
            problems.append(f"{page.name} is not named after its first name "
                            f"{names[:1]}")
        for name in names:
            if name in named:
                problems.append(f"{name} is named by {named[name]} and "
                                f"{page.name}")
            named[name] = page.name
            if name not in exports and name != "libplorn":
                problems.append(f"{page.name} names {name}, which is not "
                                f"exported")
        text = page.read_text()
        headings = re.findall(r"^\.Sh (.+)$", text, re.M)
        wanted = SECTIONS + (EXPORT_SECTIONS if page.stem != "libplorn"
                             else [])
        for section in wanted:
            if section not in headings:
                problems.append(f"{page.name} has no section {section}")
    for name in exports + ["libplorn"]:
        if name not in named:
            problems.append(f"no page names {name}: add man/{name}.3, or "
                            f"its .Nm line to the page of its family")
    # The overview lists every export: by .Fn, or by .Xr to its page.
    overview = Path(mandir) / "libplorn.3"
    listed = set(re.findall(r"^\.(?:Fn|Xr) (\w+)", overview.read_text(), re.M))
    for name in exports:
        if name not in listed and named.get(name, "")[:-2] not in listed:
            problems.append(f"{overview} does not list {name} (.Fn {name} "
                            f"or .Xr of its page)")
    if problems:
        fail("\n  ".join(["the manual and the exports differ:"] + problems))
    print(f"{len(exports)} exports, each named by one of "
          f"{len(set(named.values()))} pages")


def unescape(line, where):
    if "\\" in ESCAPE.sub("", line):
        fail(f"{where}: an escape this check does not know: {line!r}")
    return ESCAPE.sub(lambda match: ESCAPES[match.group(0)], line)


def displays(page):
    """{role: text} of the marked displays of the page."""
    lines = page.read_text().splitlines()
    found = {}
    for i, line in enumerate(lines):
        match = re.fullmatch(r'\.\\" test (program|input|output)', line)
        if not match:
            continue
        role = match.group(1)
        if role in found:
            fail(f"{page.name}: two {role} displays")
        if i + 1 >= len(lines) or not lines[i + 1].startswith(".Bd -literal"):
            fail(f"{page.name}:{i + 1}: no literal display after the marker")
        body = []
        for j in range(i + 2, len(lines)):
            if lines[j] == ".Ed":
                break
            if lines[j].startswith("."):
                fail(f"{page.name}:{j + 1}: a request inside a display")
            body.append(unescape(lines[j], f"{page.name}:{j + 1}"))
        else:
            fail(f"{page.name}: a display is not closed")
        found[role] = "".join(text + "\n" for text in body)
    return found


def check_shown(page, text, role):
    """The display is on the rendered page as it is in the source."""
    rendered = subprocess.run(
        ["mandoc", "-T", "ascii", "-O", "width=200", str(page)], check=True,
        capture_output=True, text=True).stdout
    rendered = re.sub(".\b", "", rendered).splitlines()
    want = text.splitlines()
    first = next((w for w in want if w.strip()), None)
    for start, line in enumerate(rendered):
        if first is None or not line.endswith(first):
            continue
        indent = line[:len(line) - len(first)]
        got = rendered[start:start + len(want)]
        if [g.rstrip() for g in got] == [
                (indent + w).rstrip() if w else "" for w in want]:
            return
    fail(f"{page.name}: the {role} display does not render as written")


def run_on_terminal(program, env, typed, timeout=20):
    """Runs program with a pseudo-terminal as its standard input and
    output, the lines typed ahead (no echo) and then end of input, and
    returns what it wrote, with the terminal's CR LF turned back into LF."""
    master, slave = pty.openpty()
    attributes = termios.tcgetattr(slave)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    process = subprocess.Popen([program], stdin=slave, stdout=slave,
                               stderr=subprocess.PIPE, env=env,
                               start_new_session=True)
    os.close(slave)
    os.write(master, typed.encode() + attributes[6][termios.VEOF])
    output = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
        elif process.poll() is not None:
            break
    else:
        process.kill()
        fail(f"{program} did not end within {timeout} s; it wrote "
             f"{output!r}")
    process.wait()
    os.close(master)
    errors = process.stderr.read().decode(errors="replace")
    if process.returncode != 0:
        fail(f"{program} exited with {process.returncode}: {errors}")
    return output.replace(b"\r\n", b"\n").decode()


def check_examples(mandir, workdir, cc, prefix, libdir):
    workdir = Path(workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, LD_LIBRARY_PATH=f"{prefix}/{libdir}")
    checked = 0
    for page in pages(mandir):
        found = displays(page)
        if "program" not in found or "output" not in found:
            fail(f"{page.name}: EXAMPLES has no marked program and output")
        for role, text in found.items():
            check_shown(page, text, role)
        source = workdir / f"{page.stem}.c"
        program = workdir / page.stem
        source.write_text(found["program"])
        build = subprocess.run(
            [cc, "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
             str(source), f"-I{prefix}/include", f"-L{prefix}/{libdir}",
             "-lplorn", "-o", str(program)], capture_output=True, text=True)
        if build.returncode != 0:
            fail(f"{page.name}: the example does not build:\n{build.stderr}")
        output = run_on_terminal(str(program), env, found.get("input", ""))
        if output != found["output"]:
            fail(f"{page.name}: the example printed\n{output!r}\n"
                 f"where the page says\n{found['output']!r}")
        checked += 1
    print(f"{checked} examples built and run as their pages say")


def main(argv):
    if len(argv) == 4 and argv[1] == "names":
        check_names(argv[2], argv[3])
    elif len(argv) == 7 and argv[1] == "examples":
        check_examples(*argv[2:])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
