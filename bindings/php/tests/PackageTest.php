<?php

// The package as a user gets it: a new project whose composer.json, the
// README's, takes libplorn/plorn from this folder through a path
// repository, installed by `composer install` offline (Packagist off, no
// network), then this README's examples and the session host run in that
// project through its vendor/autoload.php, not from this folder.
//
// Usage: PLORN_LIBRARY=/abs/path/to/libplorn.so php tests/PackageTest.php
// (PLORN_PACKAGE_DIR: where to work, else a temporary folder)

declare(strict_types=1);

namespace Plorn\Tests;

require __DIR__ . '/harness.php';

$work = getenv('PLORN_PACKAGE_DIR') ?: '';
$temporary = $work === '';
if ($temporary) {
    $work = sys_get_temp_dir() . '/plorn-composer-' . getmypid();
}
$here = realpath(HERE);

/** Runs a shell command in $dir; its output, failing the case when it fails. */
function must(string $dir, string $command, string $typed = ''): string
{
    $process = proc_open($command . ' 2>&1', [0 => ['pipe', 'r'], 1 => ['pipe', 'w']], $pipes, $dir);
    fwrite($pipes[0], $typed);
    fclose($pipes[0]);
    $out = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    $status = proc_close($process);
    truthy($status === 0, "$command failed ($status):\n$out");
    return $out;
}

test('composer installs the package offline and its README runs', function () use ($work, $temporary, $here): void {
    must('/', 'rm -rf ' . escapeshellarg($work));
    $project = "$work/project";
    mkdir($project, 0777, true);
    // The project's composer.json is the README's, pointed at this folder.
    preg_match('/```json\n(.*?)```/s', file_get_contents("$here/README.md"), $readme);
    truthy(str_contains($readme[1], '"path/to/bindings/php"'), "the README's composer.json");
    file_put_contents("$project/composer.json", str_replace('path/to/bindings/php', $here, $readme[1]));
    $composer = 'env COMPOSER_HOME=' . escapeshellarg("$work/composer-home")
        . ' COMPOSER_DISABLE_NETWORK=1 COMPOSER_NO_INTERACTION=1 composer';
    must($project, "$composer install");
    truthy(is_file("$project/vendor/libplorn/plorn/src/Plorn.php") && !is_link("$project/vendor/libplorn/plorn"),
        'the package copied into vendor/');
    $where = must($project, 'php -r ' . escapeshellarg('require "vendor/autoload.php"; echo (new ReflectionClass(Plorn\Plorn::class))->getFileName();'));
    truthy(str_starts_with($where, "$project/vendor/"), "Plorn comes from $where, not from vendor/");

    preg_match_all('/<!-- (example|input|output) (\w+) -->\n```\w*\n(.*?)```\n/s', file_get_contents("$here/README.md"), $blocks, PREG_SET_ORDER);
    $examples = [];
    foreach ($blocks as [, $kind, $name, $text]) {
        $examples[$name][$kind] = $text;
    }
    ksort($examples);
    equal(array_keys($examples), ['name', 'sort', 'table'], "the README's examples");
    foreach ($examples as $name => $example) {
        file_put_contents("$project/$name.php", $example['example']);
        equal(must($project, "php $name.php", $example['input'] ?? ''), $example['output'], "README example $name");
    }

    // The session host from the installed package, on pipes.
    must($project, 'env PLORN_PHP_SESSION=installed PLORN_PHP_PROJECT=' . escapeshellarg($project)
        . ' PLORN_SESSION_BUILD=' . escapeshellarg("$work/session") . ' '
        . escapeshellarg("$here/../session-on-pipes") . ' php ' . escapeshellarg((string) getenv('PLORN_LIBRARY')));
    if ($temporary) {
        must('/', 'rm -rf ' . escapeshellarg($work));
    }
});

run();
