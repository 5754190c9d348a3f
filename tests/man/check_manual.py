#!/usr/bin/env python3
"""Checks the manual in man/ against the library it documents.

    check_manual.py names DEF MANDIR
        every export of the .def file is named in the NAME section of
        exactly one page, every name there is an export (or libplorn, or
        plorn.hpp), each page is the file of its first name, each page
        has the sections a reader looks for, in mdoc(7)'s order: CAVEATS on
        the reading pages, an ATTRIBUTES table naming each of its
        functions, and a SEE ALSO that lists every page its text names;
        and libplorn.3 lists every export (.Fn NAME, or .Xr of the page
        that names it).

    check_manual.py lint MAN3DIR WORKDIR
        mandoc -T lint -W style on every page of the built manual, each
        reference to a page of the manual checked against the manual
        itself (a database that makewhatis makes in WORKDIR); only a
        reference to a page from outside (scanf(3)) may be missing, where
        the machine has no such page.

    check_manual.py apropos MAN3DIR WORKDIR DEF
        man-db's mandb indexes the built manual in WORKDIR, and `apropos
        plorn` lists every page and every name of every page.

    check_manual.py examples MANDIR WORKDIR CC CXX PREFIX LIBDIR
        takes the programs of each page's EXAMPLES out of the page, checks
        that the page shows them as written, builds each against the
        library installed in PREFIX (C, or C++20 for plorn.hpp(3)), runs it
        on a pseudo-terminal with the lines the page gives as its input
        typed ahead and then end of input, and compares what it prints with
        the output the page gives (and, where the page gives that too, with
        the same lines piped in at once).

    check_manual.py html DIR
        follows every link of the HTML manual in DIR from index.html: each
        page and anchor linked to exists, every page is reached, and every
        page links back to index.html and has its own name as its title
        (the copies of a page made for its other names too).

    check_manual.py screenshot DIR WORKDIR PAGE...
        Chromium, headless, renders each PAGE of DIR, and its screenshot
        must not be blank. Without Chromium the test is skipped (exit 77),
        unless CI is set.

A display of an example is the `.Bd -literal` block right after a comment
line `.\\" test program`, `.\\" test input` or `.\\" test output`, each
optionally followed by the example's name where a page has several; `.\\"
test piped` gives what the program prints when its input is piped in all
at once instead.
"""

import html.parser
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import zlib
from pathlib import Path
from urllib.parse import urldefrag

# The few roff escapes that a literal display of C code and its input and
# output need; any other escape fails the check rather than pass through.
ESCAPES = {"\\e": "\\", "\\&": "", "\\(dq": '"', "\\(aq": "'", "\\-": "-"}
# The sections a page may have, in mdoc(7)'s order (which mandoc's lint
# checks for the ones it knows), with ATTRIBUTES after ERRORS and NOTES
# before CAVEATS as in man-pages(7); every page has the first eleven.
ORDER = ["NAME", "LIBRARY", "SYNOPSIS", "DESCRIPTION", "RETURN VALUES",
         "EXAMPLES", "ERRORS", "ATTRIBUTES", "SEE ALSO", "STANDARDS",
         "HISTORY", "NOTES", "CAVEATS", "BUGS"]
REQUIRED = ORDER[:11]
# The pages of the reading operations (the get* exports) and the two that
# cover them all have CAVEATS: pipes and discards, end of input, flushing.
OVERVIEWS = ["libplorn", "plorn.hpp"]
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
        match = re.fullmatch(r"\.Nm ([\w.]+)( ,)?", line)
        if match:
            names.append(match.group(1))
    fail(f"{page.name}: no .Nd line")


def sections(text):
    """{heading: body} of a page, and its headings in order."""
    parts = re.split(r"^\.Sh (.+)$", text, flags=re.M)
    headings = parts[1::2]
    return dict(zip(headings, parts[2::2])), headings


def references(text, pages_of):
    """The pages that .Xr lines of text name, as "name(section)": a name
    of this manual as the page that has it (compIntDec as sortIntArrayInc,
    as `man 3 compIntDec` shows that page)."""
    return {f"{pages_of.get(name, name)}({section})"
            for name, section in re.findall(r"\bXr ([\w.]+) (\d)", text)}


