#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus from the console test cases.

Each console, burst, typed-ahead and end-of-input case of
tests/console_test.cpp (its calls and the lines it types) becomes one seed
in the fuzz target's input layout: the number of operations, an operation
selector and parameter per call, then everything the case types as
standard input. Calls the fuzz target does not make (the
host's own reads, sorts, unloading) are left out.

Usage: fuzz/make_seeds.py [CORPUS-DIR]   (default: fuzz/corpus)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OPERATIONS = ["getInt", "getFloat", "getChar", "getStringV1", "getStringV2",
              "getArrayOfInts", "getExpressionV1", "getExpressionV2"]
INT_MIN = -2147483648

TOKEN = re.compile(r'''
    (?P<space>\s+|//[^\n]*)
  | (?P<string>"(?:[^"\\]|\\.)*")
  | (?P<char>'(?:[^'\\]|\\.)')
  | (?P<name>[A-Za-z_][A-Za-z_0-9:]*)
  | (?P<number>-?\d+)
  | (?P<punct>[{}(),+;=<>\[\]])
''', re.VERBOSE)


def unescape(literal):
    body = literal[1:-1]
    return re.sub(r'\\(x[0-9a-fA-F]{2}|.)',
                  lambda m: chr(int(m.group(1)[1:], 16))
                  if m.group(1).startswith('x') else
                  {'n': '\n', 't': '\t', '0': '\0'}.get(m.group(1),
                                                        m.group(1)),
                  body)


def tokens(text):
    for match in TOKEN.finditer(text):
        if match.lastgroup != "space":
            yield match.lastgroup, match.group()


class Parser:
    def __init__(self, toks):
        self.toks = list(toks)
        self.at = 0

    def peek(self):
        return self.toks[self.at] if self.at < len(self.toks) else (None, None)

    def take(self, value=None):
        tok = self.peek()
        if value is not None and tok[1] != value:
            raise SyntaxError(f"expected {value}, saw {tok}")
        self.at += 1
        return tok

    def value(self):
        """A braced list, or an expression: terms joined by '+'."""
        if self.peek()[1] == "{":
            self.take("{")
            items = []
            while self.peek()[1] != "}":
                items.append(self.value())
                if self.peek()[1] == ",":
                    self.take(",")
            self.take("}")
            return items
        result = self.term()
        while self.peek()[1] == "+":
            self.take("+")
            right = self.term()
            result = (result or "") + (right or "")
        return result

    def term(self):
        kind, text = self.take()
        if kind == "string":
            value = unescape(text)
            while self.peek()[0] == "string":
                value += unescape(self.take()[1])
            return value
        if kind == "number":
            return text
        if kind == "name":
            if self.peek()[1] != "(":
                return None  # a named constant: an expected output
            self.take("(")
            args = []
            while self.peek()[1] != ")":
                kind2, text2 = self.peek()
                if kind2 == "char":
                    self.take()
                    args.append(unescape(text2))
                elif kind2 == "name" and text2 == "INT_MIN":
                    self.take()
                    args.append(INT_MIN)
                else:
                    args.append(self.value())
                if self.peek()[1] == ",":
                    self.take(",")
            self.take(")")
            if text == "std::string":
                return args[1] * int(args[0])
            if text == "std::to_string":
                return str(args[0])
            if text == "type":
                return ("type", args[0])
            return None  # expect(...), endOfInput(), item(...)
        raise SyntaxError(f"unexpected {text}")


def cases(source, table):
    start = source.index(f"const std::vector<Case> {table} = ")
    start = source.index("{", start)
    parser = Parser(tokens(source[start:]))
    return parser.value()


def signed_byte(value):
    return max(-128, min(127, value)) & 0xff


def seed(calls, steps):
    plan = []
    for call in calls:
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
    typed = "".join(step[1] for step in steps
                    if isinstance(step, tuple) and step[0] == "type")
    return bytes([len(plan) - 1]) + b"".join(plan) + typed.encode("latin-1")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        ROOT / "fuzz" / "corpus")
    out.mkdir(parents=True, exist_ok=True)
    source = (ROOT / "tests" / "console_test.cpp").read_text()
    written = 0
    for table, prefix in (("kConsoleCases", ""), ("kBurstCases", "Burst"),
                          ("kTypedAheadCases", "TypedAhead"),
                          ("kEndOfInputCases", "EndOfInput")):
        for name, calls, steps, _results in cases(source, table):
            data = seed(calls, steps)
            if data is not None:
                (out / (prefix + name)).write_bytes(data)
                written += 1
    print(f"{written} seeds in {out}")


if __name__ == "__main__":
    main()
