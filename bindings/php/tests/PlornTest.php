<?php

// The checked methods over the built module: what each gives back for
// what is typed, over pipes.
//
// Usage: PLORN_LIBRARY=path/to/libplorn.so php tests/PlornTest.php

declare(strict_types=1);

namespace Plorn\Tests;

use FFI;
use Plorn\Expression;
use Plorn\Plorn;
use Plorn\Raw;

require __DIR__ . '/harness.php';

const EXPRESSION_PROMPT = 'Enter the expression (e.g. + 1/4 2/4) or q (for termination): ';

function fields(Expression $e): array
{
    return [$e->op, $e->num1, $e->den1, $e->num2, $e->den2];
}

test('every export resolves through Raw', function (): void {
    $ffi = Raw::ffi();
    foreach (Raw::EXPORTS as [, $name]) {
        truthy(FFI::typeof($ffi->$name) !== null, $name);
    }
});

test('the record arrives by value intact', function (): void {
    $cases = [
        ["* -3/5 7/2\n", ['*', -3, 5, 7, 2]],
        ["+ 2147483647/-2147483648 0/1\n", ['+', Plorn::INT_MAX, Plorn::INT_MIN, 0, 1]],
        ["q\n", ['q', 0, 0, 0, 0]],
        ['', [Plorn::END_OF_INPUT, 0, 0, 0, 0]],
    ];
    foreach ($cases as [$typed, $expected]) {
        [$e, $printed] = converse($typed, Plorn::getExpressionV2(...));
        equal(fields($e), $expected, "typed '$typed'");
        equal($printed, EXPRESSION_PROMPT);
    }
});

test('the five variables and the status', function (): void {
    $cases = [
        ["+ 1/4 2/4\n", 1, ['+', 1, 4, 2, 4]],
        ["Q 1/2 3/4\n", 0, ['Q', 0, 0, 0, 0]],
        ['', 0, [Plorn::END_OF_INPUT, 0, 0, 0, 0]],
    ];
    foreach ($cases as [$typed, $status, $expected]) {
        [[$got, $e]] = converse($typed, Plorn::getExpressionV1(...));
        equal($got, $status, "status for '$typed'");
        equal(fields($e), $expected);
    }
});

test('numbers and prompts', function (): void {
    equal(converse("-42\n", fn () => Plorn::getInt('n? ')), [-42, 'n? ']);
    equal(converse("junk\n", fn () => Plorn::getInt()), [0, '']);
    equal(converse("2.5\n", fn () => Plorn::getFloat('r: ')), [2.5, 'r: ']);
    equal(converse("7\n", fn () => Plorn::getInt("\xE9? ")), [7, "\xE9? "]);
});

test('getChar gives one byte', function (): void {
    equal(converse("yes\n", fn () => Plorn::getChar('? ')), ['y', '? ']);
    equal(converse("\n", fn () => Plorn::getChar())[0], "\n");
    equal(converse("\xE9\n", fn () => Plorn::getChar())[0], "\xE9");
    equal(converse('', fn () => Plorn::getChar())[0], Plorn::END_OF_INPUT);
});

test('strings', function (): void {
    equal(converse("  hello world\n", fn () => Plorn::getStringV1('w: ')), ['hello', 'w: ']);
    equal(converse(str_repeat('x', 300) . "\n", fn () => Plorn::getStringV1())[0], str_repeat('x', 255));
    equal(converse('', fn () => Plorn::getStringV1())[0], '');
    equal(converse("Ada Lovelace\n", fn () => Plorn::getStringV2('Name: ', 12)), ['Ada Lovelac', 'Name: ']);
    equal(converse("abc\n", fn () => Plorn::getStringV2(null, 1))[0], '');
    equal(converse("abc\n", fn () => Plorn::getStringV2(null, 0))[0], '');
    equal(converse("\xC3\xA9t\xE9\n", fn () => Plorn::getStringV2(null, 10))[0], "\xC3\xA9t\xE9");
});

