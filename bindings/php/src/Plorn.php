<?php

declare(strict_types=1);

namespace Plorn;

use FFI;
use FFI\CData;

/**
 * libplorn for PHP, over the FFI extension: console input and sorting
 * helpers.
 *
 * Each method does what include/plorn.h says for its C counterpart, under
 * the same name: what it prints, what it reads, what it discards and what
 * it leaves pending. Every argument is checked before the library is
 * called: a value of the wrong type throws TypeError (PHP's own, from the
 * declared types, or ours for the items of an array), an int outside the
 * range of a C int, a negative size, a width below 1, a row too long for
 * its width or a NUL inside a string ValueError. Raw has the C functions
 * themselves, unchecked.
 *
 * The library prints through C's stdout, which PHP's echo does not use:
 * call flushCStdout() before echoing, to keep prompts and lines in order.
 */
final class Plorn
{
    public const VERSION = '1.1.0';
    /** The size of getStringV1's buffer: a word is kept as at most 255 bytes and a NUL. */
    public const WORD_CAPACITY = Raw::WORD_CAPACITY;
    /** The range of a C int, which every size, count, width and item must fit. */
    public const INT_MIN = -2147483648;
    public const INT_MAX = 2147483647;
    /** What getChar returns, and Expression::$op holds, at end of input: C's EOF narrowed to a char. */
    public const END_OF_INPUT = "\xFF";

    private static ?FFI $libc = null;

    /** Flushes the C runtime's output streams, where the library's prompts wait (fflush(NULL)). */
    public static function flushCStdout(): void
    {
        self::$libc ??= FFI::cdef('int fflush(void *stream);', PHP_OS_FAMILY === 'Windows' ? 'msvcrt.dll' : null);
        self::$libc->fflush(null);
    }

    // ---- Reading -------------------------------------------------------

    /** Prints $prompt and reads an int; 0 when nothing converts. */
    public static function getInt(?string $prompt = null): int
    {
        return Raw::ffi()->getInt(self::cString($prompt, 'prompt'));
    }

    /** Prints $prompt and reads a single-precision number; 0.0 when nothing converts. */
    public static function getFloat(?string $prompt = null): float
    {
        return Raw::ffi()->getFloat(self::cString($prompt, 'prompt'));
    }

    /**
     * Prints $prompt and reads one byte (on an empty line "\n"), dropping
     * the rest of the line; END_OF_INPUT at end of input.
     */
    public static function getChar(?string $prompt = null): string
    {
        return Raw::ffi()->getChar(self::cString($prompt, 'prompt'));
    }

    /** Prints $prompt and reads one word (at most 255 bytes); "" at end of input before any word. */
    public static function getStringV1(?string $prompt = null): string
    {
        $prompt = self::cString($prompt, 'prompt');
        return self::withBuffer('char', self::WORD_CAPACITY, static function (CData $buffer) use ($prompt): string {
            Raw::ffi()->getStringV1($prompt, $buffer);
            return FFI::string($buffer);
        });
    }

    /**
     * Prints $prompt and reads the line, blanks included, keeping at most
     * $size - 1 bytes of it ($size is the C buffer's size, NUL included,
     * from 0 to INT_MAX); the rest of the line is dropped.
     */
    public static function getStringV2(?string $prompt, int $size): string
    {
        $prompt = self::cString($prompt, 'prompt');
        self::cSize($size, 'size');
        return self::withBuffer('char', max($size, 1), static function (CData $buffer) use ($prompt, $size): string {
            Raw::ffi()->getStringV2($prompt, $buffer, $size);
            return FFI::string($buffer);
        });
    }

    /**
     * getArrayOfInts over a C array of $maximum ints (0 to INT_MAX): asks
     * for a count (capped at $maximum), then that many ints.
     *
     * @return list<int> the ints read (none when the count is zero or less)
     */
    public static function getArrayOfInts(int $maximum): array
    {
        self::cSize($maximum, 'maximum');
        return self::withBuffer('int', max($maximum, 1), static function (CData $values) use ($maximum): array {
            $count = Raw::ffi()->getArrayOfInts($values, $maximum);
            $items = [];
            for ($i = 0; $i < $count; $i++) {
                $items[] = $values[$i];
            }
            return $items;
        });
    }

    /**
     * getExpressionV1 over five variables that start at 0.
     *
     * @return array{int, Expression} its status (1 for an expression read,
     *     0 for q, Q or end of input) and the variables
     */
    public static function getExpressionV1(): array
    {
        $op = FFI::new('char[1]');
        $numbers = FFI::new('int[4]');
        $status = Raw::ffi()->getExpressionV1(
            $op,
            FFI::addr($numbers[0]),
            FFI::addr($numbers[1]),
            FFI::addr($numbers[2]),
            FFI::addr($numbers[3]),
        );
        return [$status, new Expression($op[0], $numbers[0], $numbers[1], $numbers[2], $numbers[3])];
    }

    /** Reads an expression such as "+ 1/4 2/4" (the fields not read are 0). */
    public static function getExpressionV2(): Expression
    {
        $e = Raw::ffi()->getExpressionV2();
        return new Expression($e->op, $e->num1, $e->den1, $e->num2, $e->den2);
    }

    // ---- Comparing -----------------------------------------------------

    /** -1, 0 or 1 as $a is less than, equal to or greater than $b (C ints). */
    public static function compIntInc(int $a, int $b): int
    {
        return self::compareInts('compIntInc', $a, $b);
    }

