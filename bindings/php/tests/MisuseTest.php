<?php

// Misuse of the checked methods: every case must throw the error the
// README names before the library is called. CI runs this against the
// library of the asan preset as well (with PHP's own allocator off, so
// that the sanitizer sees every buffer's bounds), so a check that let a
// case through would show as an overrun there, not only as a missing
// exception.
//
// Usage: PLORN_LIBRARY=path/to/libplorn.so php tests/MisuseTest.php
//
// Each case runs with a pipe holding input that the library would read if
// it were called (a line longer than any buffer, a count larger than the
// array), and must print nothing: no prompt means no call.

declare(strict_types=1);

namespace Plorn\Tests;

use Plorn\Plorn;

require __DIR__ . '/harness.php';

$long = str_repeat('x', 5000) . "\n";
$many = '64 ' . str_repeat('7 ', 64) . "\n";

// [what, call, error class, message, input]
$cases = [
    // Sizes and counts: negative, beyond a C int, not ints.
    ['size wrapping to 3000', fn () => Plorn::getStringV2('p> ', -2 ** 32 + 3000), \ValueError::class, 'outside the range of a C int', $long],
    ['size 2**32 + 8', fn () => Plorn::getStringV2('p> ', 2 ** 32 + 8), \ValueError::class, 'outside the range of a C int', $long],
    ['size 2**31', fn () => Plorn::getStringV2('p> ', 2 ** 31), \ValueError::class, 'outside the range of a C int', $long],
    ['size PHP_INT_MIN', fn () => Plorn::getStringV2('p> ', PHP_INT_MIN), \ValueError::class, 'outside the range of a C int', $long],
    ['negative size', fn () => Plorn::getStringV2('p> ', -1), \ValueError::class, 'must not be negative', $long],
    ['float size', fn () => Plorn::getStringV2('p> ', 8.5), \TypeError::class, 'must be of type int, float given', $long],
    ['string size', fn () => Plorn::getStringV2('p> ', '8'), \TypeError::class, 'must be of type int, string given', $long],
    ['null size', fn () => Plorn::getStringV2('p> ', null), \TypeError::class, 'must be of type int, null given', $long],
    ['no size', fn () => Plorn::getStringV2('p> '), \ArgumentCountError::class, 'Too few arguments', $long],
    ['maximum wrapping to 64', fn () => Plorn::getArrayOfInts(-2 ** 32 + 64), \ValueError::class, 'outside the range of a C int', $many],
    ['maximum 2**32 + 2', fn () => Plorn::getArrayOfInts(2 ** 32 + 2), \ValueError::class, 'outside the range of a C int', $many],
    ['negative maximum', fn () => Plorn::getArrayOfInts(-1), \ValueError::class, 'must not be negative', $many],
    ['array maximum', fn () => Plorn::getArrayOfInts([5]), \TypeError::class, 'must be of type int, array given', $many],
    // Prompts: a string or null, without a NUL.
    ['int prompt', fn () => Plorn::getInt(42), \TypeError::class, 'must be of type ?string, int given', "5\n"],
    ['array prompt', fn () => Plorn::getFloat(['x']), \TypeError::class, 'must be of type ?string, array given', "5\n"],
    ['object prompt', fn () => Plorn::getChar(new \stdClass()), \TypeError::class, 'must be of type ?string', "y\n"],
    ['bool prompt', fn () => Plorn::getStringV1(true), \TypeError::class, 'must be of type ?string, bool given', "w\n"],
    ['NUL in a prompt', fn () => Plorn::getInt("n\0? "), \ValueError::class, 'prompt must not contain any null bytes', "5\n"],
    ['NUL in a line prompt', fn () => Plorn::getStringV2("a\0b", 8), \ValueError::class, 'prompt must not contain any null bytes', "w\n"],
    // Comparators: C ints; strings without a NUL.
    ['2**32 against 1', fn () => Plorn::compIntInc(2 ** 32, 1), \ValueError::class, 'a 4294967296 is outside', ''],
    ['1 against INT_MIN - 1', fn () => Plorn::compIntDec(1, -2 ** 31 - 1), \ValueError::class, 'b -2147483649 is outside', ''],
    ['a string', fn () => Plorn::compIntInc('x', 1), \TypeError::class, 'must be of type int, string given', ''],
    ['null', fn () => Plorn::compIntDec(null, 1), \TypeError::class, 'must be of type int, null given', ''],
    ['null string', fn () => Plorn::compare4inc(null, 'a'), \TypeError::class, 'must be of type string, null given', ''],
    ['int strings', fn () => Plorn::compare4dec(1, 2), \TypeError::class, 'must be of type string, int given', ''],
    ['NUL in a string', fn () => Plorn::compare4inc("a\0b", 'a'), \ValueError::class, 'a must not contain any null bytes', ''],
    // Int sorts: a list of C ints.
    ['2**40 in a list', function () { $v = [2 ** 40, 5, -1]; Plorn::sortIntArrayInc($v); }, \ValueError::class, 'values[0] 1099511627776 is outside', ''],
    ['INT_MIN - 1 in a list', function () { $v = [0, -2 ** 31 - 1]; Plorn::sortIntArrayDec($v); }, \ValueError::class, 'values[1] -2147483649 is outside', ''],
    ['a float in a list', function () { $v = [1.5, 2]; Plorn::sortIntArrayInc($v); }, \TypeError::class, 'values[0] must be of type int, float given', ''],
    ['a numeric string in a list', function () { $v = [1, '2']; Plorn::sortIntArrayInc($v); }, \TypeError::class, 'values[1] must be of type int, string given', ''],
    ['null in a list', function () { $v = [null]; Plorn::sortIntArrayInc($v); }, \TypeError::class, 'values[0] must be of type int, null given', ''],
    ['not a list', function () { $v = [3 => 1, 0 => 2]; Plorn::sortIntArrayInc($v); }, \ValueError::class, 'values must be a list', ''],
    ['a string for the list', function () { $v = 'abcdefgh'; Plorn::sortIntArrayDec($v); }, \TypeError::class, 'must be of type array, string given', ''],
    ['null for the list', function () { $v = null; Plorn::sortIntArrayInc($v); }, \TypeError::class, 'must be of type array, null given', ''],
    // String sorts: rows that fit the width with their NUL, a width that is
    // a C int of at least 1.
    ['a row too long', function () { $r = ['toolong']; Plorn::sortStringArrayInc($r, 4); }, \ValueError::class, 'rows[0] has 7 bytes, more than width 4', ''],
    ['a row as long as the width', function () { $r = ['a', 'abcd']; Plorn::sortStringArrayDec($r, 4); }, \ValueError::class, 'rows[1] has 4 bytes', ''],
    ['a NUL in a row', function () { $r = ["a\0b"]; Plorn::sortStringArrayDec($r, 4); }, \ValueError::class, 'rows[0] must not contain any null bytes', ''],
    ['an int row', function () { $r = ['a', 1]; Plorn::sortStringArrayInc($r, 4); }, \TypeError::class, 'rows[1] must be of type string, int given', ''],
    ['rows not a list', function () { $r = ['x' => 'a']; Plorn::sortStringArrayInc($r, 4); }, \ValueError::class, 'rows must be a list', ''],
    ['width 0', function () { $r = ['a']; Plorn::sortStringArrayInc($r, 0); }, \ValueError::class, 'width must be at least 1', ''],
    ['negative width', function () { $r = ['a']; Plorn::sortStringArrayDec($r, -4); }, \ValueError::class, 'width must be at least 1', ''],
    ['width wrapping to 4', function () { $r = ['abcdefgh']; Plorn::sortStringArrayInc($r, 2 ** 32 + 4); }, \ValueError::class, 'width 4294967300 is outside', ''],
    ['string width', function () { $r = ['a']; Plorn::sortStringArrayInc($r, '4'); }, \TypeError::class, 'must be of type int, string given', ''],
    ['a table beyond a C int', function () { $r = ['a', 'b']; Plorn::sortStringArrayInc($r, 2 ** 30 + 1); }, \ValueError::class, 'larger than a C int can count', ''],
];

