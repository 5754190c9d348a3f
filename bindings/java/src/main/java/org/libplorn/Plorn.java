package org.libplorn;

import com.sun.jna.Memory;
import com.sun.jna.Native;
import com.sun.jna.Platform;
import com.sun.jna.Pointer;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * The functions of libplorn over Java values, each checked before the
 * library is called.
 *
 * <p>Each method calls the C function of the same name and does what the C
 * header says of it: what it prints, reads, discards and leaves pending.
 * Prompts are written as their UTF-8 bytes; a {@code null} prompt prints
 * nothing. Text read is decoded as UTF-8.
 *
 * <p>Misuse never reaches the library. Every method throws
 * {@link NullPointerException} when an array, a string to compare, a row or
 * a record it needs is {@code null}, and {@link IllegalArgumentException}
 * when a size or count is negative or larger than the array it describes, a
 * table is not whole rows, a row holds no NUL, a row's text does not fit
 * its width, or a prompt or string holds a NUL character or a lone
 * surrogate (a {@code char} that has no UTF-8 form, which would reach C as
 * {@code ?}). An array the library fills that the method allocates itself
 * ({@link #getArrayOfInts(int)}, {@link #getStringV2(String, int)}) is a
 * Java array of the size asked for, zeroed and copied across by JNA: one
 * the heap cannot hold throws {@link OutOfMemoryError} before anything is
 * read.
 *
 * <p>The library prints through C's standard output, which it never
 * flushes, and Java prints through {@code System.out}, which has a buffer
 * of its own. Call {@link #flush()} before printing through
 * {@code System.out}, and flush {@code System.out} before calling a reading
 * function, so that the two keep their order when standard output is not a
 * terminal. Nothing else needs flushing: C's buffer is written out when the
 * program ends.
 *
 * <p>The methods may be called from any thread. None allocates on the
 * paths that a program repeats: the comparators, the integer sorts and the
 * number readers with the same prompt reuse memory of the calling thread.
 */
public final class Plorn {
    private Plorn() {
    }

    /** The size getStringV1's buffer must have, in bytes: a word is stored
     * as at most {@code WORD_CAPACITY - 1} bytes and a NUL. */
    public static final int WORD_CAPACITY = 256;

    // ---- Memory of the calling thread, reused from call to call ----------

    private static final class Scratch {
        final Memory ints = new Memory(8);
        final Pointer secondInt = ints.share(4);
        final byte[] word = new byte[WORD_CAPACITY];
        final byte[] op = new byte[1];
        final int[] num1 = new int[1];
        final int[] den1 = new int[1];
        final int[] num2 = new int[1];
        final int[] den2 = new int[1];
        Memory text = new Memory(64);
        String promptText;
        Pointer promptMemory;

        /** The prompt as C reads it, made again only when it changes. */
        Pointer prompt(String prompt) {
            if (prompt == null) {
                return null;
            }
            if (prompt != promptText && !prompt.equals(promptText)) {
                promptMemory = Plorn.prompt(prompt);
                promptText = prompt;
            }
            return promptMemory;
        }

        /** Two NUL-terminated strings side by side in {@link #text}. */
        Pointer strings(byte[] a, int aLength, byte[] b, int bLength) {
            long size = (long) aLength + bLength + 2;
            if (text.size() < size) {
                text = new Memory(Math.max(size, 2 * text.size()));
            }
            text.write(0, a, 0, aLength);
            text.setByte(aLength, (byte) 0);
            text.write(aLength + 1, b, 0, bLength);
            text.setByte(aLength + 1 + bLength, (byte) 0);
            return text;
        }
    }

    private static final ThreadLocal<Scratch> SCRATCH = ThreadLocal.withInitial(Scratch::new);

    // ---- Checks -------------------------------------------------------------

    private static <T> T need(T value, String name) {
        if (value == null) {
            throw new NullPointerException(name + " is null");
        }
        return value;
    }

    private static void needSize(int size, int length, String sizeName, String arrayName) {
        if (size < 0) {
            throw new IllegalArgumentException(sizeName + " is negative: " + size);
        }
        if (size > length) {
            throw new IllegalArgumentException(
                sizeName + " is " + size + " but " + arrayName + " holds " + length);
        }
    }

    /** Text C can take as given: no NUL, and UTF-8 for every char. */
    private static void needNoNul(String text, String name) {
        if (text.indexOf('\0') >= 0) {
            throw new IllegalArgumentException(name + " holds a NUL character");
        }
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < text.length()
                && Character.isLowSurrogate(text.charAt(i + 1))) {
                i++;
            } else if (Character.isSurrogate(c)) {
                throw new IllegalArgumentException(
                    name + " holds a lone surrogate at " + i + ", which has no UTF-8 form");
            }
        }
    }

    /** The length of the NUL-terminated string in bytes[from, to). */
    private static int lengthBeforeNul(byte[] bytes, int from, int to, String what) {
        for (int i = from; i < to; i++) {
            if (bytes[i] == 0) {
                return i - from;
            }
        }
        throw new IllegalArgumentException(what + " holds no NUL");
    }

    private static String decode(byte[] bytes, int from, int to) {
        int end = from;
        while (end < to && bytes[end] != 0) {
            end++;
        }
        return new String(bytes, from, end - from, StandardCharsets.UTF_8);
    }

    /**
     * A prompt for the functions of {@link Raw}: the UTF-8 bytes of
     * {@code text} and a NUL, in memory of their own that lives as long as
     * the pointer is reachable.
     *
     * @param text the prompt
     * @return the prompt as C reads it
     * @throws NullPointerException if {@code text} is null
     * @throws IllegalArgumentException if {@code text} holds a NUL
     */
    public static Pointer prompt(String text) {
        need(text, "prompt");
        needNoNul(text, "prompt");
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        Memory memory = new Memory(bytes.length + 1);
        memory.write(0, bytes, 0, bytes.length);
        memory.setByte(bytes.length, (byte) 0);
        return memory;
    }

    // ---- Reading ------------------------------------------------------------

    /**
     * Prints {@code prompt} and reads an integer (getInt).
     *
     * @param prompt the prompt, or {@code null} for none
     * @return the number, or 0 when nothing converts
     * @throws IllegalArgumentException if the prompt holds a NUL
     */
    public static int getInt(String prompt) {
        return Raw.getInt(SCRATCH.get().prompt(prompt));
    }

    /**
     * Prints {@code prompt} and reads a floating-point number (getFloat).
     *
     * @param prompt the prompt, or {@code null} for none
     * @return the number, or 0 when nothing converts
     * @throws IllegalArgumentException if the prompt holds a NUL
     */
    public static float getFloat(String prompt) {
        return Raw.getFloat(SCRATCH.get().prompt(prompt));
    }

    /**
     * Prints {@code prompt} and reads one character (getChar).
     *
     * @param prompt the prompt, or {@code null} for none
     * @return the byte read as a character from 0 to 255, or {@code null}
     *     at end of input (the byte 0xFF gives {@code null} too)
     * @throws IllegalArgumentException if the prompt holds a NUL
     */
    public static Character getChar(String prompt) {
        byte code = Raw.getChar(SCRATCH.get().prompt(prompt));
        return code == -1 ? null : (char) (code & 0xff);
    }

    /**
     * Prints {@code prompt} and reads one word (getStringV1).
     *
     * @param prompt the prompt, or {@code null} for none
     * @return the word, at most {@code WORD_CAPACITY - 1} bytes of it; ""
     *     at end of input
     * @throws IllegalArgumentException if the prompt holds a NUL
     */
    public static String getStringV1(String prompt) {
        Scratch scratch = SCRATCH.get();
        byte[] buffer = scratch.word;
        buffer[0] = 0;
        Raw.getStringV1(scratch.prompt(prompt), buffer);
        return decode(buffer, 0, buffer.length);
    }

    /**
     * Prints {@code prompt} and reads one word into {@code buffer}
     * (getStringV1).
     *
     * @param prompt the prompt, or {@code null} for none
     * @param buffer at least {@link #WORD_CAPACITY} bytes; receives the
     *     word and a NUL, and is left as it was at end of input
     * @throws NullPointerException if {@code buffer} is null
     * @throws IllegalArgumentException if {@code buffer} is shorter than
     *     {@link #WORD_CAPACITY}, or the prompt holds a NUL
     */
    public static void getStringV1(String prompt, byte[] buffer) {
        need(buffer, "buffer");
        if (buffer.length < WORD_CAPACITY) {
            throw new IllegalArgumentException(
                "buffer holds " + buffer.length + " bytes, needs " + WORD_CAPACITY);
        }
        Raw.getStringV1(SCRATCH.get().prompt(prompt), buffer);
    }

    /**
     * Prints {@code prompt} and reads the rest of a line (getStringV2).
     *
     * @param prompt the prompt, or {@code null} for none
     * @param size the size of the C buffer: at most {@code size - 1} bytes
     *     of the line are kept; with 0 none is
     * @return the part of the line kept
     * @throws IllegalArgumentException if {@code size} is negative, or the
     *     prompt holds a NUL
     * @throws OutOfMemoryError if the heap cannot hold a buffer of
     *     {@code size} bytes
     */
    public static String getStringV2(String prompt, int size) {
        needSize(size, Integer.MAX_VALUE, "size", "an array");
        byte[] buffer = new byte[Math.max(size, 1)];
        getStringV2(prompt, buffer, size);
        return decode(buffer, 0, buffer.length);
    }

    /**
     * Prints {@code prompt} and reads the rest of a line into
     * {@code buffer}, at most {@code size - 1} bytes of it and a NUL
     * (getStringV2).
     *
     * @param prompt the prompt, or {@code null} for none
     * @param buffer at least {@code size} bytes
     * @param size the number of bytes of {@code buffer} the library may
     *     write; with 0 it writes none
     * @throws NullPointerException if {@code buffer} is null
     * @throws IllegalArgumentException if {@code size} is negative or
     *     larger than {@code buffer}, or the prompt holds a NUL
     */
    public static void getStringV2(String prompt, byte[] buffer, int size) {
        need(buffer, "buffer");
        needSize(size, buffer.length, "size", "buffer");
        Raw.getStringV2(SCRATCH.get().prompt(prompt), buffer, size);
    }

    /**
     * Asks for a count, capped at {@code max}, and that many ints
     * (getArrayOfInts).
     *
     * @param max the most ints to read
     * @return the ints read: none when the count read is zero or less
     * @throws IllegalArgumentException if {@code max} is negative
     * @throws OutOfMemoryError if the heap cannot hold {@code max} ints
     *     ({@code getArrayOfInts(Integer.MAX_VALUE)} asks for 8 GiB)
     */
    public static int[] getArrayOfInts(int max) {
        needSize(max, Integer.MAX_VALUE, "max", "an array");
        int[] values = new int[max];
        int count = Raw.getArrayOfInts(values, max);
        return count == max ? values : Arrays.copyOf(values, Math.max(count, 0));
    }

    /**
     * Asks for a count, capped at {@code max}, and that many ints, stored
     * from {@code values[0]} on (getArrayOfInts).
     *
     * @param values at least {@code max} ints
     * @param max the most ints to read
     * @return the count read: zero or less (as read) when no int was asked
     *     for
     * @throws NullPointerException if {@code values} is null
     * @throws IllegalArgumentException if {@code max} is negative or larger
     *     than {@code values}
     */
    public static int getArrayOfInts(int[] values, int max) {
        need(values, "values");
        needSize(max, values.length, "max", "values");
        return Raw.getArrayOfInts(values, max);
    }

    /**
     * Reads an operator and two fractions into {@code e}
     * (getExpressionV1). The fields that the input does not reach keep
     * their values.
     *
     * @param e the record to fill in
     * @return 1 when an expression was read, 0 for 'q', 'Q' or end of input
     * @throws NullPointerException if {@code e} is null
     */
    public static int getExpressionV1(Expression e) {
        need(e, "expression");
        Scratch s = SCRATCH.get();
        s.op[0] = e.op;
        s.num1[0] = e.num1;
        s.den1[0] = e.den1;
        s.num2[0] = e.num2;
        s.den2[0] = e.den2;
        int result = Raw.getExpressionV1(s.op, s.num1, s.den1, s.num2, s.den2);
        e.op = s.op[0];
        e.num1 = s.num1[0];
        e.den1 = s.den1[0];
        e.num2 = s.num2[0];
        e.den2 = s.den2[0];
        return result;
    }

    /**
     * Reads an operator and two fractions (getExpressionV2).
     *
     * @return the record; after 'q', 'Q' and in the fields the input did
     *     not reach, the integers are 0
     */
    public static Expression getExpressionV2() {
        return Raw.getExpressionV2();
    }

    // ---- Comparing ----------------------------------------------------------

    /**
     * Compares two ints, ascending (compIntInc).
     *
     * @param a an int
     * @param b an int
     * @return -1, 0 or 1 as {@code a} is less than, equal to or greater
     *     than {@code b}
     */
    public static int compIntInc(int a, int b) {
        Scratch s = SCRATCH.get();
        s.ints.setInt(0, a);
        s.ints.setInt(4, b);
        return Raw.compIntInc(s.ints, s.secondInt);
    }

    /**
     * Compares two ints, descending (compIntDec).
     *
     * @param a an int
     * @param b an int
     * @return the negation of {@link #compIntInc(int, int)}
     */
    public static int compIntDec(int a, int b) {
        Scratch s = SCRATCH.get();
        s.ints.setInt(0, a);
        s.ints.setInt(4, b);
        return Raw.compIntDec(s.ints, s.secondInt);
    }

    private static byte[] utf8(String text, String name) {
        need(text, name);
        needNoNul(text, name);
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /**
     * Compares the UTF-8 bytes of two strings as {@code strcmp} does
     * (compare4inc).
     *
     * @param a a string
     * @param b a string
     * @return less than, equal to or greater than 0 as {@code a} sorts
     *     before, with or after {@code b}
     * @throws NullPointerException if {@code a} or {@code b} is null
     * @throws IllegalArgumentException if {@code a} or {@code b} holds a
     *     NUL
     */
    public static int compare4inc(String a, String b) {
        byte[] x = utf8(a, "a");
        byte[] y = utf8(b, "b");
        Scratch s = SCRATCH.get();
        Pointer text = s.strings(x, x.length, y, y.length);
        return Raw.compare4inc(text, text.share(x.length + 1));
    }

    /**
     * The negation of {@link #compare4inc(String, String)} (compare4dec).
     *
     * @param a a string
     * @param b a string
     * @return the negation of compare4inc's result
     * @throws NullPointerException if {@code a} or {@code b} is null
     * @throws IllegalArgumentException if {@code a} or {@code b} holds a
     *     NUL
     */
    public static int compare4dec(String a, String b) {
        byte[] x = utf8(a, "a");
        byte[] y = utf8(b, "b");
        Scratch s = SCRATCH.get();
        Pointer text = s.strings(x, x.length, y, y.length);
        return Raw.compare4dec(text, text.share(x.length + 1));
    }

    /**
     * Compares two NUL-terminated byte strings as {@code strcmp} does
     * (compare4inc).
     *
     * @param a bytes holding a NUL; what follows the first NUL is ignored
     * @param b bytes holding a NUL
     * @return less than, equal to or greater than 0 as {@code a} sorts
     *     before, with or after {@code b}
     * @throws NullPointerException if {@code a} or {@code b} is null
     * @throws IllegalArgumentException if {@code a} or {@code b} holds no
     *     NUL
     */
    public static int compare4inc(byte[] a, byte[] b) {
        int x = lengthBeforeNul(need(a, "a"), 0, a.length, "a");
        int y = lengthBeforeNul(need(b, "b"), 0, b.length, "b");
        Pointer text = SCRATCH.get().strings(a, x, b, y);
        return Raw.compare4inc(text, text.share(x + 1));
    }

    /**
     * The negation of {@link #compare4inc(byte[], byte[])} (compare4dec).
     *
     * @param a bytes holding a NUL
     * @param b bytes holding a NUL
     * @return the negation of compare4inc's result
     * @throws NullPointerException if {@code a} or {@code b} is null
     * @throws IllegalArgumentException if {@code a} or {@code b} holds no
     *     NUL
     */
    public static int compare4dec(byte[] a, byte[] b) {
        int x = lengthBeforeNul(need(a, "a"), 0, a.length, "a");
        int y = lengthBeforeNul(need(b, "b"), 0, b.length, "b");
        Pointer text = SCRATCH.get().strings(a, x, b, y);
        return Raw.compare4dec(text, text.share(x + 1));
    }

    // ---- Sorting ------------------------------------------------------------

    /**
     * Sorts {@code values} in place, ascending (sortIntArrayInc).
     *
     * @param values the ints to sort
     * @throws NullPointerException if {@code values} is null
     */
    public static void sortIntArrayInc(int[] values) {
        Raw.sortIntArrayInc(need(values, "values"), values.length);
    }

    /**
     * Sorts {@code values} in place, descending (sortIntArrayDec).
     *
     * @param values the ints to sort
     * @throws NullPointerException if {@code values} is null
     */
    public static void sortIntArrayDec(int[] values) {
        Raw.sortIntArrayDec(need(values, "values"), values.length);
    }

    /**
     * Sorts the first {@code count} ints of {@code values} in place,
     * ascending (sortIntArrayInc).
     *
     * @param values at least {@code count} ints
     * @param count how many to sort
     * @throws NullPointerException if {@code values} is null
     * @throws IllegalArgumentException if {@code count} is negative or
     *     larger than {@code values}
     */
    public static void sortIntArrayInc(int[] values, int count) {
        need(values, "values");
        needSize(count, values.length, "count", "values");
        Raw.sortIntArrayInc(values, count);
    }

    /**
     * Sorts the first {@code count} ints of {@code values} in place,
     * descending (sortIntArrayDec).
     *
     * @param values at least {@code count} ints
     * @param count how many to sort
     * @throws NullPointerException if {@code values} is null
     * @throws IllegalArgumentException if {@code count} is negative or
     *     larger than {@code values}
     */
    public static void sortIntArrayDec(int[] values, int count) {
        need(values, "values");
        needSize(count, values.length, "count", "values");
        Raw.sortIntArrayDec(values, count);
    }

    private static void checkTable(byte[] table, int count, int width) {
        need(table, "table");
        if (count < 0 || width < 0) {
            throw new IllegalArgumentException(
                "count and width must not be negative: " + count + ", " + width);
        }
        if ((long) count * width > table.length) {
            throw new IllegalArgumentException(count + " rows of " + width
                + " bytes do not fit a table of " + table.length);
        }
        for (int row = 0; row < count; row++) {
            lengthBeforeNul(table, row * width, (row + 1) * width, "row " + row);
        }
    }

    /**
     * Sorts a table of {@code count} rows of {@code width} bytes in place,
     * ascending, then prints "incremental_sort completed" and a newline
     * (sortStringArrayInc).
     *
     * @param table at least {@code count * width} bytes
     * @param count the number of rows
     * @param width the width of a row
     * @throws NullPointerException if {@code table} is null
     * @throws IllegalArgumentException if {@code count} or {@code width} is
     *     negative, the rows do not fit the table, or a row holds no NUL
     */
    public static void sortStringArrayInc(byte[] table, int count, int width) {
        checkTable(table, count, width);
        Raw.sortStringArrayInc(table, count, width);
    }

    /**
     * Sorts a table of {@code count} rows of {@code width} bytes in place,
     * descending, then prints "decremental_sort completed " and a newline
     * (sortStringArrayDec).
     *
     * @param table at least {@code count * width} bytes
     * @param count the number of rows
     * @param width the width of a row
     * @throws NullPointerException if {@code table} is null
     * @throws IllegalArgumentException if {@code count} or {@code width} is
     *     negative, the rows do not fit the table, or a row holds no NUL
     */
    public static void sortStringArrayDec(byte[] table, int count, int width) {
        checkTable(table, count, width);
        Raw.sortStringArrayDec(table, count, width);
    }

    private static byte[] toTable(String[] rows, int width) {
        need(rows, "rows");
        if (width < 1) {
            throw new IllegalArgumentException("width must be at least 1: " + width);
        }
        if ((long) rows.length * width > Integer.MAX_VALUE - 8) {
            throw new IllegalArgumentException(
                rows.length + " rows of " + width + " bytes are too many for one table");
        }
        byte[] table = new byte[rows.length * width];
        for (int i = 0; i < rows.length; i++) {
            byte[] bytes = utf8(rows[i], "row " + i);
            if (bytes.length >= width) {
                throw new IllegalArgumentException(
                    "row " + i + " (" + bytes.length + " bytes) does not fit " + width
                    + " bytes with its NUL");
            }
            System.arraycopy(bytes, 0, table, i * width, bytes.length);
        }
        return table;
    }

    private static void fromTable(byte[] table, String[] rows, int width) {
        for (int i = 0; i < rows.length; i++) {
            rows[i] = decode(table, i * width, (i + 1) * width);
        }
    }

    /**
     * Sorts {@code rows} in place, ascending by their UTF-8 bytes, through a
     * table of rows of {@code width} bytes; the library prints its line
     * (sortStringArrayInc).
     *
     * @param rows the strings to sort, each shorter than {@code width}
     *     bytes in UTF-8
     * @param width the width of a row of the C table
     * @throws NullPointerException if {@code rows} or one of them is null
     * @throws IllegalArgumentException if {@code width} is less than 1, a
     *     row does not fit it with its NUL, or a row holds a NUL
     */
    public static void sortStringArrayInc(String[] rows, int width) {
        byte[] table = toTable(rows, width);
        Raw.sortStringArrayInc(table, rows.length, width);
        fromTable(table, rows, width);
    }

    /**
     * Sorts {@code rows} in place, descending by their UTF-8 bytes, through
     * a table of rows of {@code width} bytes; the library prints its line
     * (sortStringArrayDec).
     *
     * @param rows the strings to sort, each shorter than {@code width}
     *     bytes in UTF-8
     * @param width the width of a row of the C table
     * @throws NullPointerException if {@code rows} or one of them is null
     * @throws IllegalArgumentException if {@code width} is less than 1, a
     *     row does not fit it with its NUL, or a row holds a NUL
     */
    public static void sortStringArrayDec(String[] rows, int width) {
        byte[] table = toTable(rows, width);
        Raw.sortStringArrayDec(table, rows.length, width);
        fromTable(table, rows, width);
    }

    // ---- C's standard output ------------------------------------------------

    private static final class CRuntime {
        static {
            Native.register(CRuntime.class,
                            Platform.isWindows() ? "msvcrt" : Platform.C_LIBRARY_NAME);
        }

        static native int fflush(Pointer stream);
    }

    /**
     * Flushes C's standard output, where the library's prompts and lines
     * wait. Call it before printing through {@code System.out}.
     */
    public static void flush() {
        CRuntime.fflush(null);
    }
}
