"""Tests of the Python binding against a built module.

Usage: PLORN_LIBRARY=path/to/libplorn.so python3 test_plorn.py

Each reading call runs with a pipe holding the given input as its standard
input and a file as its standard output, so the tests see what the library
printed byte for byte. (bindings/session.expected covers a whole session
on a terminal; these cover what a session does not reach: the record's
extreme values, end of input, the encodings, the containers, the lookup.)
"""

import ctypes
import ctypes.util
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

import plorn
import plorn.raw

HERE = os.path.dirname(os.path.abspath(__file__))
EXPRESSION_PROMPT = b"Enter the expression (e.g. + 1/4 2/4) or q (for termination): "

libc = ctypes.CDLL(None)
c_stdin = ctypes.c_void_p.in_dll(libc, "stdin")
libc.clearerr.argtypes = [ctypes.c_void_p]
libc.__fpurge.argtypes = [ctypes.c_void_p]


def converse(typed, call):
    """Runs call() with `typed` as all of standard input; returns its result
    and what the library printed."""
    read_end, write_end = os.pipe()
    os.write(write_end, typed)
    os.close(write_end)
    saved_in, saved_out = os.dup(0), os.dup(1)
    with tempfile.TemporaryFile() as printed:
        os.dup2(read_end, 0)
        os.close(read_end)
        # A fresh stream: nothing buffered, no end-of-file flag.
        libc.clearerr(c_stdin)
        libc.__fpurge(c_stdin)
        os.dup2(printed.fileno(), 1)
        try:
            result = call()
            plorn.flush_c_stdout()
        finally:
            os.dup2(saved_out, 1)
            os.dup2(saved_in, 0)
            os.close(saved_in)
            os.close(saved_out)
        printed.seek(0)
        return result, printed.read()


def run_python(code, typed=b"", args=(), env=None):
    """Runs `code` in a new interpreter with this folder on its path."""
    environment = dict(os.environ, PYTHONPATH=HERE, PYTHONDONTWRITEBYTECODE="1")
    environment.pop("PYTHONUNBUFFERED", None)
    environment.update(env or {})
    return subprocess.run(
        [sys.executable, *args, "-c", code],
        input=typed,
        capture_output=True,
        env=environment,
        timeout=60,
    )


class Exports(unittest.TestCase):
    def test_every_export_resolves_with_its_prototype(self):
        # The exports as src/libplorn.def lists them (tests/exports.py).
        exports = runpy.run_path(
            os.path.join(HERE, "..", "..", "tests", "exports.py")
        )
        listed = sorted(export["name"] for export in exports["exports"]())
        self.assertEqual(sorted(plorn.EXPORTS), listed)
        for name in plorn.EXPORTS:
            function = getattr(plorn.raw, name)
            self.assertIsInstance(function, ctypes._CFuncPtr, name)
            self.assertIs(function, getattr(plorn.library(), name))
            # Bound once: an ordinary attribute of the module from then on.
            self.assertIs(vars(plorn.raw)[name], function)

    def test_an_unknown_name_is_an_attribute_error(self):
        with self.assertRaises(AttributeError):
            plorn.raw.getDouble  # noqa: B018
        with self.assertRaises(AttributeError):
            plorn.getInt  # noqa: B018


class Expressions(unittest.TestCase):
    def test_the_record_arrives_by_value_intact(self):
        cases = [
            (b"*-3/5 -1/2147483647\n", plorn.Expression(b"*", -3, 5, -1, 2147483647)),
            (b"+ -2147483648/1 7/-9\n", plorn.Expression(b"+", -2147483648, 1, 7, -9)),
            (b"q 1/2 3/4\n", plorn.Expression(b"q", 0, 0, 0, 0)),
            (b"/ 5/\n", plorn.Expression(b"/", 5, 0, 0, 0)),
            (b"", plorn.Expression(plorn.END_OF_INPUT, 0, 0, 0, 0)),
        ]
        for typed, expected in cases:
            with self.subTest(typed=typed):
                record, printed = converse(typed, plorn.get_expression_v2)
                self.assertEqual(printed, EXPRESSION_PROMPT)
                self.assertEqual(record, expected)

    def test_the_raw_function_returns_the_c_record(self):
        record, _ = converse(b"- 1/2 3/4\n", plorn.raw.getExpressionV2)
        self.assertIsInstance(record, plorn.CExpression)
        self.assertEqual(
            (record.op, record.num1, record.den1, record.num2, record.den2),
            (b"-", 1, 2, 3, 4),
        )

    def test_the_five_variables_and_the_status(self):
        cases = [
            (b"+ 1/4 2/4\n", (1, plorn.Expression(b"+", 1, 4, 2, 4))),
            (b"Q\n", (0, plorn.Expression(b"Q", 0, 0, 0, 0))),
            (b"", (0, plorn.Expression(plorn.END_OF_INPUT, 0, 0, 0, 0))),
        ]
        for typed, expected in cases:
            with self.subTest(typed=typed):
                self.assertEqual(
                    converse(typed, plorn.get_expression_v1),
                    (expected, EXPRESSION_PROMPT),
                )


