import java.util.Locale;
import plorn.Expression;
import plorn.Plorn;

/**
 * The session host: calls every function in a fixed order and prints
 * what each returned. The library prints through C's standard output and
 * this program through System.out, so C's buffer is flushed before every
 * line printed here, and System.out's after it.
 */
public final class Session {
    private static void say(String line) {
        Plorn.flush();
        System.out.print(line + "\n");
        System.out.flush();
    }

    private static String sign(int value) {
        return value < 0 ? "<" : value > 0 ? ">" : "=";
    }

    public static void main(String[] args) {
        Plorn plorn = Plorn.LIB;

        int[] values = new int[5];
        int count = Math.max(plorn.getArrayOfInts(values, 5), 0);
        plorn.sortIntArrayInc(values, count);
        plorn.sortIntArrayDec(values, count);
        StringBuilder sorted = new StringBuilder("sorted:");
        for (int i = 0; i < count; i++) {
            sorted.append(' ').append(values[i]);
        }
        say(sorted.toString());

        Expression.ByValue e2 = plorn.getExpressionV2();
        say("expression: " + e2.operator() + " " + e2.num1 + "/" + e2.den1 + " " + e2.num2 + "/"
            + e2.den2);

        Expression e1 = new Expression();
        int result = plorn.getExpressionV1(e1);
        say("expression1: " + result + " " + e1.operator() + " " + e1.num1 + "/" + e1.den1 + " "
            + e1.num2 + "/" + e1.den2);

        say("name: [" + plorn.getStringV2("Name: ", 12) + "]");
        say("word: [" + plorn.getStringV1("Word: ") + "]");
        say("ratio: " + String.format(Locale.ROOT, "%.2f", plorn.getFloat("Ratio: ")));
        say("number: " + plorn.getInt("Number: "));
        say("char: " + plorn.getCharacter("Continue? "));

        String[] rows = {"pear", "apple", "fig", "banana"};
        plorn.sortStringArrayInc(rows, 8);
        say("rows: " + String.join(" ", rows));
        plorn.sortStringArrayDec(rows, 8);
        say("rows: " + String.join(" ", rows));

        int[] results = {
            plorn.compIntInc(1, 2),
            plorn.compIntDec(1, 2),
            plorn.compare4inc("apple", "apricot"),
            plorn.compare4dec("apple", "apricot"),
        };
        StringBuilder compare = new StringBuilder("compare:");
        for (int r : results) {
            compare.append(' ').append(sign(r));
        }
        say(compare.toString());

        say("quit: " + plorn.getExpressionV1(new Expression()));
    }
}
