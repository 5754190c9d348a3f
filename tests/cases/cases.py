"""Reads the console cases (tests/cases/*.test) and their matrix.

The format is described in tests/cases/README.md; tests/case_data.cpp reads
the same files for the C++ tests. Text is returned as str, one character
per byte (latin-1), so that .encode("latin-1") gives the bytes back.

The library's prompts, named in expect and screen steps, are left as
(name, argument) pairs: their text belongs to tests/calls.h.
"""
import collections
import pathlib
import re

RUNTIMES = ("glibc", "musl", "msvcrt")
PROMPTS = {"expression": False, "count": True, "item": True, "items": True,
           "incremental-done": False, "decremental-done": False}

Case = collections.namedtuple("Case", "name calls steps report")
# kind: "expect", "type", "end", "pause" or "screen"; pieces: for type, one
# str; for expect and screen, str pieces and (name, argument) prompts.
Step = collections.namedtuple("Step", "kind pieces")
Row = collections.namedtuple("Row", "prefix suite test table crlf")

_TOKEN = re.compile(r'''
    (?P<blank>[ \t]+)
  | (?P<string>"(?:[^"\\]|\\.)*")
  | (?P<star>\*)
  | (?P<open>\()
  | (?P<close>\))
  | (?P<number>-?\d+)
  | (?P<word>[A-Za-z0-9_./-]+)
''', re.VERBOSE)
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", "\\": "\\",
            '"': '"', "'": "'"}


class CaseDataError(Exception):
    pass


def _unquote(literal, where):
    out, body, at = [], literal[1:-1], 0
    while at < len(body):
        c = body[at]
        at += 1
        if c != "\\":
            out.append(c)
            continue
        e = body[at]
        at += 1
        if e == "x":
            digits = body[at:at + 2]
            if not re.fullmatch(r"[0-9a-fA-F]{2}", digits):
                raise CaseDataError(f"{where}: \\x takes two hexadecimal "
                                    "digits")
            out.append(chr(int(digits, 16)))
            at += 2
        elif e in _ESCAPES:
            out.append(_ESCAPES[e])
        else:
            raise CaseDataError(f"{where}: unknown escape \\{e}")
    return "".join(out)


def _tokens(text, where):
    at, tokens = 0, []
    while at < len(text):
        match = _TOKEN.match(text, at)
        if not match:
            raise CaseDataError(f"{where}: cannot read column {at + 1}")
        if match.lastgroup != "blank":
            tokens.append((match.lastgroup, match.group()))
        at = match.end()
    return tokens


def _pieces(tokens, where, prompts):
    pieces = []
    while tokens:
        kind, text = tokens.pop(0)
        if kind == "string":
            value = _unquote(text, where)
            if tokens and tokens[0][0] == "star":
                tokens.pop(0)
                kind2, count = tokens.pop(0) if tokens else (None, None)
                if kind2 != "number" or int(count) < 0:
                    raise CaseDataError(f"{where}: expected a repeat count")
                value *= int(count)
            pieces.append(value)
        elif kind == "word" and prompts and text in PROMPTS:
            argument = None
            if PROMPTS[text]:
                if [k for k, _ in tokens[:3]] != ["open", "number", "close"]:
                    raise CaseDataError(f"{where}: {text} takes (NUMBER)")
                argument = int(tokens[1][1])
                del tokens[:3]
            pieces.append((text, argument))
        else:
            raise CaseDataError(f"{where}: unexpected {text}")
    if not pieces:
        raise CaseDataError(f"{where}: expected text")
    return pieces


def _lines(path):
    path = pathlib.Path(path)
    for number, line in enumerate(path.read_bytes().decode("latin-1")
                                  .split("\n"), 1):
        where = f"{path}:{number}"
        line = line.rstrip("\r")
        if line != line.rstrip(" \t"):
            raise CaseDataError(f"{where}: a blank at the end of the line")
        if line.strip() and not line.lstrip().startswith("#"):
            yield where, line.strip()


def read_cases(path, runtime):
    """The cases of one table file where the programs use `runtime`."""
    cases = []
    for where, line in _lines(path):
        applies = True
        first, _, rest = line.partition(" ")
        if first and all(name in RUNTIMES for name in first.split(",")):
            applies = runtime in first.split(",")
            line = rest.lstrip()
            first, _, rest = line.partition(" ")
        if line.startswith("@"):
            directive, rest = "@", line
        else:
            directive = first
        if directive == "case":
            name = rest.strip()
            if not applies or not re.fullmatch(r"[A-Za-z0-9_]+", name):
                raise CaseDataError(f"{where}: a case is one name, on every "
                                    "runtime")
            if any(c.name == name for c in cases):
                raise CaseDataError(f"{where}: a second case named {name}")
            cases.append(Case(name, [], [], []))
            continue
        if not cases:
            raise CaseDataError(f"{where}: {directive} before the first case")
        case = cases[-1]
        tokens = _tokens(rest, where) if directive != "@" else []
        if directive == "@":
            entry, into = rest, case.report
        elif directive == "call":
            if not tokens or any(kind != "string" for kind, _ in tokens):
                raise CaseDataError(f"{where}: calls are quoted strings")
            entry = [_unquote(text, where) for _, text in tokens]
            if applies:
                case.calls.extend(entry)
            continue
        elif directive == "report":
            entry, into = "".join(_pieces(tokens, where, False)), case.report
            if not entry.startswith("@ ") or "\n" in entry:
                raise CaseDataError(f"{where}: a report line starts with "
                                    '"@ " and is one line')
        elif directive in ("expect", "screen"):
            entry = Step(directive, _pieces(tokens, where, True))
            into = case.steps
        elif directive == "type":
            entry = Step("type", ["".join(_pieces(tokens, where, False))])
            into = case.steps
        elif directive in ("end", "pause"):
            if tokens:
                raise CaseDataError(f"{where}: {directive} takes nothing")
            entry, into = Step(directive, []), case.steps
        else:
            raise CaseDataError(f"{where}: unknown directive {directive}")
        if applies:
            into.append(entry)
    for case in cases:
        if not case.report:
            raise CaseDataError(f"{path}: case {case.name} has no report "
                                "line")
    return cases


def read_matrix(path):
    """The rows of the matrix: PREFIX/SUITE.TEST TABLE [crlf]."""
    rows = []
    for where, line in _lines(path):
        words = line.split()
        match = re.fullmatch(r"([^/.]+)/([^/.]+)\.([^/.]+)", words[0])
        if not match or len(words) not in (2, 3) or (
                len(words) == 3 and words[2] != "crlf"):
            raise CaseDataError(f"{where}: expected PREFIX/SUITE.TEST TABLE "
                                "[crlf]")
        rows.append(Row(*match.groups(), words[1], len(words) == 3))
    return rows


def typed(case):
    """Everything a case types, end to end."""
    return "".join(step.pieces[0] for step in case.steps
                   if step.kind == "type")
