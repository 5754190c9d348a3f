import java.util.Locale;
import org.libplorn.Expression;
import org.libplorn.Plorn;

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
        int[] values = new int[5];
        int count = Math.max(Plorn.getArrayOfInts(values, 5), 0);
        Plorn.sortIntArrayInc(values, count);
        Plorn.sortIntArrayDec(values, count);
        StringBuilder sorted = new StringBuilder("sorted:");
        for (int i = 0; i < count; i++) {
            sorted.append(' ').append(values[i]);
        }
        say(sorted.toString());

        Expression e2 = Plorn.getExpressionV2();
        say("expression: " + e2.operator() + " " + e2.num1 + "/" + e2.den1 + " " + e2.num2 + "/"
            + e2.den2);

        Expression e1 = new Expression();
        int result = Plorn.getExpressionV1(e1);
        say("expression1: " + result + " " + e1.operator() + " " + e1.num1 + "/" + e1.den1 + " "
            + e1.num2 + "/" + e1.den2);

        say("name: [" + Plorn.getStringV2("Name: ", 12) + "]");
        say("word: [" + Plorn.getStringV1("Word: ") + "]");
        say("ratio: " + String.format(Locale.ROOT, "%.2f", Plorn.getFloat("Ratio: ")));
        say("number: " + Plorn.getInt("Number: "));
        say("char: " + Plorn.getChar("Continue? "));

        String[] rows = {"pear", "apple", "fig", "banana"};
        Plorn.sortStringArrayInc(rows, 8);
        say("rows: " + String.join(" ", rows));
        Plorn.sortStringArrayDec(rows, 8);
        say("rows: " + String.join(" ", rows));

        int[] results = {
            Plorn.compIntInc(1, 2),
            Plorn.compIntDec(1, 2),
            Plorn.compare4inc("apple", "apricot"),
            Plorn.compare4dec("apple", "apricot"),
        };
        StringBuilder compare = new StringBuilder("compare:");
        for (int r : results) {
            compare.append(' ').append(sign(r));
        }
        say(compare.toString());

        say("quit: " + Plorn.getExpressionV1(new Expression()));
    }
}
