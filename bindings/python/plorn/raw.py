"""Every export of libplorn under its C name, with its C
prototypes: the C contract itself, unchecked.

These are ctypes function pointers. They take and give ctypes values and
raw addresses, and they trust their arguments as the C functions do: a
buffer shorter than the size given, a count larger than the array, a
``bytes`` object passed where the library writes, all overrun memory. Use
the functions of :mod:`plorn` unless you need the C call itself.

The library is loaded at the first access of any of these names (or by
:func:`load`), and every prototype is declared once then; after that each
name is a plain attribute of this module::

    from plorn import raw
    number = raw.getInt(b"n? ")

The library is looked for, in this order:

1. at the full path in the environment variable ``PLORN_LIBRARY``, when it
   is set and not empty;
2. inside this package, where a wheel built with the library puts it
   (``libplorn.so.1`` on Linux, ``libplorn.dll`` on Windows);
3. by its standard name through the platform's own search: ``libplorn.so.1``
   then ``libplorn.so`` on Linux (``LD_LIBRARY_PATH``, the system's
   folders), ``libplorn.dll`` on Windows.
"""

from __future__ import annotations

import ctypes
import os
import sys
from typing import Any, Callable, Dict, List, Optional, Tuple

__all__ = ["CExpression", "PROTOTYPES", "EXPORTS", "load", "library", "path"]


class CExpression(ctypes.Structure):
    """The C record ``Expression``, as getExpressionV2 returns it by value."""

    _fields_ = [
        ("op", ctypes.c_char),
        ("num1", ctypes.c_int),
        ("den1", ctypes.c_int),
        ("num2", ctypes.c_int),
        ("den2", ctypes.c_int),
    ]


_char_p = ctypes.c_char_p  # const char *: bytes or None
_buffer = ctypes.POINTER(ctypes.c_char)  # char *: a writable ctypes buffer
_ints = ctypes.POINTER(ctypes.c_int)  # int *
_address = ctypes.c_void_p  # const void *

#: Every export in the order of the module's export list: its name, then
#: its result type and its parameter types as ctypes declares them.
PROTOTYPES: Dict[str, Tuple[Any, List[Any]]] = {
    "compIntDec": (ctypes.c_int, [_address, _address]),
    "compIntInc": (ctypes.c_int, [_address, _address]),
    "compare4dec": (ctypes.c_int, [_address, _address]),
    "compare4inc": (ctypes.c_int, [_address, _address]),
    "getArrayOfInts": (ctypes.c_int, [_ints, ctypes.c_int]),
    "getChar": (ctypes.c_char, [_char_p]),
    "getExpressionV1": (ctypes.c_int, [_buffer, _ints, _ints, _ints, _ints]),
    "getExpressionV2": (CExpression, []),
    "getFloat": (ctypes.c_float, [_char_p]),
    "getInt": (ctypes.c_int, [_char_p]),
    "getStringV1": (None, [_char_p, _buffer]),
    "getStringV2": (None, [_char_p, _buffer, ctypes.c_int]),
    "sortIntArrayDec": (None, [_ints, ctypes.c_int]),
    "sortIntArrayInc": (None, [_ints, ctypes.c_int]),
    "sortStringArrayDec": (None, [_buffer, ctypes.c_int, ctypes.c_int]),
    "sortStringArrayInc": (None, [_buffer, ctypes.c_int, ctypes.c_int]),
}

#: The names of the exports.
EXPORTS = tuple(PROTOTYPES)

# What the names are once loaded (for type checkers; at run time they are
# the ctypes function pointers that load() binds).
compIntDec: Callable[[Any, Any], int]
compIntInc: Callable[[Any, Any], int]
compare4dec: Callable[[Any, Any], int]
compare4inc: Callable[[Any, Any], int]
getArrayOfInts: Callable[[Any, int], int]
getChar: Callable[[Optional[bytes]], bytes]
getExpressionV1: Callable[[Any, Any, Any, Any, Any], int]
getExpressionV2: Callable[[], CExpression]
getFloat: Callable[[Optional[bytes]], float]
getInt: Callable[[Optional[bytes]], int]
getStringV1: Callable[[Optional[bytes], Any], None]
getStringV2: Callable[[Optional[bytes], Any, int], None]
sortIntArrayDec: Callable[[Any, int], None]
sortIntArrayInc: Callable[[Any, int], None]
sortStringArrayDec: Callable[[Any, int, int], None]
sortStringArrayInc: Callable[[Any, int, int], None]

_library: Optional[ctypes.CDLL] = None
_path: Optional[str] = None
_c_stdin_buffer = None


def _standard_names() -> Tuple[str, ...]:
    if sys.platform == "win32":
        return ("libplorn.dll",)
    if sys.platform == "darwin":
        return ("libplorn.1.dylib", "libplorn.dylib")
    return ("libplorn.so.1", "libplorn.so")


def _bundled() -> Optional[str]:
    """The library inside this package, when a wheel put it there."""
    here = os.path.dirname(os.path.abspath(__file__))
    for name in _standard_names()[:1]:
        candidate = os.path.join(here, name)
        if os.path.isfile(candidate):
            return candidate
    return None


def _open() -> Tuple[ctypes.CDLL, str]:
    variable = os.environ.get("PLORN_LIBRARY")
    if variable:
        try:
            return ctypes.CDLL(variable), variable
        except OSError as error:
            raise OSError(
                f"libplorn could not be loaded from PLORN_LIBRARY={variable} "
                f"({error}); set PLORN_LIBRARY to the library's full path, "
                "or unset it"
            ) from None
    bundled = _bundled()
    if bundled is not None:
        return ctypes.CDLL(bundled), bundled
    errors = []
    for name in _standard_names():
        try:
            return ctypes.CDLL(name), name
        except OSError as error:
            errors.append(str(error))
    raise OSError(
        "libplorn not found; set PLORN_LIBRARY to its path ("
        + "; ".join(errors)
        + ")"
    )


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Loads the library from ``path``, or else from where the module's
    documentation says, declares every prototype and binds them to
    the names of this module; returns the library. Every function of
    :mod:`plorn` uses it from then on."""
    global _library, _path
    if path is not None:
        lib, found = ctypes.CDLL(path), path
    else:
        lib, found = _open()
    functions = {}
    for name, (restype, argtypes) in PROTOTYPES.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
        functions[name] = function
    _restore_c_stdin_buffering()
    globals().update(functions)
    _library, _path = lib, found
    return lib


def library() -> ctypes.CDLL:
    """The loaded library, loading it first if needed."""
    return _library if _library is not None else load()


def path() -> str:
    """Where the loaded library was found: a path, or the standard name the
    platform's search resolved. Loads it first if needed."""
    library()
    assert _path is not None
    return _path


def __getattr__(name: str) -> Any:
    # Called only while the names are not bound yet, that is before the
    # library is loaded: load() makes them ordinary module attributes.
    if name in PROTOTYPES:
        load()
        return globals()[name]
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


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
    setvbuf = libc.setvbuf
    setvbuf.argtypes = [
        ctypes.c_void_p,
        ctypes.c_char_p,
        ctypes.c_int,
        ctypes.c_size_t,
    ]
    setvbuf.restype = ctypes.c_int
    line_buffered, fully_buffered = 1, 0  # glibc's and musl's values
    mode = line_buffered if os.isatty(0) else fully_buffered
    # A buffer of our own: given none, glibc keeps the one-byte buffer that
    # unbuffered mode left. It lives as long as the process.
    _c_stdin_buffer = ctypes.create_string_buffer(8192)
    setvbuf(stdin, _c_stdin_buffer, mode, len(_c_stdin_buffer))
