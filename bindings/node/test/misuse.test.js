'use strict';
// Misuse of the checked API: every case must throw the error the README
// names before the library is called. CI runs this against the library of
// the asan preset, so a check that let a case through would show as an
// overrun there, not only as a missing error. The cases run in one new
// process whose standard input holds what the library would read if it
// were called (a line longer than any buffer, a count larger than any
// array), and must print nothing: no prompt means no call.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runNode } = require('./helpers');

// [what, call, error class, code]
const CASES = `[
  ['getInt(42)', () => plorn.getInt(42), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getFloat({})', () => plorn.getFloat({}), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getChar(1)', () => plorn.getChar(1), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getStringV1(Buffer)', () => plorn.getStringV1(Buffer.from('w')), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['a NUL in a prompt', () => plorn.getInt('n\\0? '), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['getStringV2 size -(2**32) + 200', () => plorn.getStringV2('p> ', -(2 ** 32) + 200), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getStringV2 size -1', () => plorn.getStringV2('p> ', -1), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getStringV2 size 2**31', () => plorn.getStringV2('p> ', 2 ** 31), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getStringV2 size 1.5', () => plorn.getStringV2('p> ', 1.5), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getStringV2 size NaN', () => plorn.getStringV2('p> ', NaN), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getStringV2 size "8"', () => plorn.getStringV2('p> ', '8'), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getStringV2 no size', () => plorn.getStringV2('p> '), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getStringV2 prompt 7', () => plorn.getStringV2(7, 8), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getArrayOfInts max -(2**32) + 60', () => plorn.getArrayOfInts(new Int32Array(1), -(2 ** 32) + 60), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getArrayOfInts max above the array', () => plorn.getArrayOfInts(new Int32Array(2), 60), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getArrayOfInts max -1', () => plorn.getArrayOfInts(new Int32Array(2), -1), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getArrayOfInts array', () => plorn.getArrayOfInts([0, 0], 2), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getArrayOfInts null', () => plorn.getArrayOfInts(null, 2), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getArrayOfInts Uint8Array', () => plorn.getArrayOfInts(new Uint8Array(64), 2), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['getExpressionV1 start 2**32', () => plorn.getExpressionV1({ num1: 2 ** 32 }), RangeError, 'ERR_OUT_OF_RANGE'],
  ['getExpressionV1 start null', () => plorn.getExpressionV1(null), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortIntArrayInc count -(2**32) + 100000', () => plorn.sortIntArrayInc(new Int32Array(2), -(2 ** 32) + 100000), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortIntArrayDec count above the array', () => plorn.sortIntArrayDec(new Int32Array(2), 3), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortIntArrayInc count "2"', () => plorn.sortIntArrayInc(new Int32Array(2), '2'), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortIntArrayInc null', () => plorn.sortIntArrayInc(null, 3), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortIntArrayInc Float64Array', () => plorn.sortIntArrayInc(new Float64Array(2)), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortIntArrayInc array', () => plorn.sortIntArrayInc([2, 1]), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['compIntInc(2**32, 1)', () => plorn.compIntInc(2 ** 32, 1), RangeError, 'ERR_OUT_OF_RANGE'],
  ['compIntInc(1, -(2**31) - 1)', () => plorn.compIntInc(1, -(2 ** 31) - 1), RangeError, 'ERR_OUT_OF_RANGE'],
  ['compIntDec(0.5, 1)', () => plorn.compIntDec(0.5, 1), RangeError, 'ERR_OUT_OF_RANGE'],
  ["compIntInc('x', 1)", () => plorn.compIntInc('x', 1), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['compIntDec(1, null)', () => plorn.compIntDec(1, null), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['compIntInc(1n, 2)', () => plorn.compIntInc(1n, 2), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ["compare4inc(null, 'a')", () => plorn.compare4inc(null, 'a'), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ["compare4dec('a', 1)", () => plorn.compare4dec('a', 1), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ["compare4inc('a\\\\0b', 'a')", () => plorn.compare4inc('a\\0b', 'a'), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['sortStringArrayInc width 0', () => plorn.sortStringArrayInc(['a'], 0), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortStringArrayInc width 2**32 + 8', () => plorn.sortStringArrayInc(Buffer.alloc(8), 2 ** 32 + 8), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortStringArrayInc width "8"', () => plorn.sortStringArrayInc(['a'], '8'), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortStringArrayInc not whole rows', () => plorn.sortStringArrayInc(Buffer.from('abc\\0abc'), 4), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortStringArrayDec a row without a NUL', () => plorn.sortStringArrayDec(Buffer.from('abc\\0abcd'), 4), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['sortStringArrayInc a row too long', () => plorn.sortStringArrayInc(['toolong'], 4), RangeError, 'ERR_OUT_OF_RANGE'],
  ['sortStringArrayInc a NUL in a row', () => plorn.sortStringArrayInc(['a\\0b'], 4), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['sortStringArrayInc a null row', () => plorn.sortStringArrayInc([null], 4), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortStringArrayInc null', () => plorn.sortStringArrayInc(null, 4), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortStringArrayInc a string', () => plorn.sortStringArrayInc('pear', 8), TypeError, 'ERR_INVALID_ARG_TYPE'],
  ['sortStringArrayInc an array with a hole', () => plorn.sortStringArrayInc(['b', , 'a'], 4), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['sortStringArrayDec an array of holes', () => plorn.sortStringArrayDec(new Array(3), 4), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['sortStringArrayInc a table larger than a Buffer', () => plorn.sortStringArrayInc(['c', 'b', 'a'], 2 ** 31 - 1), RangeError, 'ERR_OUT_OF_RANGE'],
  ['a lone surrogate in a prompt', () => plorn.getInt('n\\uD800? '), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['a lone low surrogate in a string to compare', () => plorn.compare4inc('\\uDC00', 'a'), TypeError, 'ERR_INVALID_ARG_VALUE'],
  ['a lone surrogate in a row', () => plorn.sortStringArrayInc(['\\uD83D'], 8), TypeError, 'ERR_INVALID_ARG_VALUE'],
]`;

