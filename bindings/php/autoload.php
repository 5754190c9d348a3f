<?php

// Loads the classes of Plorn\ from src/, for use without Composer (this
// folder's tests and session host). A project installs the package with
// Composer and requires vendor/autoload.php instead.

declare(strict_types=1);

spl_autoload_register(static function (string $class): void {
    if (str_starts_with($class, 'Plorn\\')) {
        $file = __DIR__ . '/src/' . str_replace('\\', '/', substr($class, strlen('Plorn\\'))) . '.php';
        if (is_file($file)) {
            require $file;
        }
    }
});
