'use strict';
// Empty arrays, tables and buffers reach C as pointers to something, never
// null (koffi passes null for an empty typed array). The node_never_null
// test runs this file with PLORN_LIBRARY naming tests/null_guard.cpp's
// stand-in, which aborts on a null pointer; against the library itself it
// checks that each call still does what the C function does for a count
// of 0.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runNode } = require('./helpers');

const CHILD = `
const fs = require('fs');
const plorn = require('.');
const got = [
  plorn.getArrayOfInts(new Int32Array(0)),
  plorn.getInt(),
  plorn.getStringV2(null, 0),
  plorn.getStringV1(),
  plorn.getExpressionV1().result,
  plorn.compIntInc(1, 2),
  plorn.compare4inc('', 'a') < 0,
  plorn.sortIntArrayInc(new Int32Array(0)),
  plorn.sortIntArrayDec(new Int32Array(4).subarray(4)),
  plorn.sortStringArrayInc([], 4),
  plorn.sortStringArrayDec(Buffer.alloc(0), 4).length,
];
plorn.flush();
fs.writeSync(1, '\\n' + JSON.stringify(got));
`;

test('empty arrays, tables and buffers are never handed to C as null', () => {
  const result = runNode(CHILD, '3 7 8 9\n');
  assert.equal(result.status, 0, result.stderr);
  const last = result.stdout.split('\n').pop();
  // The count read is capped at 0; getInt then reads the 7, and the rest
  // is discarded: the word and the expression meet end of input.
  assert.deepEqual(JSON.parse(last), [0, 7, '', '', 0, -1, true, null, null, [], 0]);
});