def check_sections(page, names, exports, pages_of):
    text = page.read_text()
    problems = []
    if not re.search(r"^\.Os libplorn$", text, re.M):
        problems.append(f"{page.name}: its .Os line is not '.Os libplorn' "
                        f"(the build adds the version)")
    body, headings = sections(text)
    unknown = [h for h in headings if h not in ORDER]
    if unknown:
        problems.append(f"{page.name} has sections that are not in the "
                        f"order: {unknown}")
    known = [h for h in headings if h in ORDER]
    if known != sorted(known, key=ORDER.index) or len(set(known)) != len(
            known):
        problems.append(f"{page.name}: sections out of order: {known}")
    wanted = list(REQUIRED)
    if page.stem in OVERVIEWS or any(n.startswith("get") for n in names):
        wanted.append("CAVEATS")
    for section in wanted:
        if section not in headings:
            problems.append(f"{page.name} has no section {section}")
    attributes = body.get("ATTRIBUTES", "")
    functions = names if page.stem != "libplorn" else exports
    if page.stem != "plorn.hpp":
        for name in functions:
            if f"\\fB{name}\\fR()" not in attributes:
                problems.append(f"{page.name}: ATTRIBUTES has no row for "
                                f"{name}")
    if ".TS" not in attributes:
        problems.append(f"{page.name}: ATTRIBUTES has no table")
    see_also = references(body.get("SEE ALSO", ""), pages_of)
    named = set()
    for heading in headings:
        if heading != "SEE ALSO":
            named |= references(body[heading], pages_of)
    missing = sorted(named - see_also - {f"{page.stem}(3)"})
    if missing:
        problems.append(f"{page.name}: SEE ALSO does not list {missing}")
    return problems


def check_names(def_file, mandir):
    exports = read_def(def_file)
    named = {}
    problems = []
    pages_of = {name: page.stem for page in pages(mandir)
                for name in page_names(page)}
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
            if name not in exports and name not in OVERVIEWS:
                problems.append(f"{page.name} names {name}, which is not "
                                f"exported")
        problems += check_sections(page, names, exports, pages_of)
    for name in exports + OVERVIEWS:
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
    """{example name: {role: text}} of the marked displays of the page."""
    lines = page.read_text().splitlines()
    found = {}
    for i, line in enumerate(lines):
        match = re.fullmatch(
            r'\.\\" test (program|input|output|piped)(?: (\w+))?', line)
        if not match:
            continue
        role, name = match.group(1), match.group(2) or ""
        example = found.setdefault(name, {})
        if role in example:
            fail(f"{page.name}: two {role} displays {name}")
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
        example[role] = "".join(text + "\n" for text in body)
    return found


def check_shown(page, text, role):
    """The display is on the rendered page as it is in the source."""
    rendered = subprocess.run(
        ["mandoc", "-T", "ascii", "-O", "width=200", str(page)], check=True,
        capture_output=True, text=True).stdout
    rendered = re.sub(".\b", "", rendered).splitlines()
    want = text.splitlines()
    first = next((w.rstrip() for w in want if w.strip()), None)
    for start, line in enumerate(rendered):
        line = line.rstrip()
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


