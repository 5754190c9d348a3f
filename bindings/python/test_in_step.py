"""The binding in step with the library's export list: plorn.raw declares
every export of src/libplorn.def, no other, each with the C types that
include/plorn.h gives it (as tests/exports.py reads them), and each export
has its checked counterpart in plorn.

Usage: python3 test_in_step.py   (no library needed)
"""

import ctypes
import json
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import plorn  # noqa: E402
import plorn.raw  # noqa: E402

TESTS = os.path.join(HERE, os.pardir, os.pardir, "tests")
EXPORTS_SCRIPT = os.path.join(TESTS, "exports.py")
sys.path.insert(0, TESTS)

import exports  # noqa: E402  (tests/exports.py: the shared C-type map)


def ctype(c_type, export):
    """The ctypes type of a C type, as tests/exports.py spells it."""
    try:
        spelling = exports.type_in("ctypes", c_type, export)
    except SystemExit as unknown:
        raise AssertionError(str(unknown)) from None
    return eval(spelling, {**vars(ctypes), "CExpression": plorn.raw.CExpression})


def snake_case(name):
    """The checked function's name: getArrayOfInts -> get_array_of_ints,
    compare4inc -> compare4_inc."""
    name = re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", name)
    return re.sub(r"(?<=\d)(inc|dec)$", r"_\1", name).lower()


def header_exports():
    result = subprocess.run(
        [sys.executable, EXPORTS_SCRIPT, "--json"],
        capture_output=True,
        check=True,
        text=True,
    )
    return json.loads(result.stdout)


class InStep(unittest.TestCase):
    def setUp(self):
        self.exports = header_exports()

    def test_the_same_names_as_the_export_list(self):
        self.assertEqual(
            sorted(plorn.raw.PROTOTYPES), sorted(e["name"] for e in self.exports)
        )
        self.assertEqual(plorn.raw.EXPORTS, plorn.EXPORTS)

    def test_each_prototype_has_the_header_types(self):
        for export in self.exports:
            name = export["name"]
            with self.subTest(name):
                self.assertIn(name, plorn.raw.PROTOTYPES)
                returns, parameters = plorn.raw.PROTOTYPES[name]
                self.assertIs(returns, ctype(export["returns"], name))
                self.assertEqual(
                    parameters, [ctype(p, name) for p in export["parameters"]]
                )

    def test_each_export_has_a_checked_function(self):
        for export in self.exports:
            name = snake_case(export["name"])
            with self.subTest(export["name"]):
                self.assertIn(name, plorn.__all__,
                              f"bindings/python/plorn/__init__.py has no "
                              f"checked {name} for {export['name']}")
                self.assertTrue(callable(getattr(plorn, name)))


if __name__ == "__main__":
    unittest.main()
