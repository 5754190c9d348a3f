/*
 * A fraction calculator on libplorn: reads expressions such as "+ 1/4 2/4"
 * until "q", prints each result in lowest terms, then reads a short array of
 * integers and prints it sorted.
 */
#include <plorn.h>

#include <stdio.h>

/* Greatest common divisor of two magnitudes; gcd(0, 0) is 0. */
static long long gcd(long long a, long long b) {
    while (b != 0) {
        long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

/* Prints n/d in lowest terms with the sign on the numerator. The operands
 * are ints, so sums and products of two of them fit a long long. */
static void printFraction(long long n, long long d) {
    long long g;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    g = gcd(n < 0 ? -n : n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    if (d == 1) {
        printf("%lld\n", n);
    } else {
        printf("%lld/%lld\n", n, d);
    }
}

static void calculate(char op, int num1, int den1, int num2, int den2) {
    long long a = num1, b = den1, c = num2, d = den2;
    if (den1 == 0 || den2 == 0) {
        puts("A denominator must not be zero.");
        return;
    }
    switch (op) {
    case '+':
        printFraction(a * d + c * b, b * d);
        break;
    case '-':
        printFraction(a * d - c * b, b * d);
        break;
    case '*':
        printFraction(a * c, b * d);
        break;
    case '/':
        if (num2 == 0) {
            puts("Cannot divide by zero.");
        } else {
            printFraction(a * d, b * c);
        }
        break;
    default:
        printf("Unknown operator '%c': use +, -, * or /.\n", op);
        break;
    }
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
