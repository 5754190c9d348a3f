'use strict';
// The package as a user installs it, each time into a new npm project:
// the tarball of npm pack, and the folder itself (npm install
// --install-links, from a read-only copy that must be left as it was),
// koffi coming from the npm registry. Then its types are
// checked by tsc against a TypeScript user, and the README's examples run
// in the new project as a reader would run them, on the input their text
// gives. The project made from the tarball stays in PLORN_NODE_BUILD for
// the session host to run from.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { PACKAGE, ROOT, runNode } = require('./helpers');

const BUILD = process.env.PLORN_NODE_BUILD;
const CACHE = path.join(BUILD || '', 'npm-cache');

function npm(args, cwd) {
  return execFileSync('npm', [...args, '--cache', CACHE, '--no-audit', '--no-fund'],
    { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

function newProject(name) {
  const folder = path.join(BUILD, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'package.json'),
    JSON.stringify({ name: `plorn-user-${name}`, version: '1.0.0', private: true }));
  return folder;
}

// A project's own node: nothing of this tree on its module path.
function probe(project) {
  const result = runNode(
    "const p = require('plorn'); process.stdout.write(require.resolve('plorn') + ' ' + p.compIntInc(1, 2));",
    '', { cwd: project, env: { NODE_PATH: '' } });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout;
}

test('the package', { skip: !BUILD && 'PLORN_NODE_BUILD is not set (test/run sets it)' }, async (t) => {
  let tarball;
  await t.test('npm pack gives the files a user needs, and only those', () => {
    const out = path.join(BUILD, 'pack');
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out);
    const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', out], PACKAGE));
    tarball = path.join(out, packed.filename);
    assert.deepEqual(packed.files.map((f) => f.path).sort(),
      ['README.md', 'package.json', 'plorn.d.ts', 'plorn.js']);
    const manifest = JSON.parse(fs.readFileSync(path.join(PACKAGE, 'package.json'), 'utf8'));
    assert.equal(manifest.private, undefined);
    assert.ok(manifest.dependencies.koffi);
  });

  const project = path.join(BUILD, 'project-tarball');
  await t.test('the tarball installs into a new project, koffi with it', () => {
    newProject('project-tarball');
    npm(['install', tarball], project);
    assert.ok(fs.existsSync(path.join(project, 'node_modules', 'koffi', 'package.json')));
    assert.equal(probe(project), `${path.join(project, 'node_modules', 'plorn', 'plorn.js')} -1`);
  });

  await t.test('so does the folder, with --install-links, read-only', () => {
    const folder = newProject('project-folder');
    const source = path.join(BUILD, 'read-only-source');
    if (fs.existsSync(source)) execFileSync('chmod', ['-R', 'u+w', source]);
    fs.rmSync(source, { recursive: true, force: true });
    fs.cpSync(PACKAGE, source, { recursive: true, filter: (from) => !from.includes('node_modules') });
    execFileSync('chmod', ['-R', 'a-w', source]);
    // Read-only does not stop root: what the copy holds is compared.
    const listing = () => execFileSync('ls', ['-lAR', '--time-style=full-iso', source], { encoding: 'utf8' });
    const before = listing();
    npm(['install', '--install-links', source], folder);
    assert.equal(listing(), before, 'npm wrote into the folder it installed from');
    const installed = path.join(folder, 'node_modules', 'plorn');
    assert.ok(!fs.lstatSync(installed).isSymbolicLink());
    assert.equal(probe(folder), `${path.join(installed, 'plorn.js')} -1`);
  });

  await t.test('the types: every export declared, and checked by tsc', () => {
    const declared = [...fs.readFileSync(path.join(PACKAGE, 'plorn.d.ts'), 'utf8')
      .matchAll(/^export declare (?:const|function) (\w+)/gm)].map((m) => m[1]);
    assert.deepEqual([...new Set(declared)].sort(), Object.keys(require('..')).sort());
    fs.writeFileSync(path.join(project, 'user.ts'), [
      "import * as plorn from 'plorn';",
      'const values = new Int32Array(5);',
      'const count: number = plorn.getArrayOfInts(values, 5);',
      'plorn.sortIntArrayDec(values, Math.max(count, 0));',
      "const name: string = plorn.getStringV2('Name: ', 12);",
      'const e: plorn.ExpressionResult = plorn.getExpressionV1({ num1: 1 });',
      'const op: string | null = plorn.getExpressionV2().op;',
      "const rows: string[] = plorn.sortStringArrayInc(['b', 'a'], 4);",
      'const raw: number = plorn.raw.getInt(null);',
      '// @ts-expect-error: a prompt is a string',
      'plorn.getInt(42);',
      '// @ts-expect-error: a comparator takes numbers',
      "plorn.compIntInc('x', 1);",
      '// @ts-expect-error: values are an Int32Array',
      'plorn.sortIntArrayInc([2, 1]);',
      'export { name, e, op, rows, raw };',
      '',
    ].join('\n'));
    const tsc = require.resolve('typescript/bin/tsc');
    const result = spawnSync(process.execPath, [tsc, '--noEmit', '--strict',
      '--module', 'commonjs', '--moduleResolution', 'node10', 'user.ts'],
    { cwd: project, encoding: 'utf8' });
    assert.equal(result.status, 0, result.stdout + result.stderr);
  });

  await t.test('the README examples run as written', () => {
    const examples = path.join(project, 'examples');
    const python = process.env.PLORN_PYTHON || 'python3';
    execFileSync(python, [path.join(ROOT, 'tests', 'examples.py'),
      path.join(PACKAGE, 'README.md'), examples]);
    const scripts = fs.readdirSync(examples).filter((f) => f.endsWith('.js'));
    assert.ok(scripts.length > 0, 'the README marks no example');
    for (const script of scripts) {
      const stem = path.join(examples, script.slice(0, -3));
      const read = (suffix) => (fs.existsSync(stem + suffix) ? fs.readFileSync(stem + suffix, 'latin1') : null);
      const result = spawnSync(process.execPath, [script], {
        cwd: examples, input: read('.input') || '', encoding: 'latin1',
        env: { ...process.env, NODE_PATH: '' },
      });
      assert.equal(result.status, 0, `${script}: ${result.stderr}`);
      const expected = read('.output');
      if (expected !== null) assert.equal(result.stdout, expected, script);
    }
  });
});
