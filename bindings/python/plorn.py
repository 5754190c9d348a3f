"""libplorn for Python: console input and sorting helpers, over ctypes.

Two layers:

* the typed API (``get_int``, ``get_string_v2``, ``sort_int_array_inc``, ...):
  takes ``str`` or ``bytes`` prompts, returns ``int``, ``float``, ``str``,
  ``bytes`` and :class:`Expression` records, and sorts Python lists and
  bytearrays in place;
* the raw functions, under their C names (``plorn.getInt``,
  ``plorn.getExpressionV2``, ...): every export with its C
  prototypes, for callers that want ctypes objects.

Each function does exactly what include/plorn.h says for its C counterpart:
what it prints, what it reads, what it discards and what it leaves pending.

The library is found through the environment variable ``PLORN_LIBRARY`` (a
full path) when it is set, else by the platform's own search under its
standard name: ``libplorn.so.1`` or ``libplorn.so`` on Linux (the dynamic
linker's path, ``LD_LIBRARY_PATH`` included), ``libplorn.dll`` on Windows.
It is loaded at the first call; :func:`load` loads it from a given path.

Output order: the library prints through the C runtime's ``stdout``, Python
through ``sys.stdout``; the two have separate buffers. Call
:func:`flush_c_stdout` before printing from Python, and flush ``sys.stdout``
before calling a reading function, to keep prompts and your lines in order.
"""

from __future__ import annotations

import ctypes
import os
import sys
from typing import MutableSequence, NamedTuple, Optional, Sequence, Tuple, Union

__all__ = [
    "Expression",
    "CExpression",
    "WORD_CAPACITY",
    "END_OF_INPUT",
    "ENCODING",
    "load",
    "library",
    "flush_c_stdout",
    "get_int",
    "get_float",
    "get_char",
    "get_string_v1",
    "get_string_v2",
    "get_array_of_ints",
    "get_expression_v1",
    "get_expression_v2",
    "comp_int_inc",
    "comp_int_dec",
    "compare4_inc",
    "compare4_dec",
    "sort_int_array_inc",
    "sort_int_array_dec",
    "sort_string_array_inc",
    "sort_string_array_dec",
    "string_table",
    "table_rows",
]

#: The size of getStringV1's buffer (PLORN_WORD_CAPACITY): a word is stored
#: as at most 255 bytes and a NUL.
WORD_CAPACITY = 256

#: What getChar returns, and Expression.op holds, at end of input: C's EOF
#: narrowed to a char, the byte 0xff.
END_OF_INPUT = b"\xff"

#: How str prompts are encoded and the bytes read are decoded. Undecodable
#: bytes come back as surrogates, so ``text.encode(ENCODING,
#: "surrogateescape")`` recovers them exactly.
ENCODING = "utf-8"

Text = Union[str, bytes]


class CExpression(ctypes.Structure):
    """The C record ``Expression``, as getExpressionV2 returns it by value."""

    _fields_ = [
        ("op", ctypes.c_char),
        ("num1", ctypes.c_int),
        ("den1", ctypes.c_int),
        ("num2", ctypes.c_int),
        ("den2", ctypes.c_int),
    ]


class Expression(NamedTuple):
    """An operator byte and two fractions, num1/den1 and num2/den2.

    ``op`` is one byte: the operator, ``b"q"`` or ``b"Q"`` to stop, or
    :data:`END_OF_INPUT` at end of input.
    """

    op: bytes
    num1: int
    den1: int
    num2: int
    den2: int


_INT_P = ctypes.POINTER(ctypes.c_int)

# Every export: name -> (result type, argument types).
_PROTOTYPES = {
    "compIntDec": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
    "compIntInc": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
    "compare4dec": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p]),
    "compare4inc": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_char_p]),
    "getArrayOfInts": (ctypes.c_int, [_INT_P, ctypes.c_int]),
    "getChar": (ctypes.c_char, [ctypes.c_char_p]),
    "getExpressionV1": (
        ctypes.c_int,
        [ctypes.c_char_p, _INT_P, _INT_P, _INT_P, _INT_P],
    ),
    "getExpressionV2": (CExpression, []),
    "getFloat": (ctypes.c_float, [ctypes.c_char_p]),
    "getInt": (ctypes.c_int, [ctypes.c_char_p]),
    "getStringV1": (None, [ctypes.c_char_p, ctypes.c_char_p]),
    "getStringV2": (None, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]),
    "sortIntArrayDec": (None, [_INT_P, ctypes.c_int]),
    "sortIntArrayInc": (None, [_INT_P, ctypes.c_int]),
    "sortStringArrayDec": (None, [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]),
    "sortStringArrayInc": (None, [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]),
}

#: The names of all the exports.
EXPORTS = tuple(sorted(_PROTOTYPES))

_library: Optional[ctypes.CDLL] = None
_c_fflush = None
_c_stdin_buffer = None


