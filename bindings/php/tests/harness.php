<?php

// What the tests share: a small runner (Debian's PHPUnit would bring a
// dozen packages for what these files need), and conversations with the
// library over pipes, in this process or in a new php.
//
// Each file adds its cases with test(name, closure) and ends with run(),
// which prints each failure and the closing line "N passed, N failed" and
// exits with 1 when any failed.

declare(strict_types=1);

namespace Plorn\Tests;

use FFI;
use Plorn\Plorn;

const HERE = __DIR__ . '/..';
require HERE . '/autoload.php';

final class Failure extends \Exception
{
}

/** @var list<array{string, \Closure}> */
$GLOBALS['plorn_cases'] = [];

function test(string $name, \Closure $body): void
{
    $GLOBALS['plorn_cases'][] = [$name, $body];
}

function equal(mixed $actual, mixed $expected, string $what = 'value'): void
{
    if ($actual !== $expected) {
        throw new Failure(sprintf("%s: got %s, expected %s", $what, var_export($actual, true), var_export($expected, true)));
    }
}

function truthy(mixed $value, string $what = 'condition'): void
{
    if (!$value) {
        throw new Failure("$what does not hold");
    }
}

/** The Throwable that $call throws (failing the case when it throws none). */
function thrown(callable $call): \Throwable
{
    try {
        $call();
    } catch (\Throwable $caught) {
        return $caught;
    }
    throw new Failure('nothing was thrown');
}

function libc(): FFI
{
    static $libc = null;
    return $libc ??= FFI::cdef(<<<'C'
        typedef struct FILE FILE;
        extern FILE *stdin;
        int pipe(int fds[2]);
        int dup(int fd);
        int dup2(int from, int to);
        int close(int fd);
        long write(int fd, const void *bytes, unsigned long count);
        FILE *tmpfile(void);
        int fileno(FILE *stream);
        int fclose(FILE *stream);
        int fseek(FILE *stream, long offset, int whence);
        unsigned long fread(void *bytes, unsigned long size, unsigned long count, FILE *stream);
        void clearerr(FILE *stream);
        void __fpurge(FILE *stream);
        int fflush(void *stream);
        C);
}

/**
 * Runs $call with $typed as all of standard input.
 *
 * @return array{mixed, string} what $call returned and what was printed
 *     through C's stdout
 */
function converse(string $typed, callable $call): array
{
    $c = libc();
    $fds = FFI::new('int[2]');
    truthy($c->pipe($fds) === 0, 'pipe');
    if ($typed !== '') {
        truthy($c->write($fds[1], $typed, strlen($typed)) === strlen($typed), 'write');
    }
    $c->close($fds[1]);
    $c->fflush(null);
    $savedIn = $c->dup(0);
    $savedOut = $c->dup(1);
    $printed = $c->tmpfile();
    $c->dup2($fds[0], 0);
    $c->close($fds[0]);
    // A fresh C stream: nothing buffered, no end-of-file flag.
    $c->clearerr($c->stdin);
    $c->__fpurge($c->stdin);
    $c->dup2($c->fileno($printed), 1);
    try {
        $result = $call();
    } finally {
        $c->fflush(null);
        $c->dup2($savedOut, 1);
        $c->dup2($savedIn, 0);
        $c->close($savedIn);
        $c->close($savedOut);
    }
    $c->fseek($printed, 0, 0);
    $text = '';
    $buffer = FFI::new('char[4096]');
    while (($n = $c->fread($buffer, 1, 4096, $printed)) > 0) {
        $text .= FFI::string($buffer, $n);
    }
    $c->fclose($printed);
    return [$result, $text];
}

/** The shell command that runs $code (PHP, without "<?php") in a new php with the classes of this folder. */
function php(string $code): string
{
    return sprintf('php -r %s', escapeshellarg('require ' . var_export(HERE . '/autoload.php', true) . '; ' . $code));
}

/** Runs a shell command with $typed on its standard input; its standard output and error, together. */
function shell(string $command, string $typed = ''): string
{
    $process = proc_open($command . ' 2>&1', [0 => ['pipe', 'r'], 1 => ['pipe', 'w']], $pipes);
    fwrite($pipes[0], $typed);
    fclose($pipes[0]);
    $out = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    proc_close($process);
    return $out;
}

function run(): never
{
    $passed = $failed = 0;
    foreach ($GLOBALS['plorn_cases'] as [$name, $body]) {
        try {
            $body();
            $passed++;
            echo "ok: $name\n";
        } catch (\Throwable $problem) {
            $failed++;
            echo "FAILED: $name\n  ", str_replace("\n", "\n  ", (string) $problem), "\n";
        }
    }
    echo "$passed passed, $failed failed\n";
    exit($failed === 0 ? 0 : 1);
}
