"""A host in another language: Python's ctypes declares the sixteen exports
and the Expression record by hand, with plain C types, and calls each one.

Usage: ctypes_host.py PATH-TO-MODULE
"""
import ctypes
import os
import sys
import tempfile
import unittest

MODULE_PATH = None


class Expression(ctypes.Structure):
    _fields_ = [
        ("op", ctypes.c_char),
        ("num1", ctypes.c_int),
        ("den1", ctypes.c_int),
        ("num2", ctypes.c_int),
        ("den2", ctypes.c_int),
    ]


INT_P = ctypes.POINTER(ctypes.c_int)
COMPARATOR = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

SIGNATURES = {
    "compIntDec": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
    "compIntInc": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
    "compare4dec": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p]),
    "compare4inc": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p]),
    "getArrayOfInts": (ctypes.c_int, [INT_P, ctypes.c_int]),
    "getChar": (ctypes.c_char, [ctypes.c_char_p]),
    "getExpressionV1": (ctypes.c_int, [ctypes.c_char_p, INT_P, INT_P, INT_P, INT_P]),
    "getExpressionV2": (Expression, []),
    "getFloat": (ctypes.c_float, [ctypes.c_char_p]),
    "getInt": (ctypes.c_int, [ctypes.c_char_p]),
    "getStringV1": (None, [ctypes.c_char_p, ctypes.c_char_p]),
    "getStringV2": (None, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]),
    "sortIntArrayDec": (None, [INT_P, ctypes.c_int]),
    "sortIntArrayInc": (None, [INT_P, ctypes.c_int]),
    "sortStringArrayDec": (None, [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]),
    "sortStringArrayInc": (None, [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]),
}


class CtypesHost(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = ctypes.CDLL(MODULE_PATH)
        for name, (restype, argtypes) in SIGNATURES.items():
            function = getattr(cls.lib, name)
            function.restype = restype
            function.argtypes = argtypes
        cls.libc = ctypes.CDLL(None)
        cls.c_stdin = ctypes.c_void_p.in_dll(cls.libc, "stdin")

    def converse(self, typed, call):
        """Runs call() with `typed` as all of standard input; returns its
        result and what the library printed."""
        read_end, write_end = os.pipe()
        os.write(write_end, typed)
        os.close(write_end)
        saved_in, saved_out = os.dup(0), os.dup(1)
        with tempfile.TemporaryFile() as printed:
            os.dup2(read_end, 0)
            os.close(read_end)
            self.libc.clearerr(self.c_stdin)
            getattr(self.libc, "__fpurge")(self.c_stdin)
            os.dup2(printed.fileno(), 1)
            try:
                result = call()
                self.libc.fflush(None)
            finally:
                os.dup2(saved_out, 1)
                os.dup2(saved_in, 0)
                os.close(saved_in)
                os.close(saved_out)
            printed.seek(0)
            return result, printed.read()

    def test_every_export_resolves(self):
        for name in SIGNATURES:
            self.assertTrue(hasattr(self.lib, name), name)

    def test_expression_record_arrives_intact(self):
        prompt = b"Enter the expression (e.g. + 1/4 2/4) or q (for termination): "
        record, printed = self.converse(b"*-3/5 -1/2147483647\n", self.lib.getExpressionV2)
        self.assertEqual(printed, prompt)
        self.assertEqual(
            (record.op, record.num1, record.den1, record.num2, record.den2),
            (b"*", -3, 5, -1, 2147483647),
        )

    def test_expression_variables(self):
        op = ctypes.create_string_buffer(1)
        n = [ctypes.c_int(-99) for _ in range(4)]
        status, _ = self.converse(
            b"+ 1/4 2/4\n", lambda: self.lib.getExpressionV1(op, *map(ctypes.byref, n))
        )
        self.assertEqual((status, op.raw, [v.value for v in n]), (1, b"+", [1, 4, 2, 4]))

    def test_scalars_and_strings(self):
        self.assertEqual(self.converse(b"-17abc\n", lambda: self.lib.getInt(b"n? ")), (-17, b"n? "))
        self.assertEqual(self.converse(b"3.25\n", lambda: self.lib.getFloat(b"f? "))[0], 3.25)
        self.assertEqual(self.converse(b"yes\n", lambda: self.lib.getChar(b"c? "))[0], b"y")
        word = ctypes.create_string_buffer(256)
        self.converse(b"  hello world\n", lambda: self.lib.getStringV1(b"", word))
        self.assertEqual(word.value, b"hello")
        line = ctypes.create_string_buffer(b"~" * 8)
        self.converse(b"abcdef\n", lambda: self.lib.getStringV2(b"", line, 4))
        self.assertEqual(line.raw, b"abc\0~~~~\0")

    def test_array_of_ints(self):
        values = (ctypes.c_int * 5)(*[-99] * 5)
        count, printed = self.converse(b"3 10 -20 30\n", lambda: self.lib.getArrayOfInts(values, 5))
        self.assertEqual(count, 3)
        self.assertEqual(list(values), [10, -20, 30, -99, -99])
        self.assertEqual(printed, b"Dose plithos stoixeiwn (max=5):Dose 1 item:Dose 2 item:Dose 3 item:")

    def test_sorts_and_comparators(self):
        values = (ctypes.c_int * 4)(3, -1, 2, -2147483648)
        self.lib.sortIntArrayDec(values, 4)
        self.assertEqual(list(values), [3, 2, -1, -2147483648])
        self.lib.sortIntArrayInc(values, 4)
        self.assertEqual(list(values), [-2147483648, -1, 2, 3])
        a, b = ctypes.c_int(1), ctypes.c_int(2)
        self.assertEqual(self.lib.compIntInc(ctypes.byref(a), ctypes.byref(b)), -1)
        self.assertEqual(self.lib.compIntDec(ctypes.byref(a), ctypes.byref(b)), 1)
        self.assertLess(self.lib.compare4inc(b"Zebra", b"apple"), 0)
        self.assertGreater(self.lib.compare4dec(b"Zebra", b"apple"), 0)
        table = ctypes.create_string_buffer(b"pear\0\0\0\0apple\0\0\0app\0\0\0\0\0", 24)
        _, printed = self.converse(b"", lambda: self.lib.sortStringArrayInc(table, 3, 8))
        self.assertEqual(table.raw, b"app\0\0\0\0\0apple\0\0\0pear\0\0\0\0")
        self.assertEqual(printed, b"incremental_sort completed\n")


if __name__ == "__main__":
    MODULE_PATH = sys.argv.pop(1)
    unittest.main()