const CHILD = `
const fs = require('fs');
const plorn = require('.');
const seen = [];
for (const [what, call, kind, code] of ${CASES}) {
  try {
    call();
    seen.push([what, 'no error']);
  } catch (error) {
    seen.push([what, error instanceof kind && error.code === code && error.message ? 'ok'
      : error.constructor.name + ' ' + error.code + ': ' + error.message]);
  }
}
plorn.flush();
fs.writeSync(1, JSON.stringify(seen));
`;

test('each misuse throws its error before the library is called', () => {
  const typed = `60 ${'7 '.repeat(100000)}\n${'x'.repeat(100000)}\n`;
  const result = runNode(CHILD, typed);
  assert.equal(result.status, 0, result.stderr);
  const seen = JSON.parse(result.stdout); // nothing printed before it
  assert.ok(seen.length >= 40);
  for (const [what, outcome] of seen) assert.equal(outcome, 'ok', what);
});

test('the limits themselves are accepted', () => {
  const plorn = require('..');
  assert.equal(plorn.compIntInc(plorn.INT_MAX, plorn.INT_MIN), 1);
  assert.equal(plorn.compIntDec(-0, 0), 0);
  assert.ok(plorn.compare4inc('\u{1F600}', 'a') > 0); // a surrogate pair
  const values = Int32Array.of(2, 1);
  plorn.sortIntArrayInc(values, 2);
  plorn.sortIntArrayInc(values, 0);
  assert.deepEqual(Array.from(values), [1, 2]);
  const result = runNode(
    "const p = require('.'); const s = p.getStringV2(null, 3000); p.flush(); process.stdout.write(String(s.length));",
    `${'x'.repeat(5000)}\n`);
  assert.equal(result.stdout, '2999', result.stderr);
});
