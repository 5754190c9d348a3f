/*
 * The session host in C: calls every function of libplorn in a fixed
 * order and prints what each one gave back. Every binding under bindings/
 * has a host that does the same, so that typed the same lines, each of them
 * shows the same transcript (bindings/session.expected).
 *
 * The host prints through the same C stdout as the library, so the two
 * streams of text can never overtake each other.
 */
#include <plorn.h>

#include <stdio.h>

#define ROWS 4
#define WIDTH 8

static char sign(int comparison) {
    return comparison < 0 ? '<' : comparison > 0 ? '>' : '=';
}

static void printRows(const char table[ROWS][WIDTH]) {
    int i;
    printf("rows:");
    for (i = 0; i < ROWS; ++i) {
        printf(" %s", table[i]);
    }
    printf("\n");
}

int main(void) {
    int values[5];
    int count, i, status;
    Expression e;
    char op = 0;
    int num1 = 0, den1 = 0, num2 = 0, den2 = 0;
    char name[12];
    char word[PLORN_WORD_CAPACITY];
    float ratio;
    int number;
    char c;
    char table[ROWS][WIDTH] = {"pear", "apple", "fig", "banana"};
    int one = 1, two = 2;

    count = getArrayOfInts(values, 5);
    /* Both orders, so that every export is called; the descending one is
     * what the transcript shows. */
    sortIntArrayInc(values, count);
    sortIntArrayDec(values, count);
    printf("sorted:");
    for (i = 0; i < count; ++i) {
        printf(" %d", values[i]);
    }
    printf("\n");

    e = getExpressionV2();
    printf("expression: %c %d/%d %d/%d\n", e.op, e.num1, e.den1, e.num2,
           e.den2);

    status = getExpressionV1(&op, &num1, &den1, &num2, &den2);
    printf("expression1: %d %c %d/%d %d/%d\n", status, op, num1, den1, num2,
           den2);

    name[0] = '\0';
    getStringV2("Name: ", name, (int)sizeof name);
    printf("name: [%s]\n", name);

    word[0] = '\0';
    getStringV1("Word: ", word);
    printf("word: [%s]\n", word);

    ratio = getFloat("Ratio: ");
    printf("ratio: %.2f\n", (double)ratio);

    number = getInt("Number: ");
    printf("number: %d\n", number);

    c = getChar("Continue? ");
    printf("char: %c\n", c);

    sortStringArrayInc(&table[0][0], ROWS, WIDTH);
    printRows((const char(*)[WIDTH])table);
    sortStringArrayDec(&table[0][0], ROWS, WIDTH);
    printRows((const char(*)[WIDTH])table);

    printf("compare: %c %c %c %c\n", sign(compIntInc(&one, &two)),
           sign(compIntDec(&one, &two)), sign(compare4inc("apple", "apricot")),
           sign(compare4dec("apple", "apricot")));

    status = getExpressionV1(&op, &num1, &den1, &num2, &den2);
    printf("quit: %d\n", status);
    return 0;
}