def check_examples(mandir, workdir, cc, cxx, prefix, libdir):
    workdir = Path(workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, LD_LIBRARY_PATH=f"{prefix}/{libdir}")
    checked = 0
    for page in pages(mandir):
        examples = displays(page)
        if not examples:
            fail(f"{page.name}: EXAMPLES has no marked program and output")
        for name, found in examples.items():
            label = f"{page.name}: the example {name}".rstrip()
            if "program" not in found or "output" not in found:
                fail(f"{label} has no marked program and output")
            for role, text in found.items():
                check_shown(page, text, role)
            stem = f"{page.stem}-{name}" if name else page.stem
            if page.stem.endswith(".hpp"):
                source = workdir / f"{stem}.cpp"
                compiler = [cxx, "-std=c++20"]
            else:
                source = workdir / f"{stem}.c"
                compiler = [cc, "-std=c99"]
            program = workdir / stem.replace(".", "_")
            source.write_text(found["program"])
            build = subprocess.run(
                compiler + ["-Wall", "-Wextra", "-Wpedantic", "-Werror",
                            str(source), f"-I{prefix}/include",
                            f"-L{prefix}/{libdir}", "-lplorn", "-o",
                            str(program)], capture_output=True, text=True)
            if build.returncode != 0:
                fail(f"{label} does not build:\n{build.stderr}")
            output = run_on_terminal(str(program), env,
                                     found.get("input", ""))
            if output != found["output"]:
                fail(f"{label} printed\n{output!r}\n"
                     f"where the page says\n{found['output']!r}")
            if "piped" in found:
                output = subprocess.run(
                    [str(program)], input=found.get("input", ""), env=env,
                    capture_output=True, text=True, timeout=20,
                    check=True).stdout
                if output != found["piped"]:
                    fail(f"{label}, its input piped in at once, printed\n"
                         f"{output!r}\nwhere the page says\n"
                         f"{found['piped']!r}")
            checked += 1
    print(f"{checked} examples built and run as their pages say")


def built_manual(man3dir, workdir):
    """A copy of the built pages and links in WORKDIR/man/man3, for the
    indexers, which write into the tree they index."""
    tree = Path(workdir) / "man"
    shutil.rmtree(tree, ignore_errors=True)
    shutil.copytree(man3dir, tree / "man3", symlinks=True)
    return tree


def check_lint(man3dir, workdir):
    tree = built_manual(man3dir, workdir)
    subprocess.run(["makewhatis", str(tree)], check=True)
    ours = {p.stem for p in (tree / "man3").glob("*.3")}
    linted = sorted(str(p) for p in (tree / "man3").glob("*.3")
                    if not p.is_symlink())
    # The C library's pages (Debian's manpages-dev) are found where they
    # are installed; where they are not, a reference to one cannot be told
    # from a page that does not exist, and is let pass.
    system = Path("/usr/share/man")
    has_c_pages = any((system / "man3").glob("printf.3*"))
    result = subprocess.run(
        ["mandoc", "-T", "lint", "-W", "style"] + linted,
        capture_output=True, text=True,
        env=dict(os.environ, MANPATH=f"{tree}:{system}"))
    findings = []
    for line in result.stdout.splitlines():
        outside = re.search(r"referenced manual not found: Xr ([\w.]+) \d",
                            line)
        if outside and outside.group(1) not in ours and not has_c_pages:
            continue
        findings.append(line)
    if findings or result.returncode not in (0, 1):
        fail("\n  ".join(["mandoc -T lint -W style:"] + findings +
                         [result.stderr.strip()]))
    print(f"{len(linted)} pages lint clean at mandoc's style level" +
          ("" if has_c_pages else
           " (the C library's pages are not installed: not looked up)"))


def check_apropos(man3dir, workdir, def_file):
    tree = built_manual(man3dir, workdir)
    subprocess.run(["mandb", "--quiet", "--create", str(tree)], check=True,
                   stdout=subprocess.DEVNULL)
    listed = subprocess.run(["apropos", "--manpath", str(tree), "plorn"],
                            check=True, capture_output=True, text=True).stdout
    found = set(re.findall(r"^([\w.]+) \(3\)", listed, re.M))
    wanted = set(read_def(def_file)) | set(OVERVIEWS)
    if wanted - found:
        fail(f"apropos plorn does not list {sorted(wanted - found)}:\n"
             f"{listed}")
    print(f"apropos plorn lists all {len(wanted)} names")


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id"):
            self.ids.add(attrs["id"])
        if tag == "a" and attrs.get("href") is not None:
            self.links.append(attrs["href"])


def parse(path):
    parser = Links()
    parser.feed(path.read_text(encoding="utf-8"))
    return parser


