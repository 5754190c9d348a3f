'use strict';
// libplorn for Node.js, over koffi. `raw` holds every export with
// the C signatures of plorn.h (see there for what each one reads and
// discards): the C contract, unchecked. The functions exported beside it
// take and return plain JS values and check every argument before the
// library is called: a value of the wrong type throws a TypeError, an
// integer outside the range of a C int or a size larger than its array a
// RangeError; so does an array of rows with holes (['b', , 'a']), which has
// no string to hand C where a hole is. A buffer of a size asked for that
// cannot be allocated throws Node's own RangeError ('Array buffer
// allocation failed'). Empty arrays and tables are handed to C as a spare
// one-element array of this module's, never as a null pointer.
//
// The library is found through PLORN_LIBRARY (a full path) when it is set,
// else by the platform's standard name: libplorn.so.1 or libplorn.so on
// Linux, libplorn.dll on Windows, searched the way the system loader does.

const koffi = require('koffi');
const bufferLimits = require('buffer').constants;

// The size getStringV1's buffer must have, in bytes (PLORN_WORD_CAPACITY).
const WORD_CAPACITY = 256;
// The range of a C int.
const INT_MIN = -2147483648;
const INT_MAX = 2147483647;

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

// Every export, in the order of the module's export list, with the
// header's prototypes. Output parameters must be given a Buffer or a typed
// array: koffi copies a JS string into a temporary, so the library's writes
// into it would be lost without any error.
const SIGNATURES = Object.freeze([
  'int compIntDec(const void *a, const void *b)',
  'int compIntInc(const void *a, const void *b)',
  'int compare4dec(const void *a, const void *b)',
  'int compare4inc(const void *a, const void *b)',
  'int getArrayOfInts(int *values, int max)',
  'char getChar(const char *prompt)',
  'int getExpressionV1(char *op, int *num1, int *den1, int *num2, int *den2)',
  'Expression getExpressionV2(void)',
  'float getFloat(const char *prompt)',
  'int getInt(const char *prompt)',
  'void getStringV1(const char *prompt, char *buffer)',
  'void getStringV2(const char *prompt, char *buffer, int size)',
  'void sortIntArrayDec(int *values, int count)',
  'void sortIntArrayInc(int *values, int count)',
  'void sortStringArrayDec(char *table, int count, int width)',
  'void sortStringArrayInc(char *table, int count, int width)',
]);

