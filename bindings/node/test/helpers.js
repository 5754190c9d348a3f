'use strict';
// What the tests share: running code in a new Node process with given
// standard input, against the library in PLORN_LIBRARY, with this
// package's dependencies (NODE_PATH, set by test/run).
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const PACKAGE = path.resolve(__dirname, '..');
const ROOT = path.resolve(PACKAGE, '..', '..');

/** Runs code with `typed` as all of standard input; returns the result of
 * spawnSync with stdout and stderr as strings. */
function runNode(code, typed = '', options = {}) {
  return spawnSync(process.execPath, ['-e', code], {
    input: typed,
    encoding: 'utf8',
    cwd: options.cwd || PACKAGE,
    env: { ...process.env, ...(options.env || {}) },
    timeout: 120000,
  });
}

module.exports = { PACKAGE, ROOT, runNode };
