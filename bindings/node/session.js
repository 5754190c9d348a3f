'use strict';
// The session host: calls every function in a fixed order and prints
// what each returned. The library prints through C's standard output and
// this program through file descriptor 1, so C's buffer is flushed before
// every line printed here; fs.writeSync leaves nothing buffered on our side.

const fs = require('fs');
// PLORN_NODE_SESSION=installed: the plorn package installed in a project
// (on NODE_PATH), not this folder's.
const plorn = require(process.env.PLORN_NODE_SESSION === 'installed' ? 'plorn' : './plorn');

function say(line) {
  plorn.flush();
  fs.writeSync(1, `${line}\n`);
}

function sign(value) {
  if (value < 0) return '<';
  return value > 0 ? '>' : '=';
}

const values = new Int32Array(5);
const count = plorn.getArrayOfInts(values, 5);
plorn.sortIntArrayInc(values, Math.max(count, 0));
plorn.sortIntArrayDec(values, Math.max(count, 0));
say(`sorted:${Array.from(values.subarray(0, Math.max(count, 0)), (v) => ` ${v}`).join('')}`);

const e2 = plorn.getExpressionV2();
say(`expression: ${e2.op} ${e2.num1}/${e2.den1} ${e2.num2}/${e2.den2}`);

const e1 = plorn.getExpressionV1();
say(`expression1: ${e1.result} ${e1.op} ${e1.num1}/${e1.den1} ${e1.num2}/${e1.den2}`);

say(`name: [${plorn.getStringV2('Name: ', 12)}]`);
say(`word: [${plorn.getStringV1('Word: ')}]`);
say(`ratio: ${plorn.getFloat('Ratio: ').toFixed(2)}`);
say(`number: ${plorn.getInt('Number: ')}`);
say(`char: ${plorn.getChar('Continue? ')}`);

const rows = ['pear', 'apple', 'fig', 'banana'];
plorn.sortStringArrayInc(rows, 8);
say(`rows: ${rows.join(' ')}`);
plorn.sortStringArrayDec(rows, 8);
say(`rows: ${rows.join(' ')}`);

const results = [
  plorn.compIntInc(1, 2),
  plorn.compIntDec(1, 2),
  plorn.compare4inc('apple', 'apricot'),
  plorn.compare4dec('apple', 'apricot'),
];
say(`compare:${results.map((r) => ` ${sign(r)}`).join('')}`);

say(`quit: ${plorn.getExpressionV1().result}`);
