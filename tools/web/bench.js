// The Node CLI against native zelvan, paired: node tools/web/bench.js PACKAGE_DIR [options]
//   --native PATH   native zelvan (default build/zelvan)
//   --rounds N      rounds (5); each runs every engine once, in turn, as a fresh process
//   --depth D       the workload's depth (8)
// The workload (tools/web/workload.js): the bench's positions with zelvan's protocol and default
// options, each to depth D. Engines: native zelvan, the CLI reading standard input synchronously
// (the module without Asyncify) and the CLI with ZELVAN_INPUT=asyncify. Prints each run's search
// time (go to bestmove, summed) and process time (start to exit after quit), then the medians and
// their ratios to native's. Fails when an engine's node sum differs from native's. Pin it for
// figures: taskset -c N node tools/web/bench.js ...
'use strict'
const path = require('path')
const { run, positions, processEngine, median } = require('./workload.js')

const argv = process.argv.slice(2)
const option = (name, fallback) => {
  const i = argv.indexOf(name)
  return i >= 0 ? argv[i + 1] : fallback
}
const pkg = path.resolve(argv[0] || '')
const repo = path.join(__dirname, '..', '..')
const native = path.resolve(option('--native', path.join(repo, 'build', 'zelvan')))
const rounds = parseInt(option('--rounds', '5'), 10)
const depth = parseInt(option('--depth', '8'), 10)
const list = positions(repo)
const cli = path.join(pkg, 'bin', 'zelvan.js')
const engines = [
  { name: 'native', command: native, args: [] },
  { name: 'node-stdin', command: process.execPath, args: [cli], env: { ZELVAN_INPUT: 'stdin' } },
  { name: 'node-asyncify', command: process.execPath, args: [cli], env: { ZELVAN_INPUT: 'asyncify' } }
]
const now = () => Number(process.hrtime.bigint()) / 1e6

async function once (entry) {
  const engine = processEngine(entry.command, entry.args, entry.env)
  const handshake = engine.waitFor('uciok')
  engine.send('uci')
  await handshake
  const result = await run(engine, list, depth, now)
  engine.send('quit')
  const { ms } = await engine.exited
  return { ...result, processMs: ms }
}

async function main () {
  console.log(`${list.length} positions, go depth ${depth}, zelvan's protocol; ${rounds} rounds`)
  const results = Object.fromEntries(engines.map(e => [e.name, []]))
  for (let round = 1; round <= rounds; round++) {
    for (const entry of engines) {
      const r = await once(entry)
      results[entry.name].push(r)
      console.log(`round ${round} ${entry.name.padEnd(13)} nodes ${r.nodes} search ${r.ms.toFixed(0)} ms process ${r.processMs.toFixed(0)} ms`)
    }
  }
  const base = results.native
  const baseSearch = median(base.map(r => r.ms))
  const baseProcess = median(base.map(r => r.processMs))
  let failed = false
  for (const entry of engines) {
    const rs = results[entry.name]
    if (rs.some(r => r.nodes !== base[0].nodes)) {
      console.log(`${entry.name}: node sums ${rs.map(r => r.nodes).join(' ')} differ from native's ${base[0].nodes}`)
      failed = true
    }
    const search = median(rs.map(r => r.ms))
    const whole = median(rs.map(r => r.processMs))
    console.log(`median ${entry.name.padEnd(13)} search ${search.toFixed(0)} ms (${(search / baseSearch).toFixed(2)}x)` +
      ` process ${whole.toFixed(0)} ms (${(whole / baseProcess).toFixed(2)}x)`)
  }
  process.exit(failed ? 1 : 0)
}
main().catch(error => {
  console.error('bench failed: ' + error.message)
  process.exit(1)
})
