// Types of libplorn for Node.js (plorn.js). What each function prints,
// reads, discards and leaves pending is said in include/plorn.h.

/** The size getStringV1's buffer must have, in bytes. */
export declare const WORD_CAPACITY: 256;
/** The smallest C int. */
export declare const INT_MIN: -2147483648;
/** The largest C int. */
export declare const INT_MAX: 2147483647;

/** The koffi type of the C record Expression. */
export declare const Expression: unknown;

/** The C prototypes, in the order of the export list. */
export declare const SIGNATURES: readonly string[];

/** An operator and two fractions, num1/den1 and num2/den2. */
export interface ExpressionValue {
  /** The operator character; null at end of input. */
  op: string | null;
  num1: number;
  den1: number;
  num2: number;
  den2: number;
}

/** What getExpressionV1 read, with its result. */
export interface ExpressionResult extends ExpressionValue {
  /** 1 for an expression read, 0 for 'q' or 'Q' or end of input. */
  result: 0 | 1;
}

/** Where getExpressionV1's integers start: each field not given is 0. */
export interface ExpressionStart {
  num1?: number;
  den1?: number;
  num2?: number;
  den2?: number;
}

/** The record getExpressionV2 returns, as koffi gives it. */
export interface RawExpression {
  /** The operator as a signed byte; -1 at end of input. */
  op: number;
  num1: number;
  den1: number;
  num2: number;
  den2: number;
}

/** Memory the library may read or write: a Buffer, a typed array, a DataView. */
export type Memory = ArrayBufferView;

/**
 * Every export with its C parameters, as koffi calls them: the C
 * contract itself, unchecked. Sizes and counts are trusted, as in C.
 */
export interface Raw {
  compIntDec(a: Memory, b: Memory): number;
  compIntInc(a: Memory, b: Memory): number;
  compare4dec(a: Memory, b: Memory): number;
  compare4inc(a: Memory, b: Memory): number;
  getArrayOfInts(values: Int32Array, max: number): number;
  getChar(prompt: string | null): number;
  getExpressionV1(op: Memory, num1: Int32Array, den1: Int32Array,
                  num2: Int32Array, den2: Int32Array): number;
  getExpressionV2(): RawExpression;
  getFloat(prompt: string | null): number;
  getInt(prompt: string | null): number;
  getStringV1(prompt: string | null, buffer: Memory): void;
  getStringV2(prompt: string | null, buffer: Memory, size: number): void;
  sortIntArrayDec(values: Int32Array, count: number): void;
  sortIntArrayInc(values: Int32Array, count: number): void;
  sortStringArrayDec(table: Memory, count: number, width: number): void;
  sortStringArrayInc(table: Memory, count: number, width: number): void;
}

export declare const raw: Readonly<Raw>;

/** Flushes C's standard output, where the library's prompts wait. */
export declare function flush(): void;

/** Prints prompt and reads an int; 0 when nothing converts. */
export declare function getInt(prompt?: string | null): number;
/** Prints prompt and reads a float; 0 when nothing converts. */
export declare function getFloat(prompt?: string | null): number;
/** Reads one character; null at end of input. */
export declare function getChar(prompt?: string | null): string | null;
/** Reads one word (at most WORD_CAPACITY - 1 bytes); '' at end of input. */
export declare function getStringV1(prompt?: string | null): string;
/** Reads the line, keeping at most size - 1 bytes of it (size 0 to INT_MAX). */
export declare function getStringV2(prompt: string | null | undefined, size: number): string;
/**
 * Reads a count, capped at max (0 to values.length, default
 * values.length), then that many ints into values; returns the count.
 */
export declare function getArrayOfInts(values: Int32Array, max?: number): number;
/** Reads an operator and two fractions into variables that start as start. */
export declare function getExpressionV1(start?: ExpressionStart): ExpressionResult;
/** Reads an operator and two fractions. */
export declare function getExpressionV2(): ExpressionValue;

/** -1, 0 or 1 as a is less than, equal to or greater than b (C ints). */
export declare function compIntInc(a: number, b: number): number;
/** The negation of compIntInc. */
export declare function compIntDec(a: number, b: number): number;
/** strcmp of the UTF-8 bytes of a and b: negative, 0 or positive. */
export declare function compare4inc(a: string, b: string): number;
/** The negation of compare4inc. */
export declare function compare4dec(a: string, b: string): number;

/** Sorts the first count ints (default all) in place, ascending. */
export declare function sortIntArrayInc(values: Int32Array, count?: number): void;
/** Sorts the first count ints (default all) in place, descending. */
export declare function sortIntArrayDec(values: Int32Array, count?: number): void;
/**
 * Sorts a table in place, ascending, and prints "incremental_sort
 * completed": an array of strings, each shorter than width bytes in
 * UTF-8, or a Buffer of whole rows of width bytes, each with a NUL.
 */
export declare function sortStringArrayInc<T extends string[] | Uint8Array>(rows: T, width: number): T;
/** As sortStringArrayInc, descending; prints "decremental_sort completed ". */
export declare function sortStringArrayDec<T extends string[] | Uint8Array>(rows: T, width: number): T;
