"""libplorn for Python: console input and sorting helpers, over ctypes.

Two layers:

* the functions of this module (``get_int``, ``get_string_v2``,
  ``sort_int_array_inc``, ...): they take ``str`` or ``bytes`` prompts,
  return ``int``, ``float``, ``str``, ``bytes`` and :class:`Expression`
  records, sort lists, ``array('i')`` and other buffers in place, and check
  every argument before the library is called: a value of the wrong type
  raises ``TypeError``, an integer outside the range of a C ``int``
  ``OverflowError``, a negative size, a table that is not whole rows, a row
  without a NUL or a string with a NUL inside ``ValueError`` (a str that
  cannot be encoded, such as one holding a lone surrogate,
  ``UnicodeEncodeError``, a ``ValueError`` too); a buffer of the size asked
  for that cannot be had raises ``MemoryError`` (a large one costs memory
  only as far as the read fills it). Empty arrays and tables are handed to
  C as a buffer of one element, never as a null pointer;
* :mod:`plorn.raw`: every export under its C name with its C
  prototypes, the C contract itself, unchecked.

Each function does what include/plorn.h says for its C counterpart: what it
prints, what it reads, what it discards and what it leaves pending.

Where the library is found is said in :mod:`plorn.raw`: ``PLORN_LIBRARY``,
then inside this package, then the platform's search. It is loaded at the
first call; :func:`load` loads it from a given path.

Output order: the library prints through the C runtime's ``stdout``, Python
through ``sys.stdout``; the two have separate buffers. Call
:func:`flush_c_stdout` before printing from Python, and flush ``sys.stdout``
before calling a reading function, to keep prompts and your lines in order.
"""

from __future__ import annotations

import ctypes
import mmap
import struct
import sys
import threading
from array import array
from operator import index as _index
from typing import Any, List, MutableSequence, NamedTuple, Optional, Sequence, Tuple, Union

from . import raw as _raw
from .raw import CExpression, EXPORTS, library, load

