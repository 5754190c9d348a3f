/**
 * libplorn for Java: console input and sorting helpers of a C library,
 * through JNA.
 *
 * <p>{@link org.libplorn.Plorn} takes and returns Java values and checks
 * every argument before the library is called; {@link org.libplorn.Raw} is
 * the C contract itself, unchecked; {@link org.libplorn.Expression} is the
 * record that the expression readers fill in. What each function prints,
 * reads, discards and leaves pending is what the C header {@code plorn.h}
 * says of the C function of the same name.
 */
package org.libplorn;
