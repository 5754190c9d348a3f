'use strict';
// The binding's behaviour against a built module: each reading call in a
// new process with a pipe for its standard input, so that the tests see
// what the library printed byte for byte.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runNode } = require('./helpers');
const plorn = require('..');

const EXPRESSION = 'Enter the expression (e.g. + 1/4 2/4) or q (for termination): ';

// Runs `expression` (using plorn) on `typed`; returns what the library
// printed and the JSON of the value.
function converse(expression, typed) {
  const result = runNode(
    `const plorn = require('.'); const value = ${expression}; plorn.flush();` +
      "require('fs').writeSync(1, '\\n' + JSON.stringify(value));",
    typed);
  assert.equal(result.status, 0, result.stderr);
  const at = result.stdout.lastIndexOf('\n');
  return { printed: result.stdout.slice(0, at), value: JSON.parse(result.stdout.slice(at + 1)) };
}

test('readers return JS values and print their prompts', () => {
  const cases = [
    ["plorn.getInt('n? ')", '-17abc\n', 'n? ', -17],
    ['plorn.getInt()', '5\n', '', 5],
    ["plorn.getFloat('f? ')", '3.25\n', 'f? ', 3.25],
    ["plorn.getChar('c? ')", 'yes\n', 'c? ', 'y'],
    ["plorn.getChar('c? ')", '', 'c? ', null],
    ["plorn.getStringV1('w? ')", '  hello world\n', 'w? ', 'hello'],
    ["plorn.getStringV2('l? ', 12)", 'Ada Lovelace\n', 'l? ', 'Ada Lovelac'],
    ["plorn.getStringV2('l? ', 0)", 'abc\n', 'l? ', ''],
    ['plorn.getExpressionV2()', '* -3/5 7/2\n', EXPRESSION,
      { op: '*', num1: -3, den1: 5, num2: 7, den2: 2 }],
    ['plorn.getExpressionV2()', '', EXPRESSION, { op: null, num1: 0, den1: 0, num2: 0, den2: 0 }],
    ['plorn.getExpressionV1({ den2: 9 })', '/ 5/\n', EXPRESSION,
      { result: 1, op: '/', num1: 5, den1: 0, num2: 0, den2: 9 }],
    ['plorn.getExpressionV1()', 'Q\n', EXPRESSION,
      { result: 0, op: 'Q', num1: 0, den1: 0, num2: 0, den2: 0 }],
  ];
  for (const [expression, typed, printed, value] of cases) {
    assert.deepEqual(converse(expression, typed), { printed, value }, expression);
  }
});

test('getArrayOfInts fills the Int32Array up to max', () => {
  const { printed, value } = converse(
    '(() => { const v = new Int32Array(4); const n = plorn.getArrayOfInts(v, 2); return [n, Array.from(v)]; })()',
    '9 10 -20 30\n');
  assert.equal(printed, 'Dose plithos stoixeiwn (max=2):Dose 1 item:Dose 2 item:');
  assert.deepEqual(value, [2, [10, -20, 0, 0]]);
});

test('int sorts sort the first count ints in place', () => {
  const values = Int32Array.of(3, -1, 2, plorn.INT_MIN, plorn.INT_MAX);
  plorn.sortIntArrayDec(values);
  assert.deepEqual(Array.from(values), [plorn.INT_MAX, 3, 2, -1, plorn.INT_MIN]);
  const part = Int32Array.of(9, 8, 7, 1);
  plorn.sortIntArrayInc(part, 3);
  assert.deepEqual(Array.from(part), [7, 8, 9, 1]);
});

test('comparators', () => {
  assert.deepEqual(
    [plorn.compIntInc(1, 2), plorn.compIntInc(2, 2), plorn.compIntInc(plorn.INT_MAX, plorn.INT_MIN),
      plorn.compIntDec(plorn.INT_MIN, plorn.INT_MAX)],
    [-1, 0, 1, 1]);
  assert.ok(plorn.compare4inc('apple', 'apricot') < 0);
  assert.ok(plorn.compare4inc('Zebra', 'apple') < 0);
  assert.ok(plorn.compare4inc('\u00e9', 'z') > 0); // unsigned bytes
  assert.equal(plorn.compare4inc('fig', 'fig'), 0);
  assert.ok(plorn.compare4dec('apple', 'apricot') > 0);
});

test('string tables: arrays of strings and Buffers of rows', () => {
  const { printed, value } = converse(
    "(() => { const rows = ['pear', '\u00e9clair', 'fig', 'Banana']; plorn.sortStringArrayInc(rows, 8);" +
      " const t = Buffer.from('pear\\0\\0\\0apple\\0\\0app\\0\\0\\0\\0'); plorn.sortStringArrayDec(t, 7);" +
      " return [rows, t.toString('latin1')]; })()",
    '');
  assert.equal(printed, 'incremental_sort completed\ndecremental_sort completed \n');
  assert.deepEqual(value, [['Banana', 'fig', 'pear', '\u00e9clair'], 'pear\0\0\0apple\0\0app\0\0\0\0']);
});

test('the raw functions are the C calls', () => {
  const a = Int32Array.of(5);
  const b = Int32Array.of(7);
  assert.equal(plorn.raw.compIntInc(a, b), -1);
});
