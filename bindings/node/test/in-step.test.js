'use strict';
// The binding in step with the library's export list: raw declares every
// export of src/libplorn.def, no other, each with the C types that
// include/plorn.h gives it (as tests/exports.py reads them), and each has
// a checked function of the same name.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { ROOT } = require('./helpers');
const plorn = require('..');

function normalise(type) {
  return type.replace(/\s+/g, ' ').replace(/\s*\*/g, ' *').trim();
}

// "int getInt(const char *prompt)" -> { name, returns, parameters }
function parse(signature) {
  const match = /^(.*?)\b(\w+)\((.*)\)$/.exec(signature.trim());
  const parameters = match[3].trim() === 'void' ? [] : match[3].split(',').map(
    (p) => normalise(p.trim().replace(/\w+$/, '')));
  return { name: match[2], returns: normalise(match[1]), parameters };
}

const python = process.env.PLORN_PYTHON || 'python3';
const exported = JSON.parse(execFileSync(python, [path.join(ROOT, 'tests', 'exports.py'), '--json'],
  { encoding: 'utf8' }));

test('raw declares the exports of the list and no other', () => {
  assert.deepEqual(Object.keys(plorn.raw).sort(), exported.map((e) => e.name).sort());
  assert.deepEqual(plorn.SIGNATURES.map((s) => parse(s).name), Object.keys(plorn.raw));
});

test('each declaration has the header types', () => {
  const declared = new Map(plorn.SIGNATURES.map((s) => [parse(s).name, parse(s)]));
  for (const e of exported) {
    const d = declared.get(e.name);
    assert.ok(d, `${e.name} is not declared`);
    assert.deepEqual({ returns: d.returns, parameters: d.parameters },
      { returns: e.returns, parameters: e.parameters }, e.name);
  }
});

test('each export has a checked function', () => {
  for (const e of exported) {
    assert.equal(typeof plorn[e.name], 'function',
      `bindings/node/plorn.js exports no checked ${e.name}`);
  }
});