__all__ = [
    "raw",
    "Expression",
    "CExpression",
    "EXPORTS",
    "WORD_CAPACITY",
    "INT_MIN",
    "INT_MAX",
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

#: The range of a C int, which every count, size and item must fit.
INT_MIN = -(2**31)
INT_MAX = 2**31 - 1

#: What getChar returns, and Expression.op holds, at end of input: C's EOF
#: narrowed to a char, the byte 0xff.
END_OF_INPUT = b"\xff"

#: How str prompts are encoded and the bytes read are decoded. Undecodable
#: bytes come back as surrogates, so ``text.encode(ENCODING,
#: "surrogateescape")`` recovers them exactly.
ENCODING = "utf-8"

Text = Union[str, bytes]
IntBuffer = Any  # array('i'), or any writable one-dimensional buffer of C ints
Table = Any  # bytearray, or any writable buffer of bytes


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


_c_fflush = None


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


# ---- Checking arguments -----------------------------------------------------


def _c_int(value: Any, what: str) -> int:
    """value as an int within the range of a C int."""
    try:
        number = _index(value)
    except TypeError:
        raise TypeError(
            f"{what} must be an int, not {type(value).__name__}"
        ) from None
    if not INT_MIN <= number <= INT_MAX:
        raise OverflowError(f"{what} {number} is outside the range of a C int")
    return number


def _size(value: Any, what: str) -> int:
    """value as a C int that is not negative."""
    number = _c_int(value, what)
    if number < 0:
        raise ValueError(f"{what} must not be negative, not {number}")
    return number


def _c_string(text: Any, what: str) -> bytes:
    """text as the bytes of a C string: str is encoded, a NUL refused."""
    if isinstance(text, str):
        data = text.encode(ENCODING)
    elif isinstance(text, (bytes, bytearray)):
        data = bytes(text)
    else:
        raise TypeError(
            f"{what} must be str or bytes, not {type(text).__name__}"
        )
    if b"\0" in data:
        raise ValueError(f"embedded null byte in {what}")
    return data


def _prompt(prompt: Any) -> Optional[bytes]:
    return None if prompt is None else _c_string(prompt, "prompt")


def _text(raw: bytes) -> str:
    return raw.decode(ENCODING, "surrogateescape")


# ---- Reading ---------------------------------------------------------------

# Buffers of more bytes than this are mapped from the system, whose pages
# are zero and cost memory only once written: get_array_of_ints(2**31 - 1)
# then takes no 8 GiB up front.
_MAPPED_FROM = 1 << 20


def _room(size: int) -> Any:
    """A writable buffer of size bytes (1 at least), all zero; MemoryError
    when it cannot be had."""
    if size <= _MAPPED_FROM:
        return bytearray(max(size, 1))
    try:
        return mmap.mmap(-1, size)
    except OSError as error:
        raise MemoryError(f"cannot allocate a buffer of {size} bytes: {error}") from None

# The fast path of each reader is a bytes prompt without a NUL, or None,
# passed on as it is, or the str prompt of the call before, whose bytes are
# kept (a tuple replaced whole, so threads see a matching pair).

_last_prompt: Tuple[Any, Optional[bytes]] = (None, None)


def _encoded_prompt(prompt: Any) -> Optional[bytes]:
    global _last_prompt
    data = _prompt(prompt)
    if prompt.__class__ is str:
        _last_prompt = (prompt, data)
    return data


def get_int(prompt: Optional[Text] = None) -> int:
    """Prints prompt and reads an int; 0 when nothing converts."""
    if prompt.__class__ is not bytes or b"\0" in prompt:
        last = _last_prompt
        prompt = last[1] if prompt is last[0] else _encoded_prompt(prompt)
    return _raw.getInt(prompt)


def get_float(prompt: Optional[Text] = None) -> float:
    """Prints prompt and reads a single-precision number; 0.0 when nothing
    converts. The result is the C float's value, e.g. 0.1 reads as
    0.10000000149011612."""
    if prompt.__class__ is not bytes or b"\0" in prompt:
        last = _last_prompt
        prompt = last[1] if prompt is last[0] else _encoded_prompt(prompt)
    return _raw.getFloat(prompt)


def get_char(prompt: Optional[Text] = None) -> bytes:
    """Prints prompt and reads one byte (on an empty line, b"\\n"); the rest
    of the line is dropped. :data:`END_OF_INPUT` at end of input."""
    if prompt.__class__ is not bytes or b"\0" in prompt:
        last = _last_prompt
        prompt = last[1] if prompt is last[0] else _encoded_prompt(prompt)
    return _raw.getChar(prompt)


def get_string_v1(prompt: Optional[Text] = None) -> str:
    """Prints prompt and reads one word (at most 255 bytes); the rest of the
    line is dropped. At end of input before any word, returns ""."""
    prompt = _prompt(prompt)
    buffer = ctypes.create_string_buffer(WORD_CAPACITY)
    _raw.getStringV1(prompt, buffer)
    return _text(buffer.value)


def get_string_v2(prompt: Optional[Text], size: int) -> str:
    """Prints prompt and reads the line, blanks included, keeping at most
    ``size - 1`` bytes of it (``size`` is the C buffer's size, NUL included,
    from 0 to :data:`INT_MAX`); the rest of the line is dropped."""
    prompt = _prompt(prompt)
    size = _size(size, "size")
    room = _room(size)
    buffer = (ctypes.c_char * len(room)).from_buffer(room)
    _raw.getStringV2(prompt, buffer, size)
    text = _text(ctypes.string_at(buffer))
    del buffer
    if isinstance(room, mmap.mmap):
        room.close()
    return text


def get_array_of_ints(maximum: int) -> List[int]:
    """getArrayOfInts over a C array of ``maximum`` ints (0 to
    :data:`INT_MAX`): asks for a count (capped at ``maximum``), then that
    many ints; returns them as a list (empty when the count is zero or
    less). The room for ``maximum`` ints is taken before the count is read
    (``MemoryError`` when it cannot be had) and costs memory only as far as
    ints are read into it."""
    maximum = _size(maximum, "maximum")
    room = _room(4 * max(maximum, 1))
    values = (ctypes.c_int * max(maximum, 1)).from_buffer(room)
    count = _raw.getArrayOfInts(values, maximum)
    read = values[:count] if count > 0 else []
    del values
    if isinstance(room, mmap.mmap):
        room.close()
    return read


def get_expression_v1() -> Tuple[int, Expression]:
    """getExpressionV1 over five variables that start at 0: returns its
    status (1 for an expression read, 0 for ``q``/``Q`` or end of input) and
    the variables as an :class:`Expression`."""
    op = ctypes.create_string_buffer(1)
    numbers = [ctypes.c_int() for _ in range(4)]
    status = _raw.getExpressionV1(op, *numbers)
    return status, Expression(op.raw, *(n.value for n in numbers))


def get_expression_v2() -> Expression:
    """Reads an expression such as ``+ 1/4 2/4`` and returns it."""
    record = _raw.getExpressionV2()
    return Expression(
        record.op, record.num1, record.den1, record.num2, record.den2
    )


# ---- Comparing -------------------------------------------------------------
# The comparators take the addresses of two C ints. Each thread has its own
# pair, made once, so a comparison allocates nothing and two threads never
# share one while the library reads it.

_per_thread = threading.local()


def _new_pair() -> Tuple[Any, int, int]:
    values = (ctypes.c_int * 2)()
    at = ctypes.addressof(values)
    _per_thread.pair = (values, at, at + ctypes.sizeof(ctypes.c_int))
    return _per_thread.pair


# The comparators call the library through prototypes that keep the GIL:
# a comparison takes nanoseconds, less than releasing and taking the GIL
# again. Made from the loaded function on first use (and again if load()
# binds another).
_COMPARE = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# Packs both ints into the thread's pair, checking each as _c_int does
# (struct takes ints and __index__ within a C int, and raises struct.error
# for anything else).
_pack_pair = struct.Struct("ii").pack_into
_held_comp_int_inc: Tuple[Any, Any] = (None, None)
_held_comp_int_dec: Tuple[Any, Any] = (None, None)


def _hold_comp_int_inc() -> Any:
    global _held_comp_int_inc
    function = _raw.compIntInc
    held = _COMPARE(ctypes.cast(function, ctypes.c_void_p).value)
    _held_comp_int_inc = (function, held)
    return held


def _hold_comp_int_dec() -> Any:
    global _held_comp_int_dec
    function = _raw.compIntDec
    held = _COMPARE(ctypes.cast(function, ctypes.c_void_p).value)
    _held_comp_int_dec = (function, held)
    return held


def comp_int_inc(a: int, b: int) -> int:
    """-1, 0 or 1 as a is less than, equal to or greater than b (C ints)."""
    try:
        values, at_a, at_b = _per_thread.pair
    except AttributeError:
        values, at_a, at_b = _new_pair()
    try:
        _pack_pair(values, 0, a, b)
    except struct.error:
        # Not ints (or __index__), or outside a C int: say which.
        _pack_pair(values, 0, _c_int(a, "a"), _c_int(b, "b"))
    function, held = _held_comp_int_inc
    if function is not _raw.compIntInc:
        held = _hold_comp_int_inc()
    return held(at_a, at_b)


def comp_int_dec(a: int, b: int) -> int:
    """The negation of :func:`comp_int_inc`."""
    try:
        values, at_a, at_b = _per_thread.pair
    except AttributeError:
        values, at_a, at_b = _new_pair()
    try:
        _pack_pair(values, 0, a, b)
    except struct.error:
        # Not ints (or __index__), or outside a C int: say which.
        _pack_pair(values, 0, _c_int(a, "a"), _c_int(b, "b"))
    function, held = _held_comp_int_dec
    if function is not _raw.compIntDec:
        held = _hold_comp_int_dec()
    return held(at_a, at_b)


def compare4_inc(a: Text, b: Text) -> int:
    """strcmp of the two strings' bytes: below, at or above 0."""
    return _raw.compare4inc(_c_string(a, "a"), _c_string(b, "b"))


def compare4_dec(a: Text, b: Text) -> int:
    """The negation of :func:`compare4_inc`."""
    return _raw.compare4dec(_c_string(a, "a"), _c_string(b, "b"))


# ---- Sorting ---------------------------------------------------------------

_NATIVE_INT_CODES = {"i", "@i", "=i", "<i" if sys.byteorder == "little" else ">i"}
if ctypes.sizeof(ctypes.c_long) == ctypes.sizeof(ctypes.c_int):
    _NATIVE_INT_CODES |= {"l", "@l"}


def _writable(values: Any, what: str) -> memoryview:
    try:
        view = memoryview(values)
    except TypeError:
        raise TypeError(
            f"{what} must be a list, an array('i') or a writable buffer, "
            f"not {type(values).__name__}"
        ) from None
    if view.readonly:
        view.release()
        raise TypeError(f"{what} is read-only")
    if view.ndim != 1 or not view.c_contiguous:
        view.release()
        raise ValueError(f"{what} must be one-dimensional and contiguous")
    return view


def _count(count: int, what: str) -> int:
    if count > INT_MAX:
        raise OverflowError(
            f"{what} has {count} items, more than a C int can count"
        )
    return count


# An array('i') of at most this many ints is sorted by its address, with a
# prototype of the same function that keeps the GIL (so no thread can
# resize the array meanwhile) instead of a ctypes view of it made for each
# call; such a sort takes a few microseconds at most. A longer one is
# sorted through a view, which holds the array while the GIL is released.
# The public functions take this path themselves, with no Python call
# between (each cost some 10 % of a sort of ten ints), and keep their
# prototypes as the comparators do.
_SMALL_SORT = 64
_SORT = ctypes.PYFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int)
_held_sort_int_array_inc: Tuple[Any, Any] = (None, None)
_held_sort_int_array_dec: Tuple[Any, Any] = (None, None)