    /** The negation of compIntInc. */
    public static function compIntDec(int $a, int $b): int
    {
        return self::compareInts('compIntDec', $a, $b);
    }

    /** strcmp of the two strings' bytes: below, at or above 0. */
    public static function compare4inc(string $a, string $b): int
    {
        return Raw::ffi()->compare4inc(self::cString($a, 'a'), self::cString($b, 'b'));
    }

    /** The negation of compare4inc. */
    public static function compare4dec(string $a, string $b): int
    {
        return Raw::ffi()->compare4dec(self::cString($a, 'a'), self::cString($b, 'b'));
    }

    // ---- Sorting -------------------------------------------------------

    /**
     * Sorts a list of C ints in place, ascending.
     *
     * @param list<int> $values
     */
    public static function sortIntArrayInc(array &$values): void
    {
        self::sortInts('sortIntArrayInc', $values);
    }

    /**
     * As sortIntArrayInc, descending.
     *
     * @param list<int> $values
     */
    public static function sortIntArrayDec(array &$values): void
    {
        self::sortInts('sortIntArrayDec', $values);
    }

    /**
     * Sorts a list of strings in place, ascending by their bytes, as a C
     * table of rows of $width bytes (each row at most $width - 1 bytes),
     * and prints "incremental_sort completed".
     *
     * @param list<string> $rows
     */
    public static function sortStringArrayInc(array &$rows, int $width): void
    {
        self::sortStrings('sortStringArrayInc', $rows, $width);
    }

    /**
     * As sortStringArrayInc, descending; prints "decremental_sort completed ".
     *
     * @param list<string> $rows
     */
    public static function sortStringArrayDec(array &$rows, int $width): void
    {
        self::sortStrings('sortStringArrayDec', $rows, $width);
    }

    // ---- Checking arguments and the C memory ---------------------------

    private static function cInt(int $value, string $what): int
    {
        if ($value < self::INT_MIN || $value > self::INT_MAX) {
            throw new \ValueError("$what $value is outside the range of a C int");
        }
        return $value;
    }

    private static function cSize(int $value, string $what): int
    {
        if (self::cInt($value, $what) < 0) {
            throw new \ValueError("$what must not be negative, not $value");
        }
        return $value;
    }

    private static function cString(?string $value, string $what): ?string
    {
        if ($value !== null && str_contains($value, "\0")) {
            throw new \ValueError("$what must not contain any null bytes");
        }
        return $value;
    }

    /**
     * Runs $call with a zeroed C array of $count items of $kind from C's
     * heap (where a sanitizer sees its bounds), freed after.
     */
    private static function withBuffer(string $kind, int $count, callable $call): mixed
    {
        $buffer = FFI::new("{$kind}[{$count}]", false);
        try {
            return $call($buffer);
        } finally {
            FFI::free($buffer);
        }
    }

    private static function compareInts(string $function, int $a, int $b): int
    {
        $pair = FFI::new('int[2]');
        $pair[0] = self::cInt($a, 'a');
        $pair[1] = self::cInt($b, 'b');
        return Raw::ffi()->$function(FFI::addr($pair[0]), FFI::addr($pair[1]));
    }

    private static function checkList(array $values, string $what): int
    {
        if (!array_is_list($values)) {
            throw new \ValueError("$what must be a list (keys 0 to n - 1 in order)");
        }
        $count = count($values);
        if ($count > self::INT_MAX) {
            throw new \ValueError("$what has $count items, more than a C int can count");
        }
        return $count;
    }

    private static function sortInts(string $function, array &$values): void
    {
        $count = self::checkList($values, 'values');
        foreach ($values as $i => $value) {
            if (!is_int($value)) {
                throw new \TypeError("values[$i] must be of type int, " . get_debug_type($value) . ' given');
            }
            self::cInt($value, "values[$i]");
        }
        $values = self::withBuffer('int', max($count, 1), static function (CData $copy) use ($function, $values, $count): array {
            foreach ($values as $i => $value) {
                $copy[$i] = $value;
            }
            Raw::ffi()->$function($copy, $count);
            $sorted = [];
            for ($i = 0; $i < $count; $i++) {
                $sorted[] = $copy[$i];
            }
            return $sorted;
        });
    }

    private static function sortStrings(string $function, array &$rows, int $width): void
    {
        $count = self::checkList($rows, 'rows');
        self::cInt($width, 'width');
        if ($width < 1) {
            throw new \ValueError("width must be at least 1, not $width");
        }
        foreach ($rows as $i => $row) {
            if (!is_string($row)) {
                throw new \TypeError("rows[$i] must be of type string, " . get_debug_type($row) . ' given');
            }
            self::cString($row, "rows[$i]");
            if (strlen($row) >= $width) {
                throw new \ValueError(sprintf('rows[%d] has %d bytes, more than width %d holds with its NUL', $i, strlen($row), $width));
            }
        }
        if ($count * $width > self::INT_MAX) {
            throw new \ValueError('the table would be larger than a C int can count');
        }
        $rows = self::withBuffer('char', max($count * $width, 1), static function (CData $table) use ($function, $rows, $count, $width): array {
            foreach ($rows as $i => $row) {
                if ($row !== '') {
                    FFI::memcpy(FFI::addr($table[$i * $width]), $row, strlen($row));
                }
            }
            Raw::ffi()->$function($table, $count, $width);
            $sorted = [];
            for ($i = 0; $i < $count; $i++) {
                $sorted[] = FFI::string(FFI::addr($table[$i * $width]));
            }
            return $sorted;
        });
    }
}
