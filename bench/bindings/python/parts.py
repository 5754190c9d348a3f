"""The parts of a friendly sort of 10 ints, timed alone (bench/README.md,
"Time against instructions"): per call, the loop's own work (refilling the
array and comparing it), the ctypes call that keeps the GIL, the raw call
and the friendly one, interleaved as bench.py's sides are.

    PLORN_LIBRARY=... python3 parts.py [CALLS [ROUNDS]]
"""

import ctypes
import statistics
import sys
import time
from array import array

import plorn
import plorn.raw

UNSORTED = [5, -3, 9, 0, 2**31 - 1, -2**31, 7, 7, -1, 4]


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    values, unsorted = array("i", UNSORTED), array("i", UNSORTED)
    expected = array("i", sorted(UNSORTED))
    c_values = (ctypes.c_int * 10).from_buffer(values)
    raw = plorn.raw.sortIntArrayInc
    keeping = ctypes.PYFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int)(
        ctypes.cast(raw, ctypes.c_void_p).value)
    at = values.buffer_info()[0]

    def loop(n):
        for _ in range(n):
            values[:] = unsorted
            values == expected

    def held(n):
        for _ in range(n):
            values[:] = unsorted
            keeping(at, 10)
            values == expected

    def raw_call(n):
        for _ in range(n):
            values[:] = unsorted
            raw(c_values, 10)
            values == expected

    def friendly(n):
        sort = plorn.sort_int_array_inc
        for _ in range(n):
            values[:] = unsorted
            sort(values)
            values == expected

    sides = [("loop", loop), ("GIL kept", held), ("raw", raw_call),
             ("friendly", friendly)]
    times = {name: [] for name, _ in sides}
    for r in range(rounds):
        for name, work in sides[r % len(sides):] + sides[:r % len(sides)]:
            began = time.perf_counter_ns()
            work(calls)
            times[name].append((time.perf_counter_ns() - began) / calls)
            if name != "loop" and values != expected:
                sys.exit(f"parts: {name} gave a wrong order")
    for name, _ in sides:
        ratios = [a / b for a, b in zip(times[name], times["raw"])]
        print(f"{name:9} {statistics.median(times[name]):7.1f} ns per call,"
              f" / raw {statistics.median(ratios):.3f}")


if __name__ == "__main__":
    main()