test('getArrayOfInts', function (): void {
    equal(converse("3 10 -4 7\n", fn () => Plorn::getArrayOfInts(5)),
        [[10, -4, 7], 'Dose plithos stoixeiwn (max=5):Dose 1 item:Dose 2 item:Dose 3 item:']);
    equal(converse("9 1 2 3\n", fn () => Plorn::getArrayOfInts(2))[0], [1, 2]);
    equal(converse("-3\n", fn () => Plorn::getArrayOfInts(5))[0], []);
    equal(converse("4 1\n", fn () => Plorn::getArrayOfInts(0))[0], []);
});

test('int lists sort in place', function (): void {
    $values = [3, -1, 2, Plorn::INT_MIN, Plorn::INT_MAX];
    Plorn::sortIntArrayDec($values);
    equal($values, [Plorn::INT_MAX, 3, 2, -1, Plorn::INT_MIN]);
    Plorn::sortIntArrayInc($values);
    equal($values, [Plorn::INT_MIN, -1, 2, 3, Plorn::INT_MAX]);
    $empty = [];
    Plorn::sortIntArrayInc($empty);
    equal($empty, []);
});

test('string lists sort in place', function (): void {
    $rows = ['pear', "\xC3\xA9clair", 'fig', 'Banana'];
    [, $printed] = converse('', function () use (&$rows): void {
        Plorn::sortStringArrayInc($rows, 8);
    });
    equal($rows, ['Banana', 'fig', 'pear', "\xC3\xA9clair"]);
    equal($printed, "incremental_sort completed\n");
    [, $printed] = converse('', function () use (&$rows): void {
        Plorn::sortStringArrayDec($rows, 8);
    });
    equal($rows, ["\xC3\xA9clair", 'pear', 'fig', 'Banana']);
    equal($printed, "decremental_sort completed \n");
    // A row of exactly width - 1 bytes fits with its NUL; an empty row sorts first.
    $rows = ['1234567', '123', ''];
    converse('', function () use (&$rows): void {
        Plorn::sortStringArrayInc($rows, 8);
    });
    equal($rows, ['', '123', '1234567']);
});

test('comparators', function (): void {
    equal([Plorn::compIntInc(1, 2), Plorn::compIntInc(2, 2), Plorn::compIntInc(Plorn::INT_MAX, Plorn::INT_MIN)], [-1, 0, 1]);
    equal(Plorn::compIntDec(Plorn::INT_MIN, Plorn::INT_MAX), 1);
    truthy(Plorn::compare4inc('apple', 'apricot') < 0, 'apple before apricot');
    truthy(Plorn::compare4inc('Zebra', 'apple') < 0, 'Zebra before apple');
    truthy(Plorn::compare4inc("\xE9", 'z') > 0, 'unsigned bytes');
    equal(Plorn::compare4inc('fig', 'fig'), 0);
    truthy(Plorn::compare4dec('apple', 'apricot') > 0, 'descending');
});

test('finding the library', function (): void {
    $folder = dirname((string) getenv('PLORN_LIBRARY'));
    $out = shell('PLORN_LIBRARY= LD_LIBRARY_PATH=' . escapeshellarg($folder) . ' ' . php('echo Plorn\Plorn::getInt(), "\n";'), "41\n");
    equal($out, "41\n", 'by its standard name on the linker path');
    $out = shell('PLORN_LIBRARY=/nonexistent/libplorn.so ' . php('Plorn\Plorn::getInt();'));
    truthy(str_contains($out, 'set PLORN_LIBRARY'), "a missing library names the variable: $out");
});

test('output order needs the flush', function (): void {
    // echo writes at once; the prompt waits in C's buffer until flushed.
    $code = 'Plorn\Plorn::getInt("n? "); %s echo "done\n";';
    equal(shell(php(sprintf($code, 'Plorn\Plorn::flushCStdout();')), "1\n"), "n? done\n");
    equal(shell(php(sprintf($code, ''))), "done\nn? ");
});

test('closed standard input is end of input', function (): void {
    $code = '$n = Plorn\Plorn::getInt(); $c = Plorn\Plorn::getChar(); echo $n, $c === Plorn\Plorn::END_OF_INPUT ? " eof" : " ?", "\n";';
    equal(shell(php($code) . ' 0<&-'), "0 eof\n");
});

run();
