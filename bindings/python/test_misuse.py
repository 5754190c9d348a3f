"""Misuse of the checked API: every case must raise the error the README
names before the library is called. CI runs this against the library of
the asan preset, so a check that let a case through would show as an
overrun there, not only as a missing exception.

Usage: PLORN_LIBRARY=path/to/libplorn.so python3 test_misuse.py

Each case runs with a pipe holding input that the library would read if it
were called (a line longer than the buffer, a count larger than the array),
and must print nothing: no prompt means no call.
"""

import os
import sys
import unittest
from array import array

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import plorn  # noqa: E402
from test_plorn import converse, run_python  # noqa: E402

LONG_LINE = b"x" * 5000 + b"\n"
MANY_ITEMS = b"64 " + b"7 " * 64 + b"\n"

# (what, call, error, input)
CASES = [
    # Sizes and counts: negative, beyond a C int, not ints.
    ("size wrapping to 3000", lambda: plorn.get_string_v2("p> ", -(2**32) + 3000), OverflowError, LONG_LINE),
    ("size wrapping to 200", lambda: plorn.get_string_v2("p> ", -(2**32) + 200), OverflowError, LONG_LINE),
    ("negative size", lambda: plorn.get_string_v2("p> ", -1), ValueError, LONG_LINE),
    ("size 2**31", lambda: plorn.get_string_v2("p> ", 2**31), OverflowError, LONG_LINE),
    ("size 2**32 + 8", lambda: plorn.get_string_v2("p> ", 2**32 + 8), OverflowError, LONG_LINE),
    ("float size", lambda: plorn.get_string_v2("p> ", 8.0), TypeError, LONG_LINE),
    ("None size", lambda: plorn.get_string_v2("p> ", None), TypeError, LONG_LINE),
    ("maximum wrapping to 64", lambda: plorn.get_array_of_ints(-(2**32) + 64), OverflowError, MANY_ITEMS),
    ("negative maximum", lambda: plorn.get_array_of_ints(-1), ValueError, MANY_ITEMS),
    ("maximum 2**32 + 2", lambda: plorn.get_array_of_ints(2**32 + 2), OverflowError, MANY_ITEMS),
    ("str maximum", lambda: plorn.get_array_of_ints("5"), TypeError, MANY_ITEMS),
    # Prompts: str, bytes or None, without a NUL.
    ("int prompt", lambda: plorn.get_int(42), TypeError, b"5\n"),
    ("list prompt", lambda: plorn.get_float(["x"]), TypeError, b"5\n"),
    ("float prompt", lambda: plorn.get_char(1.0), TypeError, b"y\n"),
    ("object prompt", lambda: plorn.get_string_v1(object()), TypeError, b"w\n"),
    ("int prompt of a line", lambda: plorn.get_string_v2(7, 8), TypeError, b"w\n"),
    ("NUL in a bytes prompt", lambda: plorn.get_int(b"n\0? "), ValueError, b"5\n"),
    ("NUL in a str prompt", lambda: plorn.get_string_v2("a\0b", 8), ValueError, b"w\n"),
    ("a lone surrogate in a prompt", lambda: plorn.get_int("n\udc80? "), UnicodeEncodeError, b"5\n"),
    ("a lone surrogate in a row", lambda: plorn.sort_string_array_inc(["\ud800"], 8), UnicodeEncodeError, b""),
    # Comparator arguments: C ints.
    ("2**32 against 1", lambda: plorn.comp_int_inc(2**32, 1), OverflowError, b""),
    ("1 against INT_MIN - 1", lambda: plorn.comp_int_dec(1, -(2**31) - 1), OverflowError, b""),
    ("INT_MAX + 1", lambda: plorn.comp_int_inc(2**31, 0), OverflowError, b""),
    ("a str", lambda: plorn.comp_int_inc("x", 1), TypeError, b""),
    ("None", lambda: plorn.comp_int_dec(None, 1), TypeError, b""),
    ("a float", lambda: plorn.comp_int_inc(1.0, 2), TypeError, b""),
    ("None string", lambda: plorn.compare4_inc(None, "a"), TypeError, b""),
    ("int strings", lambda: plorn.compare4_dec(1, 2), TypeError, b""),
    ("NUL in a string", lambda: plorn.compare4_inc("a\0b", "a"), ValueError, b""),
    # Int sorts: C ints only, in something writable.
    ("2**40 in a list", lambda: plorn.sort_int_array_inc([2**40, 5, -1]), OverflowError, b""),
    ("INT_MIN - 1 in a list", lambda: plorn.sort_int_array_dec([0, -(2**31) - 1]), OverflowError, b""),
    ("a float in a list", lambda: plorn.sort_int_array_inc([1.5, 2]), TypeError, b""),
    ("a str in a list", lambda: plorn.sort_int_array_inc(["a", "b"]), TypeError, b""),
    ("None in a list", lambda: plorn.sort_int_array_inc([None, 1]), TypeError, b""),
    ("None for the list", lambda: plorn.sort_int_array_inc(None), TypeError, b""),
    ("a tuple", lambda: plorn.sort_int_array_dec((3, 1)), TypeError, b""),
    ("bytes", lambda: plorn.sort_int_array_inc(b"abcdefgh"), TypeError, b""),
    ("a bytearray", lambda: plorn.sort_int_array_inc(bytearray(8)), TypeError, b""),
    ("array('h')", lambda: plorn.sort_int_array_inc(array("h", [3, 1])), TypeError, b""),
    ("array('q')", lambda: plorn.sort_int_array_inc(array("q", [3, 1])), TypeError, b""),
    ("a read-only buffer of ints", lambda: plorn.sort_int_array_inc(memoryview(bytes(16)).cast("i")), TypeError, b""),
    ("a strided view", lambda: plorn.sort_int_array_inc(memoryview(array("i", [4, 3, 2, 1]))[::2]), ValueError, b""),
    # String tables: whole rows, each with a NUL, of a width that is a C int.
    ("not whole rows", lambda: plorn.sort_string_array_inc(bytearray(b"abc\0abc"), 4), ValueError, b""),
    ("a row without a NUL", lambda: plorn.sort_string_array_inc(bytearray(b"abc\0abcd"), 4), ValueError, b""),
    ("a view, a row without a NUL", lambda: plorn.sort_string_array_dec(memoryview(bytearray(b"abcdabc\0")), 4), ValueError, b""),
    ("width 0", lambda: plorn.sort_string_array_inc(bytearray(8), 0), ValueError, b""),
    ("negative width", lambda: plorn.sort_string_array_dec(bytearray(8), -4), ValueError, b""),
    ("width wrapping to 4", lambda: plorn.sort_string_array_inc(bytearray(8), 2**32 + 4), OverflowError, b""),
    ("str width", lambda: plorn.sort_string_array_inc(bytearray(8), "4"), TypeError, b""),
    ("read-only table", lambda: plorn.sort_string_array_inc(b"abc\0", 4), TypeError, b""),
    ("a table of ints", lambda: plorn.sort_string_array_inc(array("i", [0, 0]), 4), TypeError, b""),
    ("None table", lambda: plorn.sort_string_array_inc(None, 4), TypeError, b""),
    ("a row too long", lambda: plorn.sort_string_array_inc(["toolong"], 4), ValueError, b""),
    ("a NUL in a row", lambda: plorn.sort_string_array_dec(["a\0b"], 4), ValueError, b""),
    ("None row", lambda: plorn.sort_string_array_inc([None], 4), TypeError, b""),
    ("width 0 for string_table", lambda: plorn.string_table(["x"], 0), ValueError, b""),
]


