<?php

// The session host in PHP: calls every function of libplorn in the order
// every binding's session host shares, and prints what each gave back
// (bindings/session.expected is the transcript).
//
// The library prints through C's stdout and PHP's echo writes to the
// descriptor at once, so the host flushes C's stdout before each line of
// its own.
//
// Usage: php session.php AUTOLOAD   (this folder's autoload.php, or a
// project's vendor/autoload.php)

declare(strict_types=1);

use Plorn\Expression;
use Plorn\Plorn;

require $argv[1];

function say(string $line): void
{
    Plorn::flushCStdout();
    echo $line, "\n";
}

function sign(int $comparison): string
{
    return $comparison < 0 ? '<' : ($comparison > 0 ? '>' : '=');
}

function fractionText(Expression $e): string
{
    return "{$e->op} {$e->num1}/{$e->den1} {$e->num2}/{$e->den2}";
}

function spaced(array $items): string
{
    return implode('', array_map(static fn ($item): string => " $item", $items));
}

$values = Plorn::getArrayOfInts(5);
Plorn::sortIntArrayInc($values);
Plorn::sortIntArrayDec($values);
say('sorted:' . spaced($values));

say('expression: ' . fractionText(Plorn::getExpressionV2()));

[$status, $e] = Plorn::getExpressionV1();
say("expression1: $status " . fractionText($e));

say('name: [' . Plorn::getStringV2('Name: ', 12) . ']');
say('word: [' . Plorn::getStringV1('Word: ') . ']');
say(sprintf('ratio: %.2f', Plorn::getFloat('Ratio: ')));
say('number: ' . Plorn::getInt('Number: '));
say('char: ' . Plorn::getChar('Continue? '));

$rows = ['pear', 'apple', 'fig', 'banana'];
Plorn::sortStringArrayInc($rows, 8);
say('rows:' . spaced($rows));
Plorn::sortStringArrayDec($rows, 8);
say('rows:' . spaced($rows));

$results = [
    sign(Plorn::compIntInc(1, 2)),
    sign(Plorn::compIntDec(1, 2)),
    sign(Plorn::compare4inc('apple', 'apricot')),
    sign(Plorn::compare4dec('apple', 'apricot')),
];
say('compare:' . spaced($results));

[$status] = Plorn::getExpressionV1();
say("quit: $status");
