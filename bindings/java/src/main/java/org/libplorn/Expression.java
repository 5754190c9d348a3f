package org.libplorn;

import com.sun.jna.Structure;

/**
 * An operator character and two fractions, laid out as the C record
 * {@code Expression} (one signed byte, padding, four ints): what
 * {@link Plorn#getExpressionV2()} returns and
 * {@link Plorn#getExpressionV1(Expression)} fills in.
 */
@Structure.FieldOrder({"op", "num1", "den1", "num2", "den2"})
public class Expression extends Structure {
    /** The first character of the line: the operator, 'q' or 'Q' to stop,
     * or -1 at end of input. A C {@code char}, so a {@code byte}. */
    public byte op;
    /** The numerator of the first fraction. */
    public int num1;
    /** The denominator of the first fraction. */
    public int den1;
    /** The numerator of the second fraction. */
    public int num2;
    /** The denominator of the second fraction. */
    public int den2;

    /** A record of zeros. */
    public Expression() {
    }

    /**
     * The record as a C function returns it by value. A plain
     * {@code Structure} result would be taken for a pointer to the record.
     */
    public static class ByValue extends Expression implements Structure.ByValue {
        /** A record of zeros. */
        public ByValue() {
        }
    }

    /**
     * The operator as a character.
     *
     * @return {@code op} as a character from 0 to 255, or {@code null} at
     *     end of input (-1)
     */
    public Character operator() {
        return op == -1 ? null : (char) (op & 0xff);
    }
}
