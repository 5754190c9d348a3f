<?php

declare(strict_types=1);

namespace Plorn;

use FFI;

/**
 * Every export of libplorn under its C name, with the C prototypes of
 * include/plorn.h, declared to PHP's FFI: the C contract itself,
 * unchecked. A wrong size here overruns memory as it would in C.
 *
 *     Raw::ffi()->getInt("n? ");                   // an int
 *     $buffer = FFI::new('char[' . Raw::WORD_CAPACITY . ']');
 *     Raw::ffi()->getStringV1("w? ", $buffer);
 *
 * The library is loaded at the first call of ffi(): PLORN_LIBRARY, when
 * set and not empty, is its full path; else the loader searches for
 * libplorn.so.1, then libplorn.so (libplorn.dll on Windows).
 */
final class Raw
{
    /** The size of getStringV1's buffer (PLORN_WORD_CAPACITY). */
    public const WORD_CAPACITY = 256;

    /**
     * The exports in the order of src/libplorn.def, as tests/exports.py
     * describes them: [ordinal, name, returns, [parameters]]. A new export
     * is added here, at the end, and given its checked method in
     * src/Plorn.php; tests/InStepTest.php fails until both are there.
     */
    public const EXPORTS = [
        [1, 'compIntDec', 'int', ['const void *', 'const void *']],
        [2, 'compIntInc', 'int', ['const void *', 'const void *']],
        [3, 'compare4dec', 'int', ['const void *', 'const void *']],
        [4, 'compare4inc', 'int', ['const void *', 'const void *']],
        [5, 'getArrayOfInts', 'int', ['int *', 'int']],
        [6, 'getChar', 'char', ['const char *']],
        [7, 'getExpressionV1', 'int', ['char *', 'int *', 'int *', 'int *', 'int *']],
        [8, 'getExpressionV2', 'Expression', []],
        [9, 'getFloat', 'float', ['const char *']],
        [10, 'getInt', 'int', ['const char *']],
        [11, 'getStringV1', 'void', ['const char *', 'char *']],
        [12, 'getStringV2', 'void', ['const char *', 'char *', 'int']],
        [13, 'sortIntArrayDec', 'void', ['int *', 'int']],
        [14, 'sortIntArrayInc', 'void', ['int *', 'int']],
        [15, 'sortStringArrayDec', 'void', ['char *', 'int', 'int']],
        [16, 'sortStringArrayInc', 'void', ['char *', 'int', 'int']],
    ];

    /** The record of getExpressionV2, which FFI returns by value. */
    private const RECORD = 'typedef struct Expression { char op; int num1; int den1; int num2; int den2; } Expression;';

    private static ?FFI $ffi = null;

    /** The C declarations made from EXPORTS. */
    public static function declarations(): string
    {
        $lines = [self::RECORD];
        foreach (self::EXPORTS as [, $name, $returns, $parameters]) {
            $lines[] = sprintf('%s %s(%s);', $returns, $name, $parameters ? implode(', ', $parameters) : 'void');
        }
        return implode("\n", $lines);
    }

    /** @return list<string> */
    public static function candidates(): array
    {
        $given = getenv('PLORN_LIBRARY');
        if ($given !== false && $given !== '') {
            return [$given];
        }
        return PHP_OS_FAMILY === 'Windows' ? ['libplorn.dll'] : ['libplorn.so.1', 'libplorn.so'];
    }

    /** The loaded library, loading it first. */
    public static function ffi(): FFI
    {
        return self::$ffi ??= self::load();
    }

    /** Loads the library from $path (or the candidates) in place of the one loaded so far. */
    public static function load(?string $path = null): FFI
    {
        $errors = [];
        foreach ($path !== null ? [$path] : self::candidates() as $name) {
            try {
                return self::$ffi = FFI::cdef(self::declarations(), $name);
            } catch (\FFI\Exception $e) {
                $errors[] = "$name: " . $e->getMessage();
            }
        }
        throw new \RuntimeException("libplorn not found (set PLORN_LIBRARY to its path)\n  " . implode("\n  ", $errors));
    }
}
