// The sizes the package states are the true ones: usage: node check_sizes.js PACKAGE_DIR. Every
// "N kB" figure of package.json's description and of the README's first paragraph is compared, in
// order, with the modules' sizes (zelvan-engine.wasm and gzipped, then zelvan-engine-asyncify.wasm
// and gzipped, as far as the text goes), in kB of 1000 bytes; each must be within 5 %.
'use strict'
const fs = require('fs')
const path = require('path')
const zlib = require('zlib')

const pkg = path.resolve(process.argv[2] || '')
const sizes = []
for (const name of ['zelvan-engine.wasm', 'zelvan-engine-asyncify.wasm']) {
  const bytes = fs.readFileSync(path.join(pkg, name))
  sizes.push([name, bytes.length], [name + ' gzipped', zlib.gzipSync(bytes, { level: 9 }).length])
}
const texts = {
  'package.json': JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8')).description,
  'README.md': fs.readFileSync(path.join(pkg, 'README.md'), 'utf8').split('\n\n')[1]
}
let failed = 0
for (const [file, text] of Object.entries(texts)) {
  const figures = [...text.matchAll(/(\d+) kB/g)].map(m => Number(m[1]))
  if (figures.length === 0) {
    console.log(`FAILED: ${file} states no size`)
    failed++
  }
  figures.forEach((figure, i) => {
    const [name, bytes] = sizes[i]
    const ok = Math.abs(figure * 1000 - bytes) <= bytes * 0.05
    if (!ok) failed++
    console.log(`${ok ? 'ok' : 'FAILED'}: ${file} says ${figure} kB for ${name}: ${bytes} bytes`)
  })
}
process.exit(failed ? 1 : 0)
