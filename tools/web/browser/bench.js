// The module in Chromium against native zelvan, paired: node bench.js PAGE_DIR [options]
//   --native PATH   native zelvan (default build/zelvan)
//   --rounds N      rounds (5); each runs every engine once, in turn, with a fresh engine
//   --depth D       the workload's depth (8)
//   --inputs LIST   the page's ways to the input, comma-separated (jspi,asyncify,ring)
// Serves PAGE_DIR (the page built by tools/web/page.sh, which carries index.js and the engine) on
// 127.0.0.1 twice, plainly and cross-origin isolated (for the ring), and in headless Chromium
// runs the workload (tools/web/workload.js: the bench's positions with zelvan's protocol, each
// to depth D) through the promise API with each input; native zelvan runs the same workload as a
// process between them. Prints each run's search time (go to bestmove, summed), then the medians
// and their ratios to native's; fails when a node sum differs from native's. Pin it for figures:
// taskset -c N,M node tools/web/browser/bench.js ... (Chromium runs several processes).
'use strict'
const fs = require('fs')
const path = require('path')
const { serve, launch } = require('./chromium.js')
const { run, positions, processEngine, median } = require('../workload.js')

const argv = process.argv.slice(2)
const option = (name, fallback) => {
  const i = argv.indexOf(name)
  return i >= 0 ? argv[i + 1] : fallback
}
const root = path.resolve(argv[0] || '')
const repo = path.join(__dirname, '..', '..', '..')
const native = path.resolve(option('--native', path.join(repo, 'build', 'zelvan')))
const rounds = parseInt(option('--rounds', '5'), 10)
const depth = parseInt(option('--depth', '8'), 10)
const inputs = option('--inputs', 'jspi,asyncify,ring').split(',')
const list = positions(repo)
const workload = fs.readFileSync(path.join(__dirname, '..', 'workload.js'), 'utf8')
const now = () => Number(process.hrtime.bigint()) / 1e6

async function nativeRun () {
  const engine = processEngine(native, [])
  const handshake = engine.waitFor('uciok')
  engine.send('uci')
  await handshake
  const result = await run(engine, list, depth, now)
  engine.send('quit')
  await engine.exited
  return result
}

async function main () {
  const plain = await serve(root)
  const isolated = await serve(root, { isolated: true })
  const browser = await launch()
  const pages = {}
  try {
    for (const input of inputs) {
      const page = await browser.newPage()
      page.on('pageerror', error => console.error('page error: ' + error.message))
      await page.goto((input === 'ring' ? isolated : plain).url('index.js'))
      await page.addScriptTag({ url: 'index.js' })
      await page.addScriptTag({ content: workload })
      pages[input] = page
    }
    console.log(`${list.length} positions, go depth ${depth}, zelvan's protocol; ${rounds} rounds`)
    const results = { native: [] }
    for (const input of inputs) results[input] = []
    for (let round = 1; round <= rounds; round++) {
      const r = await nativeRun()
      results.native.push(r)
      console.log(`round ${round} native   nodes ${r.nodes} search ${r.ms.toFixed(0)} ms`)
      for (const input of inputs) {
        const result = await pages[input].evaluate(async (input, positions, depth) => {
          const engine = await window.zelvan.createEngine({ input })
          const r = await window.zelvanWorkload.run(engine, positions, depth, () => performance.now())
          await engine.quit()
          return { ...r, input: engine.input }
        }, input, list, depth)
        if (result.input !== input) throw new Error(`asked for ${input}, the page ran ${result.input}`)
        results[input].push(result)
        console.log(`round ${round} ${input.padEnd(8)} nodes ${result.nodes} search ${result.ms.toFixed(0)} ms`)
      }
    }
    const base = median(results.native.map(r => r.ms))
    let failed = false
    for (const name of ['native', ...inputs]) {
      const rs = results[name]
      if (rs.some(r => r.nodes !== results.native[0].nodes)) {
        console.log(`${name}: node sums ${rs.map(r => r.nodes).join(' ')} differ from native's`)
        failed = true
      }
      const ms = median(rs.map(r => r.ms))
      console.log(`median ${name.padEnd(8)} search ${ms.toFixed(0)} ms (${(ms / base).toFixed(2)}x)`)
    }
    if (failed) process.exitCode = 1
  } finally {
    await browser.close()
    plain.close()
    isolated.close()
  }
}
main().catch(error => {
  console.error('browser bench failed: ' + error.message)
  process.exit(1)
})