const raw = {};
for (const signature of SIGNATURES) {
  const name = /(\w+)\(/.exec(signature)[1];
  raw[name] = library.func(signature);
}
Object.freeze(raw);

// The string comparators again, declared for JS strings: koffi passes each
// as a NUL-terminated UTF-8 copy, with no Buffer made per call.
const compareStrings = {
  inc: library.func('int compare4inc(const char *a, const char *b)'),
  dec: library.func('int compare4dec(const char *a, const char *b)'),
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

// ---- Checking arguments ---------------------------------------------------
// The errors carry the codes of Node's own argument checks.

function typeError(message) {
  const error = new TypeError(message);
  error.code = 'ERR_INVALID_ARG_TYPE';
  return error;
}

function rangeError(message) {
  const error = new RangeError(message);
  error.code = 'ERR_OUT_OF_RANGE';
  return error;
}

function describe(value) {
  if (value === null) return 'null';
  return typeof value === 'string' ? `'${value}'` : typeof value;
}

/** value as a C int, within [low, high]. */
function cInt(value, what, low = INT_MIN, high = INT_MAX) {
  if (typeof value !== 'number') {
    throw typeError(`${what} must be a number, not ${describe(value)}`);
  }
  if (!Number.isInteger(value) || value < low || value > high) {
    throw rangeError(`${what} must be an integer from ${low} to ${high}, not ${value}`);
  }
  return value;
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

function checkString(text, what) {
  if (typeof text !== 'string') {
    throw typeError(`${what} must be a string, not ${describe(text)}`);
  }
  if (text.includes('\0')) {
    const error = new TypeError(`${what} must be a string without null bytes`);
    error.code = 'ERR_INVALID_ARG_VALUE';
    throw error;
  }
  // A lone surrogate has no UTF-8 form: it would reach C as U+FFFD.
  if (LONE_SURROGATE.test(text)) {
    const error = new TypeError(`${what} must be a well-formed string (it holds a lone surrogate)`);
    error.code = 'ERR_INVALID_ARG_VALUE';
    throw error;
  }
  return text;
}

// A prompt: a string without a NUL, or null or undefined for none.
function checkPrompt(prompt) {
  return prompt == null ? null : checkString(prompt, 'prompt');
}

function checkInts(values, what) {
  if (!(values instanceof Int32Array)) {
    throw typeError(`${what} must be an Int32Array, not ${describe(values)}`);
  }
  return values;
}

// koffi hands C a null pointer for an empty typed array: these stand in for
// one, so that the library is never handed null, whatever it does with it.
const spareInts = new Int32Array(1);
const spareBytes = Buffer.alloc(1);

function nonEmpty(array, spare) {
  return array.length > 0 ? array : spare;
}

// Text crosses the boundary as UTF-8 bytes.
function fromCString(buffer) {
  const end = buffer.indexOf(0);
  return buffer.toString('utf8', 0, end < 0 ? buffer.length : end);
}

// A char result as a one-character string; -1 (end of input) as null.
function fromChar(code) {
  return code === -1 ? null : String.fromCharCode(code & 0xff);
}

// ---- Reading --------------------------------------------------------------

/** Prints prompt and reads an int; 0 when nothing converts. */
function getInt(prompt = null) {
  return raw.getInt(checkPrompt(prompt));
}

/** Prints prompt and reads a float; 0 when nothing converts. */
function getFloat(prompt = null) {
  return raw.getFloat(checkPrompt(prompt));
}

/** Reads one character as a one-character string; null at end of input. */
function getChar(prompt = null) {
  return fromChar(raw.getChar(checkPrompt(prompt)));
}

/** Reads one word (at most WORD_CAPACITY - 1 bytes); '' at end of input. */
function getStringV1(prompt = null) {
  const checked = checkPrompt(prompt);
  const buffer = Buffer.alloc(WORD_CAPACITY);
  raw.getStringV1(checked, buffer);
  return fromCString(buffer);
}

/**
 * Reads the rest of a line, keeping at most size - 1 bytes of it. The
 * buffer of size bytes is allocated first: one that cannot be throws
 * Node's RangeError.
 */
function getStringV2(prompt, size) {
  const checked = checkPrompt(prompt);
  cInt(size, 'size', 0);
  const buffer = Buffer.alloc(Math.max(size, 1));
  raw.getStringV2(checked, buffer, size);
  return fromCString(buffer);
}

/**
 * Reads a count (capped at max, default values.length) and that many ints
 * into the Int32Array values; returns the count (zero or less: none read).
 * The caller allocates values: new Int32Array(n) throws Node's RangeError
 * when n ints cannot be had.
 */
function getArrayOfInts(values, max = values?.length) {
  checkInts(values, 'values');
  cInt(max, 'max', 0, Math.min(values.length, INT_MAX));
  return raw.getArrayOfInts(nonEmpty(values, spareInts), max);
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
  if (start === null || typeof start !== 'object') {
    throw typeError(`start must be an object, not ${describe(start)}`);
  }
  const op = Buffer.alloc(1);
  const parts = ['num1', 'den1', 'num2', 'den2'].map(
    (name) => Int32Array.of(start[name] === undefined ? 0 : cInt(start[name], `start.${name}`)));
  const result = raw.getExpressionV1(op, ...parts);
  return { result, ...toExpression(op.readInt8(0), ...parts.map((part) => part[0])) };
}

/** Reads an operator and two fractions as { op, num1, den1, num2, den2 }. */
function getExpressionV2() {
  const e = raw.getExpressionV2();
  return toExpression(e.op, e.num1, e.den1, e.num2, e.den2);
}

// ---- Comparing ------------------------------------------------------------
// The int comparators take the addresses of two C ints: one pair, made
// once (a module's state belongs to one thread in Node), so that a
// comparison makes no typed array.

const pair = new Int32Array(2);
const second = pair.subarray(1);

function compareInts(compare, a, b) {
  if (typeof a !== 'number' || (a | 0) !== a) cInt(a, 'a');
  if (typeof b !== 'number' || (b | 0) !== b) cInt(b, 'b');
  pair[0] = a;
  pair[1] = b;
  return compare(pair, second);
}

/** -1, 0 or 1 as a is less than, equal to or greater than b (C ints). */
function compIntInc(a, b) {
  return compareInts(raw.compIntInc, a, b);
}

/** The negation of compIntInc. */
function compIntDec(a, b) {
  return compareInts(raw.compIntDec, a, b);
}

/** strcmp on the UTF-8 bytes of a and b (negative, 0 or positive). */
function compare4inc(a, b) {
  return compareStrings.inc(checkString(a, 'a'), checkString(b, 'b'));
}

/** The negation of compare4inc. */
function compare4dec(a, b) {
  return compareStrings.dec(checkString(a, 'a'), checkString(b, 'b'));
}

// ---- Sorting --------------------------------------------------------------

function sortInts(sort, values, count) {
  checkInts(values, 'values');
  cInt(count, 'count', 0, Math.min(values.length, INT_MAX));
  sort(nonEmpty(values, spareInts), count);
}

/** Sorts the first count ints of an Int32Array in place, ascending. */
function sortIntArrayInc(values, count = values?.length) {
  sortInts(raw.sortIntArrayInc, values, count);
}

/** Sorts the first count ints of an Int32Array in place, descending. */
function sortIntArrayDec(values, count = values?.length) {
  sortInts(raw.sortIntArrayDec, values, count);
}

// The string sorts work on a table of rows of `width` bytes, each holding a
// NUL-terminated string: a Buffer (or Uint8Array) sorted in place, or an
// array of strings, packed into such a table, sorted, and written back.
function sortRows(sort, rows, width) {
  cInt(width, 'width', 1);
  if (rows instanceof Uint8Array) {
    if (rows.length % width !== 0) {
      throw rangeError(`the table's ${rows.length} bytes are not whole rows of ${width}`);
    }
    const count = rows.length / width;
    cInt(count, 'the number of rows');
    for (let at = 0; at < rows.length; at += width) {
      if (rows.subarray(at, at + width).indexOf(0) < 0) {
        const error = new TypeError(`row ${at / width} of the table has no NUL`);
        error.code = 'ERR_INVALID_ARG_VALUE';
        throw error;
      }
    }
    sort(nonEmpty(rows, spareBytes), count, width);
    return rows;
  }
  if (!Array.isArray(rows)) {
    throw typeError(`rows must be an array of strings or a Buffer, not ${describe(rows)}`);
  }
  cInt(rows.length, 'the number of rows');
  // Every index is checked, holes among them (forEach would skip them).
  for (let i = 0; i < rows.length; i++) {
    if (!(i in rows)) {
      const error = new TypeError(`rows[${i}] is a hole in the array, not a string`);
      error.code = 'ERR_INVALID_ARG_VALUE';
      throw error;
    }
    checkString(rows[i], `rows[${i}]`);
  }
  if (rows.length * width > bufferLimits.MAX_LENGTH) {
    throw rangeError(`a table of ${rows.length} rows of ${width} bytes is larger than a Buffer holds`);
  }
  const table = Buffer.alloc(Math.max(rows.length * width, 1));
  rows.forEach((row, i) => {
    const bytes = Buffer.from(row, 'utf8');
    if (bytes.length >= width) {
      throw rangeError(`rows[${i}] ("${row}") does not fit a row of ${width} bytes`);
    }
    bytes.copy(table, i * width);
  });
  sort(table, rows.length, width);
  for (let i = 0; i < rows.length; i++) {
    rows[i] = fromCString(table.subarray(i * width, (i + 1) * width));
  }
  return rows;
}

/** Sorts a table in place, ascending; the library prints its completion
 * line. */
function sortStringArrayInc(rows, width) {
  return sortRows(raw.sortStringArrayInc, rows, width);
}

/** As sortStringArrayInc, descending. */
function sortStringArrayDec(rows, width) {
  return sortRows(raw.sortStringArrayDec, rows, width);
}

module.exports = {
  WORD_CAPACITY,
  INT_MIN,
  INT_MAX,
  Expression,
  SIGNATURES,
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
