package plorn;

import com.sun.jna.Library;
import com.sun.jna.Native;
import com.sun.jna.Platform;
import com.sun.jna.Pointer;
import com.sun.jna.ptr.ByteByReference;
import com.sun.jna.ptr.IntByReference;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * libplorn through JNA: every function with its C parameters, and
 * default methods beside them that take and return Java values. plorn.h says
 * what each function reads, discards and leaves pending.
 *
 * <p>{@link #LIB} is loaded from the file that the environment variable
 * PLORN_LIBRARY names (a full path) when it is set; otherwise JNA searches
 * for libplorn.so (or a versioned libplorn.so.1) on Linux and libplorn.dll
 * on Windows, in jna.library.path and then the system's search path.
 */
public interface Plorn extends Library {
    /** The size getStringV1's buffer must have, in bytes: a word is stored
     * as at most WORD_CAPACITY - 1 bytes and a NUL. */
    int WORD_CAPACITY = 256;

    /** The library, loaded when this interface is first used. */
    Plorn LIB = Native.load(libraryName(), Plorn.class);

    /** The name or path that {@link #LIB} is loaded from. */
    static String libraryName() {
        String path = System.getenv("PLORN_LIBRARY");
        if (path != null && !path.isEmpty()) {
            return path;
        }
        return Platform.isWindows() ? "libplorn" : "plorn";
    }

    // ---- Every function, as plorn.h declares it --------------------------

    int getInt(String prompt);

    float getFloat(String prompt);

    /** The byte read, -1 at end of input. */
    byte getChar(String prompt);

    /** buffer: at least WORD_CAPACITY bytes. */
    void getStringV1(String prompt, byte[] buffer);

    /** buffer: at least size bytes. */
    void getStringV2(String prompt, byte[] buffer, int size);

    /** values: room for max ints. Returns the count. */
    int getArrayOfInts(int[] values, int max);

    int getExpressionV1(ByteByReference op, IntByReference num1, IntByReference den1,
                        IntByReference num2, IntByReference den2);

    Expression.ByValue getExpressionV2();

    int compIntInc(IntByReference a, IntByReference b);

    int compIntDec(IntByReference a, IntByReference b);

    /** a and b: NUL-terminated byte strings. */
    int compare4inc(byte[] a, byte[] b);

    int compare4dec(byte[] a, byte[] b);

    void sortIntArrayInc(int[] values, int count);

    void sortIntArrayDec(int[] values, int count);

    /** table: count rows of width bytes, each a NUL-terminated string. */
    void sortStringArrayInc(byte[] table, int count, int width);

    void sortStringArrayDec(byte[] table, int count, int width);

    // ---- Java-valued forms -------------------------------------------------

    /** Reads one character; null at end of input. */
    default Character getCharacter(String prompt) {
        return toChar(getChar(prompt));
    }

    /** Reads one word; "" at end of input. */
    default String getStringV1(String prompt) {
        byte[] buffer = new byte[WORD_CAPACITY];
        getStringV1(prompt, buffer);
        return fromCString(buffer, 0, buffer.length);
    }

    /** Reads the rest of a line, keeping at most size - 1 bytes of it. */
    default String getStringV2(String prompt, int size) {
        byte[] buffer = new byte[Math.max(size, 1)];
        getStringV2(prompt, buffer, size);
        return fromCString(buffer, 0, buffer.length);
    }

    /** Reads a count (capped at max) and that many ints; returns them. */
    default int[] getArrayOfInts(int max) {
        int[] values = new int[Math.max(max, 0)];
        int count = getArrayOfInts(values, max);
        return Arrays.copyOf(values, Math.max(count, 0));
    }

    /** Reads an expression into e; returns 1, or 0 for 'q', 'Q' or end of
     * input. The fields the input did not reach keep their values. */
    default int getExpressionV1(Expression e) {
        ByteByReference op = new ByteByReference(e.op);
        IntByReference num1 = new IntByReference(e.num1);
        IntByReference den1 = new IntByReference(e.den1);
        IntByReference num2 = new IntByReference(e.num2);
        IntByReference den2 = new IntByReference(e.den2);
        int result = getExpressionV1(op, num1, den1, num2, den2);
        e.op = op.getValue();
        e.num1 = num1.getValue();
        e.den1 = den1.getValue();
        e.num2 = num2.getValue();
        e.den2 = den2.getValue();
        return result;
    }

    default int compIntInc(int a, int b) {
        return compIntInc(new IntByReference(a), new IntByReference(b));
    }

    default int compIntDec(int a, int b) {
        return compIntDec(new IntByReference(a), new IntByReference(b));
    }

    /** strcmp on the UTF-8 bytes of a and b. */
    default int compare4inc(String a, String b) {
        return compare4inc(cString(a), cString(b));
    }

    default int compare4dec(String a, String b) {
        return compare4dec(cString(a), cString(b));
    }

    /** Sorts rows in place, ascending, through a table of rows of width
     * bytes; the library prints its completion line. */
    default void sortStringArrayInc(String[] rows, int width) {
        byte[] table = toTable(rows, width);
        sortStringArrayInc(table, rows.length, width);
        fromTable(table, rows, width);
    }

    default void sortStringArrayDec(String[] rows, int width) {
        byte[] table = toTable(rows, width);
        sortStringArrayDec(table, rows.length, width);
        fromTable(table, rows, width);
    }

    // ---- C's standard output -----------------------------------------------

    /** The C runtime the library prints through. */
    interface CRuntime extends Library {
        CRuntime LIB = Native.load(Platform.isWindows() ? "msvcrt" : Platform.C_LIBRARY_NAME,
                                   CRuntime.class);

        int fflush(Pointer stream);
    }

    /** Flushes C's standard output, where the library prints its prompts
     * without flushing. Call it before printing through System.out, and
     * flush System.out before calling the library, so that the two outputs
     * keep their order. */
    static void flush() {
        CRuntime.LIB.fflush(null);
    }

    // ---- Conversions -------------------------------------------------------

    static Character toChar(byte code) {
        return code == -1 ? null : (char) (code & 0xff);
    }

    static byte[] cString(String text) {
        return (text + "\0").getBytes(StandardCharsets.UTF_8);
    }

    static String fromCString(byte[] buffer, int offset, int length) {
        int end = offset;
        while (end < offset + length && buffer[end] != 0) {
            end++;
        }
        return new String(buffer, offset, end - offset, StandardCharsets.UTF_8);
    }

    static byte[] toTable(String[] rows, int width) {
        if (width < 1) {
            throw new IllegalArgumentException("width must be at least 1");
        }
        byte[] table = new byte[rows.length * width];
        for (int i = 0; i < rows.length; i++) {
            byte[] bytes = rows[i].getBytes(StandardCharsets.UTF_8);
            if (bytes.length >= width) {
                throw new IllegalArgumentException(
                    "\"" + rows[i] + "\" does not fit a row of " + width + " bytes");
            }
            System.arraycopy(bytes, 0, table, i * width, bytes.length);
        }
        return table;
    }

    static void fromTable(byte[] table, String[] rows, int width) {
        for (int i = 0; i < rows.length; i++) {
            rows[i] = fromCString(table, i * width, width);
        }
    }
}