def _hold_sort(function: Any) -> Tuple[Any, Any]:
    return function, _SORT(ctypes.cast(function, ctypes.c_void_p).value)


def _sort_ints(function: Any, values: Any) -> None:
    if values.__class__ is not list and not isinstance(values, array):
        try:
            view = _writable(values, "values")
        except TypeError:
            if not isinstance(values, MutableSequence):
                raise
        else:
            with view:
                if view.format not in _NATIVE_INT_CODES or view.itemsize != 4:
                    raise TypeError(
                        f"values must hold C ints (format 'i'), "
                        f"not {view.format!r}"
                    )
                count = _count(len(view), "values")
                if count > 1:
                    function((ctypes.c_int * count).from_buffer(view), count)
            return
    if isinstance(values, array):
        if values.itemsize != 4 or values.typecode not in "il":
            raise TypeError(
                f"values must be an array('i') of C ints, "
                f"not an array('{values.typecode}')"
            )
        count = _count(len(values), "values")
        if count > 1:
            function((ctypes.c_int * count).from_buffer(values), count)
        return
    # Python ints: packed as C ints (array checks each one's type and
    # range), sorted, and written back.
    packed = array("i", values)
    count = _count(len(packed), "values")
    if count > 1:
        function((ctypes.c_int * count).from_buffer(packed), count)
        values[:] = packed


