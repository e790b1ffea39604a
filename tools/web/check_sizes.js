// The sizes the package states are the true ones: usage: node check_sizes.js [--write] PACKAGE_DIR.
// Every "N kB" figure of package.json's description and of the README's first paragraph is compared, in
// order, with the modules' sizes (zelvan-engine.wasm and gzipped, then zelvan-engine-asyncify.wasm
// and gzipped, as far as the text goes), in kB of 1000 bytes; each must be within 5 %. With
// --write (tools/web/build.sh) the package's two files get the true figures in their place, so
// that an engine change that makes the modules larger or smaller does not leave the package
// stating the old sizes; the figures in web/ are the last ones written there by hand.
'use strict'
const fs = require('fs')
const path = require('path')
const zlib = require('zlib')

const write = process.argv[2] === '--write'
const pkg = path.resolve(process.argv[write ? 3 : 2] || '')
const sizes = []
for (const name of ['zelvan-engine.wasm', 'zelvan-engine-asyncify.wasm']) {
  const bytes = fs.readFileSync(path.join(pkg, name))
  sizes.push([name, bytes.length], [name + ' gzipped', zlib.gzipSync(bytes, { level: 9 }).length])
}
const texts = {
  'package.json': JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8')).description,
  'README.md': fs.readFileSync(path.join(pkg, 'README.md'), 'utf8').split('\n\n')[1]
}
if (write) {
  const kB = bytes => String(Math.round(bytes / 1000))
  const rewrite = text => {
    let i = 0
    return text.replace(/(\d+) kB/g, whole => i < sizes.length ? `${kB(sizes[i++][1])} kB` : whole)
  }
  const json = path.join(pkg, 'package.json')
  const manifest = JSON.parse(fs.readFileSync(json, 'utf8'))
  manifest.description = rewrite(manifest.description)
  fs.writeFileSync(json, JSON.stringify(manifest, null, 2) + '\n')
  const readme = path.join(pkg, 'README.md')
  const paragraphs = fs.readFileSync(readme, 'utf8').split('\n\n')
  paragraphs[1] = rewrite(paragraphs[1])
  fs.writeFileSync(readme, paragraphs.join('\n\n'))
  texts['package.json'] = manifest.description
  texts['README.md'] = paragraphs[1]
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
