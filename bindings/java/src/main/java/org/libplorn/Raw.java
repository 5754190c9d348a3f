package org.libplorn;

import com.sun.jna.Native;
import com.sun.jna.NativeLibrary;
import com.sun.jna.Platform;
import com.sun.jna.Pointer;

/**
 * Every function of libplorn exactly as the C header declares it,
 * bound by JNA's direct mapping: the C contract, with nothing checked.
 *
 * <p>Nothing here guards the library: a buffer shorter than the size passed
 * with it, a null array or a table row without a NUL makes the library read
 * or write past the end of the memory it is given, as it would in C. Use
 * {@link Plorn} unless a call has to be made exactly as C makes it (for
 * example to measure the cost of the checks). A prompt is a
 * {@link Pointer} to a NUL-terminated byte string ({@code null} prints
 * nothing); {@link Plorn#prompt(String)} makes one.
 *
 * <p>The module is opened when this class is first used: the file named by
 * the environment variable {@code PLORN_LIBRARY} when it is set, else
 * {@code libplorn.so.1} and then {@code libplorn.so} on Linux (what the
 * runtime package and the development package install) or
 * {@code libplorn.dll} on Windows, looked up in {@code jna.library.path}
 * and then by the system's loader. When none opens, the first use throws
 * {@link UnsatisfiedLinkError} naming what was tried.
 */
public final class Raw {
    private Raw() {
    }

    static {
        Native.register(Raw.class, open());
    }

    private static NativeLibrary open() {
        String path = System.getenv("PLORN_LIBRARY");
        String[] names;
        if (path != null && !path.isEmpty()) {
            names = new String[] {path};
        } else if (Platform.isWindows()) {
            names = new String[] {"libplorn"};
        } else {
            names = new String[] {"libplorn.so.1", "plorn"};
        }
        UnsatisfiedLinkError failure = null;
        for (String name : names) {
            try {
                return NativeLibrary.getInstance(name);
            } catch (UnsatisfiedLinkError e) {
                failure = e;
            }
        }
        UnsatisfiedLinkError error = new UnsatisfiedLinkError(
            "libplorn not found (tried " + String.join(", ", names)
            + "; set PLORN_LIBRARY to its path)");
        error.initCause(failure);
        throw error;
    }

    /**
     * Compares the ints at {@code a} and {@code b}, descending.
     *
     * @param a the address of an int
     * @param b the address of an int
     * @return 1, 0 or -1 as {@code *a} is less than, equal to or greater
     *     than {@code *b}
     */
    public static native int compIntDec(Pointer a, Pointer b);

    /**
     * Compares the ints at {@code a} and {@code b}, ascending.
     *
     * @param a the address of an int
     * @param b the address of an int
     * @return -1, 0 or 1 as {@code *a} is less than, equal to or greater
     *     than {@code *b}
     */
    public static native int compIntInc(Pointer a, Pointer b);

    /**
     * The negation of {@link #compare4inc}.
     *
     * @param a a NUL-terminated byte string
     * @param b a NUL-terminated byte string
     * @return the negation of {@code strcmp(a, b)}'s sign
     */
    public static native int compare4dec(Pointer a, Pointer b);

    /**
     * {@code strcmp} of two NUL-terminated byte strings.
     *
     * @param a a NUL-terminated byte string
     * @param b a NUL-terminated byte string
     * @return less than, equal to or greater than 0 as {@code a} sorts
     *     before, with or after {@code b}
     */
    public static native int compare4inc(Pointer a, Pointer b);

    /**
     * Reads a count, capped at {@code max}, and that many ints.
     *
     * @param values room for {@code max} ints
     * @param max the most ints to read
     * @return the count read
     */
    public static native int getArrayOfInts(int[] values, int max);

    /**
     * Reads one character.
     *
     * @param prompt the prompt, or {@code null}
     * @return the byte read, -1 at end of input
     */
    public static native byte getChar(Pointer prompt);

    /**
     * Reads an operator and two fractions into the first element of each
     * array.
     *
     * @param op at least one byte
     * @param num1 at least one int
     * @param den1 at least one int
     * @param num2 at least one int
     * @param den2 at least one int
     * @return 1, or 0 for 'q', 'Q' or end of input
     */
    public static native int getExpressionV1(byte[] op, int[] num1, int[] den1, int[] num2,
                                             int[] den2);

    /**
     * Reads an operator and two fractions.
     *
     * @return the record, by value
     */
    public static native Expression.ByValue getExpressionV2();

    /**
     * Reads a floating-point number.
     *
     * @param prompt the prompt, or {@code null}
     * @return the number, 0 when nothing converts
     */
    public static native float getFloat(Pointer prompt);

    /**
     * Reads an integer.
     *
     * @param prompt the prompt, or {@code null}
     * @return the number, 0 when nothing converts
     */
    public static native int getInt(Pointer prompt);

    /**
     * Reads one word and a NUL into {@code buffer}.
     *
     * @param prompt the prompt, or {@code null}
     * @param buffer at least {@link Plorn#WORD_CAPACITY} bytes
     */
    public static native void getStringV1(Pointer prompt, byte[] buffer);

    /**
     * Reads a line, at most {@code size - 1} bytes of it and a NUL, into
     * {@code buffer}.
     *
     * @param prompt the prompt, or {@code null}
     * @param buffer at least {@code size} bytes
     * @param size the size of the buffer
     */
    public static native void getStringV2(Pointer prompt, byte[] buffer, int size);

    /**
     * Sorts {@code count} ints in place, descending.
     *
     * @param values at least {@code count} ints
     * @param count the number of ints
     */
    public static native void sortIntArrayDec(int[] values, int count);

    /**
     * Sorts {@code count} ints in place, ascending.
     *
     * @param values at least {@code count} ints
     * @param count the number of ints
     */
    public static native void sortIntArrayInc(int[] values, int count);

    /**
     * Sorts a table of rows in place, descending, and prints its line.
     *
     * @param table {@code count} rows of {@code width} bytes, each holding
     *     a NUL-terminated string
     * @param count the number of rows
     * @param width the width of a row
     */
    public static native void sortStringArrayDec(byte[] table, int count, int width);

    /**
     * Sorts a table of rows in place, ascending, and prints its line.
     *
     * @param table {@code count} rows of {@code width} bytes, each holding
     *     a NUL-terminated string
     * @param count the number of rows
     * @param width the width of a row
     */
    public static native void sortStringArrayInc(byte[] table, int count, int width);
}