class Scalars(unittest.TestCase):
    def test_prompts_are_str_bytes_or_none(self):
        self.assertEqual(converse(b"-17abc\n", lambda: plorn.get_int("n? ")), (-17, b"n? "))
        self.assertEqual(converse(b"5\n", lambda: plorn.get_int(b"%d% ")), (5, b"%d% "))
        self.assertEqual(converse(b"5\n", lambda: plorn.get_int("\u00e9? ")), (5, b"\xc3\xa9? "))
        self.assertEqual(converse(b"5\n", plorn.get_int), (5, b""))

    def test_numbers(self):
        self.assertEqual(converse(b"3.25\n", lambda: plorn.get_float("f? "))[0], 3.25)
        self.assertAlmostEqual(converse(b"0.1\n", plorn.get_float)[0], 0.1, places=6)
        self.assertEqual(converse(b"junk\n", plorn.get_float)[0], 0.0)
        self.assertEqual(converse(b"", plorn.get_int)[0], 0)

    def test_get_char_returns_one_byte(self):
        cases = [(b"yes\n", b"y"), (b"\n", b"\n"), (b"\xc3\xa9\n", b"\xc3"), (b"", plorn.END_OF_INPUT)]
        for typed, expected in cases:
            with self.subTest(typed=typed):
                self.assertEqual(converse(typed, lambda: plorn.get_char("c? ")), (expected, b"c? "))


class Strings(unittest.TestCase):
    def test_get_string_v1_reads_a_word(self):
        cases = [
            (b"  hello world\n", "hello"),
            (b"\n\n caf\xc3\xa9 au lait\n", "caf\u00e9"),
            (b"x" * 300 + b"\n", "x" * 255),
            (b"", ""),
        ]
        for typed, expected in cases:
            with self.subTest(typed=typed[:20]):
                self.assertEqual(converse(typed, lambda: plorn.get_string_v1("w? ")), (expected, b"w? "))

    def test_get_string_v2_keeps_size_minus_one_bytes(self):
        cases = [
            (b"Ada Lovelace\n", 12, "Ada Lovelac"),
            (b"  two  blanks \n", 40, "  two  blanks "),
            (b"abcdef\n", 1, ""),
            (b"abcdef\n", 0, ""),
            (b"\n", 8, ""),
        ]
        for typed, size, expected in cases:
            with self.subTest(typed=typed, size=size):
                self.assertEqual(converse(typed, lambda: plorn.get_string_v2("l? ", size)), (expected, b"l? "))

    def test_undecodable_bytes_survive(self):
        text, _ = converse(b"\xff\xfe ok\n", lambda: plorn.get_string_v2(None, 16))
        self.assertEqual(text.encode(plorn.ENCODING, "surrogateescape"), b"\xff\xfe ok")


class Arrays(unittest.TestCase):
    def test_get_array_of_ints_returns_the_items_read(self):
        cases = [
            (b"3 10 -20 30 40\n", 5, [10, -20, 30]),
            (b"9\n1\n2\n", 2, [1, 2]),
            (b"0\n", 5, []),
            (b"-3\n", 5, []),
            (b"x\n", 5, []),
        ]
        for typed, maximum, expected in cases:
            with self.subTest(typed=typed, maximum=maximum):
                values, _ = converse(typed, lambda: plorn.get_array_of_ints(maximum))
                self.assertEqual(values, expected)

    def test_the_prompts(self):
        _, printed = converse(b"2 7 8\n", lambda: plorn.get_array_of_ints(3))
        self.assertEqual(printed, b"Dose plithos stoixeiwn (max=3):Dose 1 item:Dose 2 item:")


