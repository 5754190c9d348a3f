package org.libplorn;

import java.util.Arrays;
import java.util.Locale;

/**
 * A program that {@link BehaviourTest} starts with its input in a file: it
 * runs the calls of one scenario, named by its argument, and prints what
 * they returned, flushing C's output before each line of its own.
 */
final class Scenario {
    private Scenario() {
    }

    private static void say(String line) {
        Plorn.flush();
        System.out.print(line + "\n");
        System.out.flush();
    }

    private static String text(byte[] bytes) {
        int end = 0;
        while (end < bytes.length && bytes[end] != 0) {
            end++;
        }
        return new String(bytes, 0, end, java.nio.charset.StandardCharsets.UTF_8);
    }

    public static void main(String[] args) {
        switch (args[0]) {
        case "numbers":
            int number = Plorn.getInt("Int: ");
            float ratio = Plorn.getFloat("Ζήτα: ");
            say(number + " " + String.format(Locale.ROOT, "%.2f", ratio));
            break;
        case "array":
            int[] read = Plorn.getArrayOfInts(3);
            int[] room = new int[4];
            int count = Plorn.getArrayOfInts(room, 4);
            say(Arrays.toString(read) + " " + count + " " + Arrays.toString(room));
            break;
        case "word":
            String word = Plorn.getStringV1("Word: ");
            say("[" + word + "] [" + Plorn.getStringV1("Again: ") + "]");
            break;
        case "long word":
            int length = Plorn.getStringV1(null).length();
            byte[] buffer = new byte[Plorn.WORD_CAPACITY];
            buffer[0] = 'z';
            Plorn.getStringV1(null, buffer);
            say(length + " " + text(buffer));
            break;
        case "line":
            byte[] line = new byte[4];
            Plorn.getStringV2(null, line, 4);
            say("[" + text(line) + "] [" + Plorn.getStringV2("Name: ", 12) + "]");
            break;
        case "char":
            Character first = Plorn.getChar("C? ");
            say(first + " " + Plorn.getChar("C? "));
            break;
        case "expression":
            Expression e = new Expression();
            e.num1 = e.den1 = e.num2 = e.den2 = 9;
            int result = Plorn.getExpressionV1(e);
            Expression end = Plorn.getExpressionV2();
            say(result + " " + e.operator() + " " + e.num1 + "/" + e.den1 + " " + e.num2 + "/"
                + e.den2 + " " + end.operator() + " " + end.num1);
            break;
        case "sorts":
            int[] values = {3, Integer.MIN_VALUE, Integer.MAX_VALUE, 0, -1};
            Plorn.sortIntArrayInc(values);
            say(Arrays.toString(values));
            Plorn.sortIntArrayDec(values, 3);
            say(Arrays.toString(values));
            byte[] table = {'b', 'b', 0, 0, 'a', 0, 'z', 'z'};
            Plorn.sortStringArrayInc(table, 2, 4);
            say(text(Arrays.copyOfRange(table, 0, 4)) + " " + text(Arrays.copyOfRange(table, 4, 8)));
            Plorn.sortStringArrayDec(table, 0, 4);
            String[] rows = {"zebra", "émile", "apple", ""};
            Plorn.sortStringArrayInc(rows, 7);
            say(String.join(",", rows));
            Plorn.sortStringArrayDec(rows, 7);
            say(String.join(",", rows));
            break;
        case "empty":
            // Empty arrays and tables: never handed to C as null (the
            // java_never_null test runs this against tests/null_guard.cpp).
            int[] none = Plorn.getArrayOfInts(0);
            int capped = Plorn.getArrayOfInts(new int[0], 0);
            int next = Plorn.getInt(null);
            String nothing = Plorn.getStringV2(null, 0);
            Plorn.getStringV2(null, new byte[0], 0);
            Plorn.sortIntArrayInc(new int[0]);
            Plorn.sortIntArrayDec(new int[0], 0);
            Plorn.sortStringArrayInc(new byte[0], 0, 4);
            Plorn.sortStringArrayDec(new String[0], 4);
            say(none.length + " " + capped + " " + next + " [" + nothing + "]");
            break;
        case "exit":
            // Nothing of Java's printed after the prompt: C's buffer must
            // still reach the output when the program ends.
            Plorn.getInt("Last: ");
            break;
        default:
            throw new IllegalArgumentException(args[0]);
        }
    }
}