def check_html(directory):
    directory = Path(directory)
    parsed = {p.name: parse(p) for p in directory.glob("*.html")}
    if "index.html" not in parsed:
        fail(f"{directory}: no index.html")
    problems, reached, todo, followed = [], {"index.html"}, ["index.html"], 0
    while todo:
        name = todo.pop()
        for link in parsed[name].links:
            if re.match(r"https?://", link):
                continue  # another project's page: not followed offline
            target, anchor = urldefrag(link)
            target = target or name
            followed += 1
            if target not in parsed:
                problems.append(f"{name}: a link to {link}, which is not a "
                                f"page of the manual")
                continue
            if anchor and anchor not in parsed[target].ids:
                problems.append(f"{name}: a link to {link}, whose anchor "
                                f"{target} has not")
            if target not in reached:
                reached.add(target)
                todo.append(target)
    for name in sorted(set(parsed) - reached):
        problems.append(f"{name} is not reached from index.html")
    for name, page in sorted(parsed.items()):
        if name == "index.html":
            continue
        if "index.html" not in page.links:
            problems.append(f"{name} has no link to index.html")
        # A link's copy of a page is titled with the link's own name.
        title = re.search(r"<title>([^<]*)</title>",
                          (directory / name).read_text(encoding="utf-8"))
        wanted = name[:-len(".html")].upper() + "(3)"
        if not title or title.group(1) != wanted:
            problems.append(f"{name} is titled "
                            f"{title.group(1) if title else None!r}, not "
                            f"{wanted!r}")
    if problems:
        fail("\n  ".join(["the HTML manual:"] + problems))
    print(f"{len(parsed)} pages, {followed} links followed, none broken")


def png_pixels(path):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = (int.from_bytes(header[i:i + 4], "big") for i in (0, 4))
    depth, colour, interlace = header[8], header[9], header[12]
    if depth != 8 or colour not in (2, 6) or interlace:
        fail(f"{path}: a PNG of a form this check does not read")
    size = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * size, [], None
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        above = previous or bytearray(stride)
        for x in range(stride):
            left = row[x - size] if x >= size else 0
            up, corner = above[x], above[x - size] if x >= size else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left),
                           (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                row[x] = (row[x] + near) & 255
        rows.append(row)
        previous = row
    return width, height, size, rows


def check_screenshot(directory, workdir, page_names):
    chromium = shutil.which("chromium")
    if not chromium:
        if os.environ.get("CI"):
            fail("chromium (Debian's chromium) is not installed, and CI is "
                 "set")
        print("chromium is not installed: the pages are not rendered")
        raise SystemExit(77)
    workdir = Path(workdir)
    workdir.mkdir(parents=True, exist_ok=True)
    for name in page_names:
        page = Path(directory) / name
        if not page.is_file():
            fail(f"no page {page}")
        shot = workdir / f"{page.stem}.png"
        shot.unlink(missing_ok=True)
        with tempfile.TemporaryDirectory(dir=workdir) as profile:
            command = [chromium, "--headless", "--disable-gpu",
                       "--disable-background-networking",
                       "--disable-component-update", "--disable-sync",
                       "--no-first-run", f"--user-data-dir={profile}",
                       "--window-size=1024,768", f"--screenshot={shot}",
                       page.resolve().as_uri()]
            if os.geteuid() == 0:
                command.insert(1, "--no-sandbox")  # refused as root without
            ran = subprocess.run(command, capture_output=True, text=True,
                                 timeout=120)
        if not shot.is_file():
            fail(f"chromium made no screenshot of {name} (exit "
                 f"{ran.returncode}):\n{ran.stderr}")
        width, height, size, rows = png_pixels(shot)
        inked = sum(1 for row in rows for x in range(0, width * size, size)
                    if min(row[x:x + 3]) < 128)
        # A page of text inks a few per cent of its pixels; a blank one none.
        if inked < width * height // 500:
            fail(f"{shot}: {name} renders blank ({inked} dark pixels of "
                 f"{width * height})")
        print(f"{name}: {inked} dark pixels of {width * height} in {shot}")


def main(argv):
    command, arguments = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    if command == "names" and len(arguments) == 2:
        check_names(*arguments)
    elif command == "lint" and len(arguments) == 2:
        check_lint(*arguments)
    elif command == "apropos" and len(arguments) == 3:
        check_apropos(*arguments)
    elif command == "examples" and len(arguments) == 6:
        check_examples(*arguments)
    elif command == "html" and len(arguments) == 1:
        check_html(*arguments)
    elif command == "screenshot" and len(arguments) >= 3:
        check_screenshot(arguments[0], arguments[1], arguments[2:])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
