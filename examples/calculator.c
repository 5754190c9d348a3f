/*
 * A fraction calculator on libplorn: reads expressions such as "+ 1/4 2/4"
 * until "q", prints each result in lowest terms, then reads a short array of
 * integers and prints it sorted.
 */
#include <plorn.h>

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>

/* A fraction held exactly as a sign and two magnitudes. With int operands
 * every product of two of them is at most 2^62 and every sum of two products
 * at most 2^63, so each result, reduced or not, fits: nothing overflows and
 * every result is printed exactly. */
typedef struct Fraction {
    int negative;
    uint64_t num;
    uint64_t den;
} Fraction;

/* |v| for any int, the smallest included: the conversion to uint64_t is
 * modulo 2^64, so its negation there is the magnitude. */
static uint64_t magnitude(int v) {
    return v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v;
}

/* Greatest common divisor of two magnitudes; gcd(0, 0) is 0. */
static uint64_t gcd(uint64_t a, uint64_t b) {
    while (b != 0) {
        uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

/* The exact sum of two signed magnitudes, each at most 2^62. */
static void add(int *negative, uint64_t *sum, int negative1, uint64_t m1,
                int negative2, uint64_t m2) {
    if (negative1 == negative2) {
        *negative = negative1;
        *sum = m1 + m2;
    } else if (m1 >= m2) {
        *negative = negative1;
        *sum = m1 - m2;
    } else {
        *negative = negative2;
        *sum = m2 - m1;
    }
}

/* Prints the fraction in lowest terms with the sign on the numerator. */
static void printFraction(Fraction f) {
    uint64_t g = gcd(f.num, f.den);
    if (g > 1) {
        f.num /= g;
        f.den /= g;
    }
    printf("%s%" PRIu64, f.negative && f.num != 0 ? "-" : "", f.num);
    if (f.den != 1) {
        printf("/%" PRIu64, f.den);
    }
    printf("\n");
}

static void calculate(char op, int num1, int den1, int num2, int den2) {
    uint64_t a = magnitude(num1), b = magnitude(den1);
    uint64_t c = magnitude(num2), d = magnitude(den2);
    /* The sign of each operand, by whether it is negative. */
    int sa = num1 < 0, sb = den1 < 0, sc = num2 < 0, sd = den2 < 0;
    Fraction result;
    int negative;
    if (den1 == 0 || den2 == 0) {
        puts("A denominator must not be zero.");
        return;
    }
    switch (op) {
    case '+':
    case '-':
        /* (a*d +- c*b) / (b*d) */
        add(&negative, &result.num, sa != sd, a * d, (sc != sb) != (op == '-'),
            c * b);
        result.negative = negative != (sb != sd);
        result.den = b * d;
        break;
    case '*':
        result.negative = (sa != sc) != (sb != sd);
        result.num = a * c;
        result.den = b * d;
        break;
    case '/':
        if (num2 == 0) {
            puts("Cannot divide by zero.");
            return;
        }
        result.negative = (sa != sd) != (sb != sc);
        result.num = a * d;
        result.den = b * c;
        break;
    default:
        printf("Unknown operator '%c': use +, -, * or /.\n", op);
        return;
    }
    printFraction(result);
}

int main(void) {
    char op;
    int num1 = 0, den1 = 1, num2 = 0, den2 = 1;
    int values[10];
    int count, i;

    while (getExpressionV1(&op, &num1, &den1, &num2, &den2)) {
        calculate(op, num1, den1, num2, den2);
    }

    count = getArrayOfInts(values, 10);
    sortIntArrayInc(values, count);
    printf("Sorted:");
    for (i = 0; i < count; ++i) {
        printf(" %d", values[i]);
    }
    printf("\n");
    return 0;
}
