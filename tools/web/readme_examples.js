// Runs the package README's examples as written: usage: node readme_examples.js README FOLDER.
// Every fenced block whose first line is a comment naming a file (// example.cjs, // example.mjs)
// is written to that file in FOLDER, where the package is installed, and run with node; each must
// end by itself with status 0 within 30 s and print a bestmove line.
'use strict'
const fs = require('fs')
const path = require('path')
const { spawnSync } = require('child_process')

const [readme, folder] = process.argv.slice(2)
const blocks = [...fs.readFileSync(readme, 'utf8').matchAll(/```js\n\/\/ (example\.[cm]js)\n([\s\S]*?)```/g)]
if (blocks.length < 2) {
  console.error(`readme examples: ${blocks.length} named example(s) in ${readme}, expected one CommonJS and one ES module`)
  process.exit(1)
}
let failed = 0
for (const [, name, code] of blocks) {
  fs.writeFileSync(path.join(folder, name), code)
  const run = spawnSync(process.execPath, [name], { cwd: folder, timeout: 30000, encoding: 'utf8' })
  const best = (run.stdout || '').split('\n').find(line => line.startsWith('bestmove '))
  if (run.status === 0 && best) {
    console.log(`ok: ${name} as written: ${best}`)
  } else {
    failed++
    console.log(`FAILED: ${name}: status ${run.status}${run.error ? ' ' + run.error.message : ''}\n${run.stderr}`)
  }
}
console.log(`${blocks.length - failed} passed, ${failed} failed`)
process.exit(failed ? 1 : 0)
