package org.libplorn;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What the checked functions add over the C functions: Java values in and
 * out, the results at end of input, the order of C's and Java's output.
 * Calls that read or print run in a program of their own ({@link
 * Scenario}) with its input in a file and its output on a pipe, compared
 * byte for byte.
 */
class BehaviourTest {
    private static final String DOSE = "Dose plithos stoixeiwn (max=%d):";

    static Stream<Arguments> scenarios() {
        return Stream.of(
            Arguments.of("numbers", "  7\n2.5\n", "Int: Ζήτα: 7 2.50\n"),
            Arguments.of("array", "5 1 2 3\n-7\n",
                         String.format(DOSE, 3) + "Dose 1 item:Dose 2 item:Dose 3 item:"
                         + String.format(DOSE, 4) + "[1, 2, 3] -7 [0, 0, 0, 0]\n"),
            Arguments.of("word", "  hello world\nnext\n", "Word: Again: [hello] []\n"),
            Arguments.of("long word", "x".repeat(300) + "\n", "255 z\n"),
            Arguments.of("line", "abcdef\nAda\n", "Name: [abc] []\n"),
            Arguments.of("char", "yes\n", "C? C? y null\n"),
            Arguments.of("expression", "+ 1/x\n",
                         "Enter the expression (e.g. + 1/4 2/4) or q (for termination): ".repeat(2)
                         + "1 + 1/9 9/9 null 0\n"),
            Arguments.of("sorts", "",
                         "[-2147483648, -1, 0, 3, 2147483647]\n"
                         + "[0, -1, -2147483648, 3, 2147483647]\n"
                         + "incremental_sort completed\n" + "a bb\n"
                         + "decremental_sort completed \n"
                         + "incremental_sort completed\n" + ",apple,zebra,émile\n"
                         + "decremental_sort completed \n" + "émile,zebra,apple,\n"),
            // The first count is capped at 0, the second too (the rest of
            // the line stays pending for getInt), then the discard drops it.
            Arguments.of("empty", "3 4 7 8\n",
                         "Dose plithos stoixeiwn (max=0):Dose plithos stoixeiwn (max=0):"
                         + "incremental_sort completed\n" + "decremental_sort completed \n"
                         + "0 0 7 []\n"),
            Arguments.of("exit", "1\n", "Last: "));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scenarios")
    void printsWhatItsCallsReturn(String scenario, String input, String expected,
                                  @TempDir Path dir) throws Exception {
        Path in = dir.resolve("input");
        Files.write(in, input.getBytes(StandardCharsets.UTF_8));
        Path java = Paths.get(System.getProperty("java.home"), "bin", "java");
        Process process = new ProcessBuilder(java.toString(), "-cp",
                                             System.getProperty("java.class.path"),
                                             Scenario.class.getName(), scenario)
                              .redirectInput(in.toFile())
                              .redirectError(ProcessBuilder.Redirect.INHERIT)
                              .start();
        byte[] output = process.getInputStream().readAllBytes();
        process.waitFor(60, TimeUnit.SECONDS);
        assertEquals(0, process.exitValue(), scenario + " failed");
        assertEquals(expected, new String(output, StandardCharsets.UTF_8));
    }

    @Test
    void intComparatorsTakeTheExtremes() {
        int[][] cases = {
            {1, 2, -1}, {2, 1, 1}, {5, 5, 0},
            {Integer.MIN_VALUE, Integer.MAX_VALUE, -1}, {Integer.MAX_VALUE, Integer.MIN_VALUE, 1},
        };
        for (int[] c : cases) {
            assertEquals(c[2], Plorn.compIntInc(c[0], c[1]), c[0] + " vs " + c[1]);
            assertEquals(-c[2], Plorn.compIntDec(c[0], c[1]), c[0] + " vs " + c[1]);
        }
    }

    @Test
    void stringComparatorsCompareUtf8Bytes() {
        Object[][] cases = {
            {"apple", "apricot", -1}, {"b", "a", 1}, {"same", "same", 0}, {"", "a", -1},
            {"ab", "a", 1}, {"é", "z", 1}, {"\uD83D\uDE00", "z", 1},
        };
        for (Object[] c : cases) {
            String a = (String) c[0];
            String b = (String) c[1];
            int sign = (Integer) c[2];
            assertEquals(sign, Integer.signum(Plorn.compare4inc(a, b)), a + " vs " + b);
            assertEquals(-sign, Integer.signum(Plorn.compare4dec(a, b)), a + " vs " + b);
            byte[] x = (a + "\0tail").getBytes(StandardCharsets.UTF_8);
            byte[] y = (b + "\0").getBytes(StandardCharsets.UTF_8);
            assertEquals(sign, Integer.signum(Plorn.compare4inc(x, y)), a + " vs " + b);
            assertEquals(-sign, Integer.signum(Plorn.compare4dec(x, y)), a + " vs " + b);
        }
    }

}