class Sorting(unittest.TestCase):
    def test_int_lists_sort_in_place(self):
        values = [3, -1, 2, -2147483648, 2147483647]
        plorn.sort_int_array_dec(values)
        self.assertEqual(values, [2147483647, 3, 2, -1, -2147483648])
        plorn.sort_int_array_inc(values)
        self.assertEqual(values, [-2147483648, -1, 2, 3, 2147483647])
        empty = []
        plorn.sort_int_array_inc(empty)
        self.assertEqual(empty, [])

    def test_int_buffers_sort_in_place_without_a_copy(self):
        from array import array

        ints = array("i", [3, -1, 2, -2147483648, 2147483647])
        plorn.sort_int_array_inc(ints)
        self.assertEqual(ints.tolist(), [-2147483648, -1, 2, 3, 2147483647])
        # The bytes of a bytearray, seen as C ints through a memoryview:
        # the sort writes into the bytearray itself.
        storage = bytearray(array("i", [5, 9, -7]).tobytes())
        plorn.sort_int_array_dec(memoryview(storage).cast("i"))
        self.assertEqual(array("i", bytes(storage)).tolist(), [9, 5, -7])
        one = array("i", [4])
        plorn.sort_int_array_inc(one)
        self.assertEqual(one.tolist(), [4])
        # A short array takes a path of its own, a long one (over 64 ints)
        # goes through a view.
        for count in (10, 100):
            values = array("i", range(count))
            plorn.sort_int_array_dec(values)
            self.assertEqual(values.tolist(), list(range(count - 1, -1, -1)))

    def test_a_list_of_bytes_sorts_as_bytes(self):
        rows = [b"pear", b"Zebra", b"apple"]
        converse(b"", lambda: plorn.sort_string_array_dec(rows, 6))
        self.assertEqual(rows, [b"pear", b"apple", b"Zebra"])

    def test_comparators(self):
        self.assertEqual(
            [plorn.comp_int_inc(1, 2), plorn.comp_int_inc(2, 2), plorn.comp_int_inc(2147483647, -2147483648)],
            [-1, 0, 1],
        )
        self.assertEqual(plorn.comp_int_dec(-2147483648, 2147483647), 1)
        self.assertLess(plorn.compare4_inc("apple", "apricot"), 0)
        self.assertLess(plorn.compare4_inc(b"Zebra", b"apple"), 0)
        self.assertGreater(plorn.compare4_inc("\u00e9", "z"), 0)  # unsigned bytes
        self.assertEqual(plorn.compare4_inc("fig", b"fig"), 0)
        self.assertGreater(plorn.compare4_dec("apple", "apricot"), 0)

    def test_a_bytearray_table_sorts_in_place(self):
        table = plorn.string_table(["pear", "apple", "app"], 8)
        self.assertEqual(table, bytearray(b"pear\0\0\0\0apple\0\0\0app\0\0\0\0\0"))
        _, printed = converse(b"", lambda: plorn.sort_string_array_inc(table, 8))
        self.assertEqual(table, bytearray(b"app\0\0\0\0\0apple\0\0\0pear\0\0\0\0"))
        self.assertEqual(printed, b"incremental_sort completed\n")
        _, printed = converse(b"", lambda: plorn.sort_string_array_dec(table, 8))
        self.assertEqual(plorn.table_rows(table, 8), ["pear", "apple", "app"])
        self.assertEqual(printed, b"decremental_sort completed \n")

    def test_a_list_of_str_sorts_in_place(self):
        rows = ["pear", "\u00e9clair", "fig", "Banana"]
        _, printed = converse(b"", lambda: plorn.sort_string_array_inc(rows, 8))
        self.assertEqual(rows, ["Banana", "fig", "pear", "\u00e9clair"])
        self.assertEqual(printed, b"incremental_sort completed\n")

    def test_rows_that_do_not_fit_are_refused(self):
        with self.assertRaises(ValueError):
            plorn.string_table(["12345678"], 8)
        with self.assertRaises(ValueError):
            plorn.sort_string_array_inc(bytearray(b"abc\0abc"), 4)
        with self.assertRaises(ValueError):
            plorn.sort_string_array_inc(bytearray(8), 0)


class Loading(unittest.TestCase):
    def test_found_by_its_standard_name_on_the_linker_path(self):
        folder = os.path.dirname(os.path.abspath(os.environ["PLORN_LIBRARY"]))
        result = run_python(
            "import plorn; print(plorn.get_int())",
            typed=b"41\n",
            env={"PLORN_LIBRARY": "", "LD_LIBRARY_PATH": folder},
        )
        self.assertEqual((result.returncode, result.stdout), (0, b"41\n"), result.stderr)

    def test_a_missing_library_names_the_variable(self):
        # The loader also searches the system's own folders, which no
        # variable empties: a libplorn installed there would be found.
        installed = ctypes.util.find_library("plorn")
        if installed is not None:
            self.skipTest(f"the system has a libplorn ({installed}), so the "
                          "standard name cannot miss")
        result = run_python(
            "import plorn; plorn.get_int()",
            env={"PLORN_LIBRARY": "", "LD_LIBRARY_PATH": ""},
        )
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(b"set PLORN_LIBRARY", result.stderr)

    def test_discards_still_drop_the_line_under_python_u(self):
        # -u leaves C's stdin unbuffered unless the binding restores it;
        # then getStringV1's discard would drop nothing and getChar would
        # read the blank after the word.
        code = (
            "import plorn; w = plorn.get_string_v1(); c = plorn.get_char(); "
            "plorn.flush_c_stdout(); print(repr(w), repr(c))"
        )
        for args in ((), ("-u",)):
            with self.subTest(args=args):
                result = run_python(code, typed=b"hello world\n", args=args)
                self.assertEqual(result.stdout, b"'hello' b'\\xff'\n", result.stderr)


if __name__ == "__main__":
    plorn.load()
    unittest.main()