foreach ($cases as [$what, $call, $class, $message, $typed]) {
    test($what, function () use ($call, $class, $message, $typed): void {
        [$error, $printed] = converse($typed, fn () => thrown($call));
        truthy($error instanceof $class, "a $class, not " . $error::class . ': ' . $error->getMessage());
        truthy(str_contains($error->getMessage(), $message), "'$message' in: " . $error->getMessage());
        equal($printed, '', 'printed');
    });
}

test('a refused list is left as it was', function (): void {
    $values = [2 ** 40, 5, -1];
    thrown(function () use (&$values): void {
        Plorn::sortIntArrayInc($values);
    });
    equal($values, [2 ** 40, 5, -1]);
    $rows = ['pear', 'toolong'];
    thrown(function () use (&$rows): void {
        Plorn::sortStringArrayInc($rows, 5);
    });
    equal($rows, ['pear', 'toolong']);
});

test('the limits themselves are accepted', function () use ($long, $many): void {
    // The checks stop at the C limits, not before: the same calls at the
    // edge reach the library and do what the header says.
    equal(converse($long, fn () => Plorn::getStringV2('p> ', 3000))[0], str_repeat('x', 2999));
    equal(converse($many, fn () => Plorn::getArrayOfInts(64))[0], array_fill(0, 64, 7));
    equal(Plorn::compIntInc(Plorn::INT_MAX, Plorn::INT_MIN), 1);
    $values = [Plorn::INT_MAX, 5, Plorn::INT_MIN];
    Plorn::sortIntArrayInc($values);
    equal($values, [Plorn::INT_MIN, 5, Plorn::INT_MAX]);
});

run();
