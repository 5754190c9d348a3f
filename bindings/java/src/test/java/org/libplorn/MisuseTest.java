package org.libplorn;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.stream.Stream;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Every kind of misuse of the checked functions, each with the exception
 * that the documentation names: it must be thrown as that very class, before
 * the library is called. Run against a library built with AddressSanitizer,
 * a check that let a call through would also show as an overrun.
 */
class MisuseTest {
    private static final Class<NullPointerException> NULL = NullPointerException.class;
    private static final Class<IllegalArgumentException> BAD = IllegalArgumentException.class;

    private static Arguments misuse(String name, Class<? extends Throwable> thrown, Executable call) {
        return Arguments.of(name, thrown, call);
    }

    /** A table of rows of the given width, every byte a letter: no NUL. */
    private static byte[] letters(int length) {
        byte[] table = new byte[length];
        java.util.Arrays.fill(table, (byte) 'x');
        return table;
    }

    /** Two rows of four bytes; the second has no NUL. */
    private static byte[] secondRowWithoutNul() {
        return new byte[] {'a', 0, 0, 0, 'b', 'c', 'd', 'e'};
    }

    static Stream<Arguments> cases() {
        return Stream.of(
            misuse("a prompt holding a NUL", BAD, () -> Plorn.getInt("a\0b")),
            misuse("a float prompt holding a NUL", BAD, () -> Plorn.getFloat("\0")),
            misuse("a char prompt holding a NUL", BAD, () -> Plorn.getChar("x\0")),
            misuse("getStringV1 into 4 bytes", BAD, () -> Plorn.getStringV1("p> ", new byte[4])),
            misuse("getStringV1 into 255 bytes", BAD,
                   () -> Plorn.getStringV1("p> ", new byte[Plorn.WORD_CAPACITY - 1])),
            misuse("getStringV1 into null", NULL, () -> Plorn.getStringV1("p> ", null)),
            misuse("getStringV2 size past the buffer", BAD,
                   () -> Plorn.getStringV2("p> ", new byte[4], 5)),
            misuse("getStringV2 negative size", BAD, () -> Plorn.getStringV2("p> ", new byte[4], -1)),
            misuse("getStringV2 into null", NULL, () -> Plorn.getStringV2("p> ", null, 1)),
            misuse("getStringV2 negative size, no buffer", BAD,
                   () -> Plorn.getStringV2("p> ", -200)),
            misuse("getArrayOfInts(int[2], 60)", BAD, () -> Plorn.getArrayOfInts(new int[2], 60)),
            misuse("getArrayOfInts negative max", BAD, () -> Plorn.getArrayOfInts(new int[2], -1)),
            misuse("getArrayOfInts into null", NULL, () -> Plorn.getArrayOfInts(null, 1)),
            misuse("getArrayOfInts(-1)", BAD, () -> Plorn.getArrayOfInts(-1)),
            misuse("getExpressionV1 into null", NULL, () -> Plorn.getExpressionV1(null)),
            misuse("sortIntArrayInc(int[2], 1000)", BAD, () -> Plorn.sortIntArrayInc(new int[2], 1000)),
            misuse("sortIntArrayDec(int[2], 3)", BAD, () -> Plorn.sortIntArrayDec(new int[2], 3)),
            misuse("sortIntArrayInc negative count", BAD, () -> Plorn.sortIntArrayInc(new int[2], -1)),
            misuse("sortIntArrayInc(null, 3)", NULL, () -> Plorn.sortIntArrayInc(null, 3)),
            misuse("sortIntArrayDec(null, 0)", NULL, () -> Plorn.sortIntArrayDec(null, 0)),
            misuse("sortIntArrayInc(null)", NULL, () -> Plorn.sortIntArrayInc(null)),
            misuse("sortIntArrayDec(null)", NULL, () -> Plorn.sortIntArrayDec(null)),
            misuse("sortStringArrayInc(byte[10], 300, 4)", BAD,
                   () -> Plorn.sortStringArrayInc(new byte[10], 300, 4)),
            misuse("sortStringArrayDec(byte[10], 3, 4)", BAD,
                   () -> Plorn.sortStringArrayDec(new byte[10], 3, 4)),
            misuse("a table whose rows overflow an int", BAD,
                   () -> Plorn.sortStringArrayInc(new byte[16], 1 << 16, 1 << 16)),
            misuse("rows without a NUL, ascending", BAD,
                   () -> Plorn.sortStringArrayInc(letters(8), 2, 4)),
            misuse("rows without a NUL, descending", BAD,
                   () -> Plorn.sortStringArrayDec(letters(8), 2, 4)),
            misuse("the last row without a NUL", BAD,
                   () -> Plorn.sortStringArrayInc(secondRowWithoutNul(), 2, 4)),
            misuse("rows of width 0", BAD, () -> Plorn.sortStringArrayInc(new byte[4], 2, 0)),
            misuse("a negative count of rows", BAD, () -> Plorn.sortStringArrayInc(new byte[4], -1, 4)),
            misuse("a negative width", BAD, () -> Plorn.sortStringArrayDec(new byte[4], 1, -4)),
            misuse("a null table", NULL, () -> Plorn.sortStringArrayInc((byte[]) null, 0, 4)),
            misuse("a row too long for its width", BAD,
                   () -> Plorn.sortStringArrayInc(new String[] {"pear", "banana"}, 6)),
            misuse("a row holding a NUL", BAD,
                   () -> Plorn.sortStringArrayDec(new String[] {"a\0b"}, 8)),
            misuse("a null row", NULL, () -> Plorn.sortStringArrayInc(new String[] {"a", null}, 8)),
            misuse("null rows", NULL, () -> Plorn.sortStringArrayDec((String[]) null, 8)),
            misuse("String rows of width 0", BAD,
                   () -> Plorn.sortStringArrayInc(new String[] {"a"}, 0)),
            misuse("String rows too many for one table", BAD,
                   () -> Plorn.sortStringArrayInc(new String[] {"a", "b", "c"}, Integer.MAX_VALUE)),
            misuse("compare4inc of null", NULL, () -> Plorn.compare4inc((String) null, "a")),
            misuse("compare4dec of null", NULL, () -> Plorn.compare4dec("a", (String) null)),
            misuse("compare4inc of a string holding a NUL", BAD,
                   () -> Plorn.compare4inc("a\0", "a")),
            misuse("compare4inc of bytes without a NUL", BAD,
                   () -> Plorn.compare4inc(new byte[] {'a'}, new byte[] {'a', 0})),
            misuse("compare4dec of bytes without a NUL", BAD,
                   () -> Plorn.compare4dec(new byte[] {'a', 0}, new byte[0])),
            misuse("compare4inc of null bytes", NULL,
                   () -> Plorn.compare4inc((byte[]) null, new byte[] {0})),
            misuse("a prompt holding a lone surrogate", BAD, () -> Plorn.getInt("n\uD800? ")),
            misuse("a string to compare holding a lone low surrogate", BAD,
                   () -> Plorn.compare4inc("\uDC00", "a")),
            misuse("a row holding a lone surrogate", BAD,
                   () -> Plorn.sortStringArrayInc(new String[] {"\uD83D"}, 8)),
            misuse("getArrayOfInts of more ints than the heap holds", OutOfMemoryError.class,
                   () -> Plorn.getArrayOfInts(Integer.MAX_VALUE)),
            misuse("a raw prompt holding a NUL", BAD, () -> Plorn.prompt("\0")),
            misuse("a null raw prompt", NULL, () -> Plorn.prompt(null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void isRefusedWithItsDocumentedException(String name, Class<? extends Throwable> thrown,
                                             Executable call) {
        Throwable error = assertThrows(thrown, call);
        assertEquals(thrown, error.getClass(), name);
    }
}
