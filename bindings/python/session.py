"""The session host in Python: calls every function of libplorn in
the order every binding's session host shares, and prints what each gave
back (bindings/session.expected is the transcript).

The library prints through C's stdout and this host through sys.stdout, so
the host flushes C's stdout before each line of its own, and its own
output before each call of the library.
"""

import sys

import plorn


def say(line: str) -> None:
    plorn.flush_c_stdout()
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def sign(comparison: int) -> str:
    return "<" if comparison < 0 else ">" if comparison > 0 else "="


def fraction_text(e: plorn.Expression) -> str:
    return f"{e.op.decode('latin-1')} {e.num1}/{e.den1} {e.num2}/{e.den2}"


def main() -> int:
    values = plorn.get_array_of_ints(5)
    plorn.sort_int_array_inc(values)
    plorn.sort_int_array_dec(values)
    say("sorted:" + "".join(f" {v}" for v in values))

    say("expression: " + fraction_text(plorn.get_expression_v2()))

    status, e = plorn.get_expression_v1()
    say(f"expression1: {status} " + fraction_text(e))

    say(f"name: [{plorn.get_string_v2('Name: ', 12)}]")
    say(f"word: [{plorn.get_string_v1('Word: ')}]")
    say(f"ratio: {plorn.get_float('Ratio: '):.2f}")
    say(f"number: {plorn.get_int('Number: ')}")
    say(f"char: {plorn.get_char('Continue? ').decode('latin-1')}")

    rows = ["pear", "apple", "fig", "banana"]
    plorn.sort_string_array_inc(rows, 8)
    say("rows:" + "".join(f" {row}" for row in rows))
    plorn.sort_string_array_dec(rows, 8)
    say("rows:" + "".join(f" {row}" for row in rows))

    results = [
        plorn.comp_int_inc(1, 2),
        plorn.comp_int_dec(1, 2),
        plorn.compare4_inc("apple", "apricot"),
        plorn.compare4_dec("apple", "apricot"),
    ]
    say("compare:" + "".join(f" {sign(r)}" for r in results))

    status, _ = plorn.get_expression_v1()
    say(f"quit: {status}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
