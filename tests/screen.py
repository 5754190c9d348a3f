#!/usr/bin/python3
"""A terminal screen for the console tests, kept by pyte (Debian's python3-pyte).

Reads messages "<length>\\n<bytes>" on standard input: the bytes a program
wrote to its terminal since the last message. After each message it writes
the screen's text and a NUL: each row with its trailing blanks cut, the rows
left blank at the bottom dropped, joined with newlines.
"""
import sys

import pyte

COLUMNS, ROWS = 80, 24


def main():
    screen = pyte.Screen(COLUMNS, ROWS)
    stream = pyte.ByteStream(screen)
    source, sink = sys.stdin.buffer, sys.stdout.buffer
    while True:
        header = source.readline()
        if not header:
            return
        length = int(header)
        data = source.read(length)
        if len(data) != length:
            return
        stream.feed(data)
        rows = [row.rstrip() for row in screen.display]
        while rows and not rows[-1]:
            rows.pop()
        sink.write("\n".join(rows).encode("utf-8") + b"\0")
        sink.flush()


if __name__ == "__main__":
    main()
