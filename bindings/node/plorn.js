'use strict';
// libplorn for Node.js, over koffi. The raw functions keep the C
// signatures of plorn.h (see there for what each one reads and discards);
// the functions exported beside them take and return plain JS values.
//
// The library is found through PLORN_LIBRARY (a full path) when it is set,
// else by the platform's standard name: libplorn.so.1 or libplorn.so on
// Linux, libplorn.dll on Windows, searched the way the system loader does.

const koffi = require('koffi');

// The size getStringV1's buffer must have, in bytes (PLORN_WORD_CAPACITY).
const WORD_CAPACITY = 256;

function candidateNames() {
  if (process.env.PLORN_LIBRARY) return [process.env.PLORN_LIBRARY];
  if (process.platform === 'win32') return ['libplorn.dll'];
  if (process.platform === 'darwin') return ['libplorn.1.dylib', 'libplorn.dylib'];
  return ['libplorn.so.1', 'libplorn.so'];
}

function loadLibrary() {
  const errors = [];
  for (const name of candidateNames()) {
    try {
      return koffi.load(name);
    } catch (error) {
      errors.push(`${name}: ${error.message}`);
    }
  }
  throw new Error(`libplorn not found (set PLORN_LIBRARY to its path)\n  ${errors.join('\n  ')}`);
}

const library = loadLibrary();

// The record getExpressionV2 returns, laid out as C lays it out: one signed
// byte, three bytes of padding, four ints.
const Expression = koffi.struct('Expression', {
  op: 'char',
  num1: 'int',
  den1: 'int',
  num2: 'int',
  den2: 'int',
});

// Output parameters are declared as plain pointers and must be given a
// Buffer or a typed array: koffi copies a JS string into a temporary, so the
// library's writes into it would be lost without any error.
const raw = {
  getInt: library.func('int getInt(const char *prompt)'),
  getFloat: library.func('float getFloat(const char *prompt)'),
  getChar: library.func('char getChar(const char *prompt)'),
  getStringV1: library.func('void getStringV1(const char *prompt, void *buffer)'),
  getStringV2: library.func('void getStringV2(const char *prompt, void *buffer, int size)'),
  getArrayOfInts: library.func('int getArrayOfInts(void *values, int max)'),
  getExpressionV1: library.func(
    'int getExpressionV1(void *op, void *num1, void *den1, void *num2, void *den2)'),
  getExpressionV2: library.func('Expression getExpressionV2(void)'),
  compIntInc: library.func('int compIntInc(const void *a, const void *b)'),
  compIntDec: library.func('int compIntDec(const void *a, const void *b)'),
  compare4inc: library.func('int compare4inc(const void *a, const void *b)'),
  compare4dec: library.func('int compare4dec(const void *a, const void *b)'),
  sortIntArrayInc: library.func('void sortIntArrayInc(void *values, int count)'),
  sortIntArrayDec: library.func('void sortIntArrayDec(void *values, int count)'),
  sortStringArrayInc: library.func('void sortStringArrayInc(void *table, int count, int width)'),
  sortStringArrayDec: library.func('void sortStringArrayDec(void *table, int count, int width)'),
};

// The C runtime the library prints through: the library never flushes its
// standard output, and Node writes to file descriptor 1 directly, so a host
// that mixes both calls flush() before each line of its own.
const cRuntime = koffi.load(process.platform === 'win32' ? 'msvcrt.dll' : null);
const fflush = cRuntime.func('int fflush(void *stream)');

/** Flushes C's standard output (fflush(NULL)). */
function flush() {
  fflush(null);
}

// Text crosses the boundary as UTF-8 bytes.
function cString(text) {
  return Buffer.from(`${text}\0`, 'utf8');
}

function fromCString(buffer) {
  const end = buffer.indexOf(0);
  return buffer.toString('utf8', 0, end < 0 ? buffer.length : end);
}

// A char result as a one-character string; -1 (end of input) as null.
function fromChar(code) {
  return code === -1 ? null : String.fromCharCode(code & 0xff);
}

function checkCount(values, count, what) {
  if (!(values instanceof Int32Array)) throw new TypeError(`${what}: values must be an Int32Array`);
  if (!Number.isInteger(count) || count > values.length) {
    throw new RangeError(`${what}: count ${count} exceeds the array's ${values.length}`);
  }
}

/** Prints prompt and reads an int; 0 when nothing converts. */
function getInt(prompt = null) {
  return raw.getInt(prompt);
}

/** Prints prompt and reads a float; 0 when nothing converts. */
function getFloat(prompt = null) {
  return raw.getFloat(prompt);
}

/** Reads one character as a one-character string; null at end of input. */
function getChar(prompt = null) {
  return fromChar(raw.getChar(prompt));
}