class Misuse(unittest.TestCase):
    def test_each_case_raises_before_the_library_is_called(self):
        for what, call, error, typed in CASES:
            with self.subTest(what):
                def attempt(call=call, error=error):
                    with self.assertRaises(error) as caught:
                        call()
                    return str(caught.exception)

                message, printed = converse(typed, attempt)
                self.assertEqual(printed, b"")
                self.assertTrue(message)

    def test_a_refused_list_is_left_as_it_was(self):
        values = [2**40, 5, -1]
        with self.assertRaises(OverflowError):
            plorn.sort_int_array_inc(values)
        self.assertEqual(values, [2**40, 5, -1])

    def test_the_limits_themselves_are_accepted(self):
        # The checks stop at the C limits, not before: the same calls at
        # the edge reach the library and do what the header says.
        text, _ = converse(LONG_LINE, lambda: plorn.get_string_v2("p> ", 3000))
        self.assertEqual(text, "x" * 2999)
        values, _ = converse(MANY_ITEMS, lambda: plorn.get_array_of_ints(64))
        self.assertEqual(values, [7] * 64)
        self.assertEqual(plorn.comp_int_inc(plorn.INT_MAX, plorn.INT_MIN), 1)
        self.assertEqual(plorn.comp_int_dec(True, 1), 0)  # a bool is an int
        values = [plorn.INT_MAX, 5, plorn.INT_MIN]
        plorn.sort_int_array_inc(values)
        self.assertEqual(values, [plorn.INT_MIN, 5, plorn.INT_MAX])


