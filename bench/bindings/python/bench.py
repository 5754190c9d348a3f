"""The Python binding's benchmark: package plorn's functions (friendly)
against plorn.raw's ctypes functions (raw) and a C loop (c), in one
process, interleaved with the order rotated each round. See
bench/README.md, "The bindings".

    python3 bench.py --out FILE --platform NAME [--instructions] --calls N
                     --reads N --rounds N

Standard input holds the getInt input; standard output takes the prompts;
PLORN_BENCH_C names the C side's module.
"""

import argparse
import ctypes
import os
import sys
import time
from array import array

import plorn
import plorn.raw

LEFT = [3, -5, 7, 7, 0, -1, 100, -100, 2**31 - 1, -2**31, 42, 8, 8, -9, 1, 0]
RIGHT = [5, -5, 2, 7, 0, -2, -100, 100, -2**31, 2**31 - 1, 41, 9, 8, -9, 0, 1]
ORDER = [-1, 0, 1, 0, 0, 1, 1, -1, 1, -1, 1, -1, 0, 0, 1, -1]
UNSORTED = [5, -3, 9, 0, 2**31 - 1, -2**31, 7, 7, -1, 4]
SORTED = sorted(UNSORTED)


def value(k):
    return (k % 9973) * 211 - 1000000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--platform", default="linux")
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("--calls", type=int, default=100000)
    parser.add_argument("--reads", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=9)
    options = parser.parse_args()
    c = ctypes.CDLL(os.environ["PLORN_BENCH_C"])
    for name in ("plornBenchCompare", "plornBenchSort"):
        getattr(c, name).argtypes = [ctypes.c_long]
    c.plornBenchGetInt.argtypes = [ctypes.c_char_p, ctypes.c_long, ctypes.c_long]
    start, stop = c.plornBenchStart, c.plornBenchStop
    out = open(options.out, "a", encoding="utf-8")
    unit = "Ir" if options.instructions else "ns"
    dumps = 0

    def bench(family, item, limit, calls, sides):
        """Runs the sides for the rounds (after one round that is not
        recorded, in time) and writes their measures, per call."""
        nonlocal dumps
        out.write(f"limit\t{family}\tfriendly\traw\t{unit}\t{limit}\n")
        for round in range(0 if options.instructions else -1, options.rounds):
            turn = max(round, 0) % len(sides)
            for name, work in sides[turn:] + sides[:turn]:
                start()
                began = time.perf_counter_ns()
                ok = work(calls)
                elapsed = time.perf_counter_ns() - began
                stop()
                if not ok:
                    sys.exit(f"python-bench: {family} {name}: a wrong result")
                if round < 0:
                    continue
                if options.instructions:
                    dumps += 1
                    v = f"@{dumps}/{calls}"
                else:
                    v = f"{elapsed / calls:.3f}"
                out.write(f"measure\t{options.platform}\t{family}\t{item}\t"
                          f"{name}\tfile\t{round}\t{unit}\t{v}\n")

    plorn.raw.load()
    # The cheapest correct raw call takes the addresses of C ints: the
    # pairs are laid out once in C memory.
    pairs = (ctypes.c_int * 32)(*LEFT, *RIGHT)
    at = ctypes.addressof(pairs)
    addresses = [(at + 4 * i, at + 4 * (16 + i)) for i in range(16)]
    cases = [(LEFT[i], RIGHT[i], ORDER[i]) for i in range(16)]

    def compare_friendly(n):
        comp = plorn.comp_int_inc
        ok = True
        for i in range(n):
            a, b, expected = cases[i & 15]
            ok &= comp(a, b) == expected
        return ok

    def compare_raw(n):
        comp = plorn.raw.compIntInc
        ok = True
        for i in range(n):
            (a, b), expected = addresses[i & 15], ORDER[i & 15]
            ok &= comp(a, b) == expected
        return ok

    bench("python compIntInc", "16 pairs", 2, options.calls, [
        ("friendly", compare_friendly), ("raw", compare_raw),
        ("c", lambda n: c.plornBenchCompare(n) == 0)])

    # The sorts of an array('i') in place; "list" is a list of ints (copied
    # in and out), for information.
    values, unsorted, expected = array("i", UNSORTED), array("i", UNSORTED), array("i", SORTED)
    c_values = (ctypes.c_int * 10).from_buffer(values)

    def sort_friendly(n):
        sort = plorn.sort_int_array_inc
        ok = True
        for _ in range(n):
            values[:] = unsorted
            sort(values)
            ok &= values == expected
        return ok

    def sort_raw(n):
        sort = plorn.raw.sortIntArrayInc
        ok = True
        for _ in range(n):
            values[:] = unsorted
            sort(c_values, 10)
            ok &= values == expected
        return ok

    def sort_list(n):
        sort = plorn.sort_int_array_inc
        ok = True
        for _ in range(n):
            items = UNSORTED[:]
            sort(items)
            ok &= items == SORTED
        return ok

    bench("python sortIntArrayInc", "10 ints", 1.5, options.calls, [
        ("friendly", sort_friendly), ("raw", sort_raw),
        ("c", lambda n: c.plornBenchSort(n) == 0), ("list", sort_list)])

    next_value = 0

    def reader(get, prompt):
        def read(n):
            nonlocal next_value
            ok = True
            first = next_value
            for k in range(first, first + n):
                ok &= get(prompt) == value(k)
            next_value = first + n
            return ok
        return read

    def read_c(n):
        nonlocal next_value
        ok = c.plornBenchGetInt(b"> ", next_value, n) == 0
        next_value += n
        return ok

    bench("python getInt", f"{options.reads} ints", 1.5, options.reads, [
        ("friendly", reader(plorn.get_int, "> ")),
        ("raw", reader(plorn.raw.getInt, b"> ")), ("c", read_c)])
    out.close()
    plorn.flush_c_stdout()


if __name__ == "__main__":
    main()
