// N prompts through plorn.getInt: bench/prompts/run.
'use strict';
const plorn = require(process.env.PLORN_NODE_MODULE);

const n = Number(process.argv[2] || 1000);
let total = 0;
for (let i = 0; i < n; i++) {
  total += plorn.getInt('> ');
}
process.exitCode = total ? 0 : 1;
