// The bench through the WebAssembly module in Node: node tools/web/bench.js PACKAGE_DIR [DEPTH]
// Searches the bench's positions (as tools/bench.cpp has them), each after ucinewgame, to DEPTH (9) with engine64's
// protocol, one search at a time, and prints the sum of the iteration lines' node counts (the
// search's signature, as build/bench prints it), the time from each go to its bestmove, summed,
// and the speed, in build/bench's format.
'use strict'
const fs = require('fs')
const path = require('path')
const pkg = path.resolve(process.argv[2] || '')
const depth = parseInt(process.argv[3] || '9', 10)
const { runEngine } = require(path.join(pkg, 'host.js'))
const createModule = require(path.join(pkg, 'zelvan-engine.js'))

// The list is the first array of FEN strings in the bench's source (or the header it moved to).
const repo = path.join(__dirname, '..', '..')
const sourceFile = ['src/session/bench_positions.h', 'tools/bench.cpp'].map(f => path.join(repo, f)).find(f => fs.existsSync(f))
const source = fs.readFileSync(sourceFile, 'utf8')
const FEN = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7} [wb] [-KQkq]+ [-a-h1-8]+ \d+ \d+$/
const positions = [...source.matchAll(/"([^"]+)"/g)].map(m => m[1]).filter(f => FEN.test(f))
if (positions.length === 0) throw new Error(`no bench positions in ${sourceFile}`)

let onLine = () => {}
let text = ''
const engine = runEngine({
  createModule,
  exact: true,
  wasmBinary: fs.readFileSync(path.join(pkg, 'zelvan-engine.wasm')),
  onOutput: bytes => {
    text += Buffer.from(bytes).toString('latin1')
    let end
    while ((end = text.indexOf('\n')) >= 0) {
      const line = text.slice(0, end)
      text = text.slice(end + 1)
      onLine(line)
    }
  },
  onExit: () => {},
  onError: e => console.error(e)
})
const send = line => engine.push(Buffer.from(line + '\n', 'latin1'))
const until = prefix => new Promise(resolve => {
  onLine = line => {
    if (line.startsWith(prefix)) resolve(line)
    else if (line.startsWith('info  nps ')) nodes += BigInt(/ nodes (\d+)/.exec(line)[1])
  }
})

let nodes = 0n
async function main () {
  send('uci')
  await until('uciok')
  let seconds = 0
  for (const fen of positions) {
    send('ucinewgame')
    send('position fen ' + fen)
    const done = until('bestmove')
    const start = process.hrtime.bigint()
    send('go depth ' + depth)
    await done
    seconds += Number(process.hrtime.bigint() - start) / 1e9
  }
  console.log(`positions ${positions.length} depth ${depth}`)
  console.log(`nodes ${nodes} time_ms ${Math.floor(seconds * 1000)} nps ${Math.floor(Number(nodes) / seconds)}`)
  process.exit(0)
}
main()