def sort_int_array_inc(values: Union[MutableSequence[int], IntBuffer]) -> None:
    """Sorts ints in place, ascending: a list of ints (each must fit a C
    int), or, without copying, an ``array('i')`` or any other writable
    one-dimensional buffer of C ints."""
    global _held_sort_int_array_inc
    if values.__class__ is array and values.typecode == "i" and values.itemsize == 4:
        at, count = values.buffer_info()
        if count <= _SMALL_SORT:
            if count > 1:
                function, held = _held_sort_int_array_inc
                if function is not _raw.sortIntArrayInc:
                    _held_sort_int_array_inc = _hold_sort(_raw.sortIntArrayInc)
                    held = _held_sort_int_array_inc[1]
                held(at, count)
            return
    _sort_ints(_raw.sortIntArrayInc, values)


def sort_int_array_dec(values: Union[MutableSequence[int], IntBuffer]) -> None:
    """As :func:`sort_int_array_inc`, descending."""
    global _held_sort_int_array_dec
    if values.__class__ is array and values.typecode == "i" and values.itemsize == 4:
        at, count = values.buffer_info()
        if count <= _SMALL_SORT:
            if count > 1:
                function, held = _held_sort_int_array_dec
                if function is not _raw.sortIntArrayDec:
                    _held_sort_int_array_dec = _hold_sort(_raw.sortIntArrayDec)
                    held = _held_sort_int_array_dec[1]
                held(at, count)
            return
    _sort_ints(_raw.sortIntArrayDec, values)