class Sizes(unittest.TestCase):
    @unittest.skipIf("asan" in os.environ.get("LD_PRELOAD", ""),
                     "AddressSanitizer needs more address space than the limit")
    def test_a_buffer_that_cannot_be_had_raises_memory_error(self):
        # Under a 1 GiB limit of address space, the room asked for cannot
        # be had: MemoryError before anything is read or printed.
        result = run_python(
            "import resource, plorn\n"
            "resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))\n"
            "for call in (lambda: plorn.get_array_of_ints(2**31 - 1),\n"
            "             lambda: plorn.get_string_v2(None, 2**31 - 1)):\n"
            "    try:\n"
            "        call()\n"
            "    except MemoryError:\n"
            "        print('MemoryError')\n",
            typed=b"2 5 6\n",
        )
        self.assertEqual(result.stdout, b"MemoryError\nMemoryError\n", result.stderr)

    def test_the_largest_sizes_cost_only_what_is_read(self):
        # Room for INT_MAX ints (8 GiB) or bytes is mapped, not filled.
        values, _ = converse(b"2 5 6\n", lambda: plorn.get_array_of_ints(plorn.INT_MAX))
        self.assertEqual(values, [5, 6])
        text, _ = converse(b"a line\n", lambda: plorn.get_string_v2(None, plorn.INT_MAX))
        self.assertEqual(text, "a line")


class NeverNull(unittest.TestCase):
    """Empty arrays and tables reach C as a buffer, never as null. The
    python_never_null test runs this with PLORN_LIBRARY naming the stand-in
    of tests/null_guard.cpp, which aborts on a null pointer; against the
    library itself it checks what each call does."""

    def test_empty_ones_are_handed_as_buffers(self):
        def calls():
            return [
                plorn.get_array_of_ints(0),
                plorn.get_int(),
                plorn.get_string_v2(None, 0),
                plorn.get_string_v1(),
                plorn.get_expression_v1()[0],
                plorn.sort_int_array_inc([]),
                plorn.sort_int_array_dec(array("i")),
                plorn.sort_string_array_inc([], 4),
                plorn.sort_string_array_dec(bytearray(), 4),
                plorn.comp_int_inc(1, 2),
                plorn.compare4_inc("", "a") < 0,
            ]

        got, _ = converse(b"3 7 8 9\n", calls)
        # The count read is capped at 0, getInt reads the 7 and the rest is
        # discarded: the word and the expression meet end of input.
        self.assertEqual(got, [[], 7, "", "", 0, None, None, None, None, -1, True])


if __name__ == "__main__":
    plorn.load()
    unittest.main()
