package plorn;

import com.sun.jna.Structure;

/**
 * What {@link Plorn#getExpressionV2()} returns: an operator character and two
 * fractions, laid out as the C record (one signed byte, padding, four ints).
 *
 * <p>A C function that returns this record by value must be declared to
 * return {@link Expression.ByValue}: a plain {@code Structure} return type
 * means a pointer to the record in JNA, and reading it would crash or give
 * garbage.
 */
@Structure.FieldOrder({"op", "num1", "den1", "num2", "den2"})
public class Expression extends Structure {
    /** The first character of the line: the operator, 'q' or 'Q' to stop, or
     * -1 at end of input. */
    public byte op;
    public int num1;
    public int den1;
    public int num2;
    public int den2;

    /** The record as a by-value return type. */
    public static class ByValue extends Expression implements Structure.ByValue {
    }

    /** The operator as a character; null at end of input. */
    public Character operator() {
        return Plorn.toChar(op);
    }
}