/** Reads one word (at most WORD_CAPACITY - 1 bytes); '' at end of input. */
function getStringV1(prompt = null) {
  const buffer = Buffer.alloc(WORD_CAPACITY);
  raw.getStringV1(prompt, buffer);
  return fromCString(buffer);
}

/** Reads the rest of a line, keeping at most size - 1 bytes of it. */
function getStringV2(prompt, size) {
  if (!Number.isInteger(size)) throw new TypeError('getStringV2: size must be an integer');
  const buffer = Buffer.alloc(Math.max(size, 1));
  raw.getStringV2(prompt, buffer, size);
  return fromCString(buffer);
}

/**
 * Reads a count (capped at max, default values.length) and that many ints
 * into the Int32Array values; returns the count (zero or less: none read).
 */
function getArrayOfInts(values, max = values.length) {
  checkCount(values, max, 'getArrayOfInts');
  return raw.getArrayOfInts(values, max);
}

function toExpression(op, num1, den1, num2, den2) {
  return { op: fromChar(op), num1, den1, num2, den2 };
}

/**
 * Reads an operator and two fractions. Returns { result, op, num1, den1,
 * num2, den2 }: result 1 for an expression, 0 for 'q'/'Q' or end of input
 * (op null). The integers the input did not reach keep the values of
 * `start` (default all 0).
 */
function getExpressionV1(start = {}) {
  const op = new Int8Array(1);
  const parts = [start.num1, start.den1, start.num2, start.den2].map(
    (value) => Int32Array.of(value || 0));
  const result = raw.getExpressionV1(op, ...parts);
  return { result, ...toExpression(op[0], ...parts.map((part) => part[0])) };
}

/** Reads an operator and two fractions as { op, num1, den1, num2, den2 }. */
function getExpressionV2() {
  const e = raw.getExpressionV2();
  return toExpression(e.op, e.num1, e.den1, e.num2, e.den2);
}

/** -1, 0 or 1 as a is less than, equal to or greater than b. */
function compIntInc(a, b) {
  return raw.compIntInc(Int32Array.of(a), Int32Array.of(b));
}

/** The negation of compIntInc. */
function compIntDec(a, b) {
  return raw.compIntDec(Int32Array.of(a), Int32Array.of(b));
}

/** strcmp on the UTF-8 bytes of a and b (negative, 0 or positive). */
function compare4inc(a, b) {
  return raw.compare4inc(cString(a), cString(b));
}

/** The negation of compare4inc. */
function compare4dec(a, b) {
  return raw.compare4dec(cString(a), cString(b));
}

/** Sorts the first count ints of an Int32Array in place, ascending. */
function sortIntArrayInc(values, count = values.length) {
  checkCount(values, count, 'sortIntArrayInc');
  raw.sortIntArrayInc(values, count);
}

/** Sorts the first count ints of an Int32Array in place, descending. */
function sortIntArrayDec(values, count = values.length) {
  checkCount(values, count, 'sortIntArrayDec');
  raw.sortIntArrayDec(values, count);
}

// The string sorts work on a table of rows of `width` bytes, each holding a
// NUL-terminated string. These wrappers build that table from an array of
// strings, sort it, and write the rows back into the array, in place.
function sortRows(sort, rows, width) {
  if (!Number.isInteger(width) || width < 1) throw new RangeError('width must be at least 1');
  const table = Buffer.alloc(rows.length * width);
  rows.forEach((row, i) => {
    const bytes = Buffer.from(row, 'utf8');
    if (bytes.length >= width) throw new RangeError(`"${row}" does not fit a row of ${width} bytes`);
    bytes.copy(table, i * width);
  });
  sort(table, rows.length, width);
  for (let i = 0; i < rows.length; i++) {
    rows[i] = fromCString(table.subarray(i * width, (i + 1) * width));
  }
  return rows;
}

/** Sorts an array of strings in place, ascending, through a table of rows
 * of width bytes; the library prints its completion line. */
function sortStringArrayInc(rows, width) {
  return sortRows(raw.sortStringArrayInc, rows, width);
}

/** As sortStringArrayInc, descending. */
function sortStringArrayDec(rows, width) {
  return sortRows(raw.sortStringArrayDec, rows, width);
}

module.exports = {
  WORD_CAPACITY,
  Expression,
  raw,
  flush,
  getInt,
  getFloat,
  getChar,
  getStringV1,
  getStringV2,
  getArrayOfInts,
  getExpressionV1,
  getExpressionV2,
  compIntInc,
  compIntDec,
  compare4inc,
  compare4dec,
  sortIntArrayInc,
  sortIntArrayDec,
  sortStringArrayInc,
  sortStringArrayDec,
};