def _standard_names() -> Sequence[str]:
    if sys.platform == "win32":
        return ("libplorn.dll",)
    if sys.platform == "darwin":
        return ("libplorn.1.dylib", "libplorn.dylib")
    return ("libplorn.so.1", "libplorn.so")


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Loads the library from ``path``, or from ``PLORN_LIBRARY``, or by its
    standard name, declares every export's prototype and returns it. Later
    calls of every function in this module use it."""
    global _library
    if path is None:
        path = os.environ.get("PLORN_LIBRARY") or None
    if path is not None:
        lib = ctypes.CDLL(path)
    else:
        errors = []
        for name in _standard_names():
            try:
                lib = ctypes.CDLL(name)
                break
            except OSError as error:
                errors.append(str(error))
        else:
            raise OSError(
                "libplorn not found; set PLORN_LIBRARY to its path ("
                + "; ".join(errors)
                + ")"
            )
    for name, (restype, argtypes) in _PROTOTYPES.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    _restore_c_stdin_buffering()
    _library = lib
    return lib


def _restore_c_stdin_buffering() -> None:
    # python3 -u (or PYTHONUNBUFFERED) makes the C runtime's stdin
    # unbuffered. The library reads through that stream and its discards
    # drop what the stream has buffered, so unbuffered they would drop
    # nothing and the rest of a line would wait for the next read. Give it
    # back a buffer, once, before any C read has used it. Done for Linux's
    # C runtimes (glibc, musl); on Windows the library's msvcrt.dll has
    # streams of its own, which Python's runtime never touches.
    global _c_stdin_buffer
    if _c_stdin_buffer is not None or sys.platform in ("win32", "darwin"):
        return
    # Python makes its own standard output write through in that mode, and
    # only then.
    if not getattr(sys.__stdout__, "write_through", False):
        return
    libc = ctypes.CDLL(None)
    stdin = ctypes.c_void_p.in_dll(libc, "stdin")
    libc.setvbuf.argtypes = [
        ctypes.c_void_p,
        ctypes.c_char_p,
        ctypes.c_int,
        ctypes.c_size_t,
    ]
    libc.setvbuf.restype = ctypes.c_int
    line_buffered, fully_buffered = 1, 0  # glibc's and musl's values
    mode = line_buffered if os.isatty(0) else fully_buffered
    # A buffer of our own: given none, glibc keeps the one-byte buffer that
    # unbuffered mode left. It lives as long as the process.
    _c_stdin_buffer = ctypes.create_string_buffer(8192)
    libc.setvbuf(stdin, _c_stdin_buffer, mode, len(_c_stdin_buffer))


def library() -> ctypes.CDLL:
    """The loaded library, loading it first if needed."""
    return _library if _library is not None else load()


def __getattr__(name: str):
    # The raw exports, under their C names: plorn.getInt(b"n? ").
    if name in _PROTOTYPES:
        return getattr(library(), name)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def flush_c_stdout() -> None:
    """Flushes the C runtime's output streams, where the library's prompts
    wait (``fflush(NULL)``)."""
    global _c_fflush
    if _c_fflush is None:
        if sys.platform == "win32":
            libc = ctypes.cdll.msvcrt
        else:
            libc = ctypes.CDLL(None)
        _c_fflush = libc.fflush
        _c_fflush.argtypes = [ctypes.c_void_p]
        _c_fflush.restype = ctypes.c_int
    _c_fflush(None)


def _prompt(prompt: Optional[Text]) -> Optional[bytes]:
    if prompt is None or isinstance(prompt, bytes):
        return prompt
    return prompt.encode(ENCODING)


def _text(raw: bytes) -> str:
    return raw.decode(ENCODING, "surrogateescape")


def _encoded(text: Text) -> bytes:
    return text if isinstance(text, bytes) else text.encode(ENCODING)


# ---- Reading ---------------------------------------------------------------


def get_int(prompt: Optional[Text] = None) -> int:
    """Prints prompt and reads an int; 0 when nothing converts."""
    return library().getInt(_prompt(prompt))


def get_float(prompt: Optional[Text] = None) -> float:
    """Prints prompt and reads a single-precision number; 0.0 when nothing
    converts. The result is the C float's value, e.g. 0.1 reads as
    0.10000000149011612."""
    return library().getFloat(_prompt(prompt))


def get_char(prompt: Optional[Text] = None) -> bytes:
    """Prints prompt and reads one byte (on an empty line, b"\\n"); the rest
    of the line is dropped. :data:`END_OF_INPUT` at end of input."""
    return library().getChar(_prompt(prompt))


def get_string_v1(prompt: Optional[Text] = None) -> str:
    """Prints prompt and reads one word (at most 255 bytes); the rest of the
    line is dropped. At end of input before any word, returns ""."""
    buffer = ctypes.create_string_buffer(WORD_CAPACITY)
    library().getStringV1(_prompt(prompt), buffer)
    return _text(buffer.value)


def get_string_v2(prompt: Optional[Text], size: int) -> str:
    """Prints prompt and reads the line, blanks included, keeping at most
    ``size - 1`` bytes of it (``size`` is the C buffer's size, NUL included);
    the rest of the line is dropped."""
    buffer = ctypes.create_string_buffer(max(size, 1))
    library().getStringV2(_prompt(prompt), buffer, size)
    return _text(buffer.value)


def get_array_of_ints(maximum: int) -> list:
    """getArrayOfInts over a C array of ``maximum`` ints: asks for a count
    (capped at ``maximum``), then that many ints; returns them as a list
    (empty when the count is zero or less)."""
    values = (ctypes.c_int * (maximum if maximum > 0 else 1))()
    count = library().getArrayOfInts(values, maximum)
    return list(values[:count]) if count > 0 else []


def get_expression_v1() -> Tuple[int, Expression]:
    """getExpressionV1 over five variables that start at 0: returns its
    status (1 for an expression read, 0 for ``q``/``Q`` or end of input) and
    the variables as an :class:`Expression`."""
    op = ctypes.create_string_buffer(1)
    numbers = [ctypes.c_int(0) for _ in range(4)]
    status = library().getExpressionV1(op, *(ctypes.byref(n) for n in numbers))
    return status, Expression(op.raw[:1], *(n.value for n in numbers))


def get_expression_v2() -> Expression:
    """Reads an expression such as ``+ 1/4 2/4`` and returns it."""
    record = library().getExpressionV2()
    return Expression(
        record.op, record.num1, record.den1, record.num2, record.den2
    )


# ---- Comparing and sorting -------------------------------------------------


def comp_int_inc(a: int, b: int) -> int:
    """-1, 0 or 1 as a is less than, equal to or greater than b (C ints)."""
    x, y = ctypes.c_int(a), ctypes.c_int(b)
    return library().compIntInc(ctypes.byref(x), ctypes.byref(y))


def comp_int_dec(a: int, b: int) -> int:
    """The negation of :func:`comp_int_inc`."""
    x, y = ctypes.c_int(a), ctypes.c_int(b)
    return library().compIntDec(ctypes.byref(x), ctypes.byref(y))


def compare4_inc(a: Text, b: Text) -> int:
    """strcmp of the two strings' bytes: below, at or above 0."""
    return library().compare4inc(_encoded(a), _encoded(b))


def compare4_dec(a: Text, b: Text) -> int:
    """The negation of :func:`compare4_inc`."""
    return library().compare4dec(_encoded(a), _encoded(b))


def _sort_ints(function, values: MutableSequence[int]) -> None:
    array = (ctypes.c_int * len(values))(*values)
    function(array, len(values))
    values[:] = list(array)


def sort_int_array_inc(values: MutableSequence[int]) -> None:
    """Sorts a list of ints (each must fit a C int) in place, ascending."""
    _sort_ints(library().sortIntArrayInc, values)


def sort_int_array_dec(values: MutableSequence[int]) -> None:
    """Sorts a list of ints in place, descending."""
    _sort_ints(library().sortIntArrayDec, values)


def string_table(rows: Sequence[Text], width: int) -> bytearray:
    """The C table of len(rows) rows of ``width`` bytes: each row's bytes, a
    NUL and padding. A row must be shorter than ``width`` bytes."""
    table = bytearray()
    for row in rows:
        data = _encoded(row)
        if len(data) >= width or b"\0" in data:
            raise ValueError(f"{row!r} does not fit a row of {width} bytes")
        table += data.ljust(width, b"\0")
    return table


def table_rows(table: Union[bytes, bytearray], width: int) -> list:
    """The strings of a table of rows of ``width`` bytes, decoded."""
    return [
        _text(bytes(table[at : at + width]).split(b"\0", 1)[0])
        for at in range(0, len(table), width)
    ]


def _sort_table(function, table, width: int) -> None:
    if width < 1:
        raise ValueError("width must be at least 1")
    if isinstance(table, bytearray):
        if len(table) % width != 0:
            raise ValueError("the table's length is not a multiple of width")
        count = len(table) // width
        buffer = (ctypes.c_char * len(table)).from_buffer(table)
        function(buffer, count, width)
    else:
        packed = string_table(table, width)
        _sort_table(function, packed, width)
        table[:] = table_rows(packed, width)


def sort_string_array_inc(
    table: Union[bytearray, MutableSequence[str]], width: int
) -> None:
    """Sorts a table in place, ascending, and prints
    "incremental_sort completed": either a bytearray of rows of ``width``
    bytes (see :func:`string_table`) or a list of str, each of which must
    fit such a row."""
    _sort_table(library().sortStringArrayInc, table, width)


def sort_string_array_dec(
    table: Union[bytearray, MutableSequence[str]], width: int
) -> None:
    """As :func:`sort_string_array_inc`, descending; prints
    "decremental_sort completed " (with its trailing blank)."""
    _sort_table(library().sortStringArrayDec, table, width)
