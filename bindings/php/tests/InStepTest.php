<?php

// The binding in step with the library's one description of its exports
// (tests/exports.py --json, read from src/libplorn.def and
// include/plorn.h): Raw::EXPORTS lists every export, no other, in the same
// order with the same ordinal and C types (Raw declares them to FFI from
// that list), and each export has its checked method in Plorn under the
// same name. The versions are the header's.
//
// Usage: php tests/InStepTest.php   (no library needed)

declare(strict_types=1);

namespace Plorn\Tests;

use Plorn\Plorn;
use Plorn\Raw;

require __DIR__ . '/harness.php';

const ROOT = HERE . '/../..';
const WHERE = 'bindings/php/src/Raw.php (Raw::EXPORTS)';

function described(): array
{
    $python = getenv('PYTHON') ?: 'python3';
    $json = shell(escapeshellarg($python) . ' ' . escapeshellarg(ROOT . '/tests/exports.py') . ' --json');
    $exports = json_decode($json, true, flags: JSON_THROW_ON_ERROR);
    truthy(count($exports) > 0, 'exports described');
    return array_map(fn (array $e): array => [$e['ordinal'], $e['name'], $e['returns'], $e['parameters']], $exports);
}

test('every export as described, in order', function (): void {
    $described = described();
    $ours = array_column(Raw::EXPORTS, null, 1);
    foreach ($described as $export) {
        truthy(isset($ours[$export[1]]), "{$export[1]} is missing from " . WHERE);
        equal($ours[$export[1]], $export, "{$export[1]}: ordinal and C types as described (edit " . WHERE . ')');
    }
    equal(array_column(Raw::EXPORTS, 1), array_column($described, 1), WHERE . " follows src/libplorn.def's order, with no other");
});

test('each export has its checked method', function (): void {
    foreach (described() as [, $name]) {
        truthy(method_exists(Plorn::class, $name) && (new \ReflectionMethod(Plorn::class, $name))->isPublic(),
            "$name has no checked method Plorn::$name: add it to bindings/php/src/Plorn.php");
    }
});

test("the versions are the header's", function (): void {
    $header = file_get_contents(ROOT . '/include/plorn.h');
    preg_match('/#define PLORN_VERSION "([^"]+)"/', $header, $version);
    equal(Plorn::VERSION, $version[1], 'Plorn::VERSION');
    $composer = json_decode(file_get_contents(HERE . '/composer.json'), true, flags: JSON_THROW_ON_ERROR);
    equal($composer['version'], $version[1], 'the version in composer.json');
    preg_match('/#define PLORN_WORD_CAPACITY (\d+)/', $header, $capacity);
    equal(Plorn::WORD_CAPACITY, (int) $capacity[1]);
});

run();