def string_table(rows: Sequence[Text], width: int) -> bytearray:
    """The C table of len(rows) rows of ``width`` bytes: each row's bytes, a
    NUL and padding. A row must be shorter than ``width`` bytes."""
    width = _c_int(width, "width")
    if width < 1:
        raise ValueError(f"width must be at least 1, not {width}")
    table = bytearray()
    for row in rows:
        data = _c_string(row, "a row")
        if len(data) >= width:
            raise ValueError(f"{row!r} does not fit a row of {width} bytes")
        table += data.ljust(width, b"\0")
    return table


def table_rows(table: Table, width: int) -> List[str]:
    """The strings of a table of rows of ``width`` bytes, decoded."""
    data = bytes(table)
    return [
        _text(data[at : at + width].split(b"\0", 1)[0])
        for at in range(0, len(data), width)
    ]


def _check_rows(data: Any, count: int, width: int) -> None:
    for row in range(count):
        if data.find(b"\0", row * width, (row + 1) * width) < 0:
            raise ValueError(f"row {row} of the table has no NUL")


def _sort_table(function: Any, table: Any, width: Any) -> None:
    width = _c_int(width, "width")
    if width < 1:
        raise ValueError(f"width must be at least 1, not {width}")
    if isinstance(table, list):
        kinds = {row.__class__ for row in table}
        packed = string_table(table, width)
        _sort_table(function, packed, width)
        rows = table_rows(packed, width)
        if kinds == {bytes}:
            table[:] = [row.encode(ENCODING, "surrogateescape") for row in rows]
        else:
            table[:] = rows
        return
    with _writable(table, "table") as view:
        if view.itemsize != 1:
            raise TypeError(f"table must be a buffer of bytes, not {view.format!r}")
        if len(view) % width != 0:
            raise ValueError(
                f"the table's {len(view)} bytes are not whole rows of {width}"
            )
        count = _count(len(view) // width, "the table")
        _check_rows(table if isinstance(table, bytearray) else view.tobytes(), count, width)
        if count == 0:
            # No rows: a byte of our own, never a null pointer.
            function(ctypes.create_string_buffer(1), 0, width)
        else:
            function((ctypes.c_char * len(view)).from_buffer(view), count, width)


def sort_string_array_inc(table: Union[Table, List[Text]], width: int) -> None:
    """Sorts a table in place, ascending, and prints
    "incremental_sort completed": either a bytearray (or another writable
    buffer of bytes) of whole rows of ``width`` bytes, each holding a NUL
    (see :func:`string_table`), or a list of str or of bytes, each of which
    must fit such a row."""
    _sort_table(_raw.sortStringArrayInc, table, width)


def sort_string_array_dec(table: Union[Table, List[Text]], width: int) -> None:
    """As :func:`sort_string_array_inc`, descending; prints
    "decremental_sort completed " (with its trailing blank)."""
    _sort_table(_raw.sortStringArrayDec, table, width)
