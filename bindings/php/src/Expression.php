<?php

declare(strict_types=1);

namespace Plorn;

/**
 * An operator byte and two fractions, num1/den1 and num2/den2. $op is a
 * one-byte string: the operator, "q" or "Q" to stop, or
 * Plorn::END_OF_INPUT at end of input.
 */
final class Expression
{
    public function __construct(
        public readonly string $op,
        public readonly int $num1,
        public readonly int $den1,
        public readonly int $num2,
        public readonly int $den2,
    ) {
    }
}
