// The benches' workload, the same for native zelvan, the Node CLI and the module in Chromium: the
// bench's positions (src/session/bench_positions.h), each after ucinewgame and isready, searched with
// zelvan's protocol and its default options (Hash 16) to a depth (8), one search at a time. A
// run gives the sum of the searches' node counts (the last count each reports, the same on every
// build) and of their times, each from the go to its bestmove.
//
// Loaded with require() in Node and as a script in a page (the global zelvanWorkload); run takes
// any engine with send(line), onLine(fn) (returning a function that removes fn), waitFor(prefix)
// and ready(), as the package's promise API has them.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory()
  else root.zelvanWorkload = factory()
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict'

  async function run (engine, positions, depth, now) {
    let nodes = 0
    let ms = 0
    let last = 0
    const off = engine.onLine(line => {
      const m = line.startsWith('info ') && / nodes (\d+)/.exec(line)
      if (m) last = Number(m[1])
    })
    for (const fen of positions) {
      engine.send('ucinewgame')
      engine.send('position fen ' + fen)
      await engine.ready()
      last = 0
      const done = engine.waitFor('bestmove')
      const start = now()
      engine.send('go depth ' + depth)
      await done
      ms += now() - start
      nodes += last
    }
    off()
    return { nodes, ms }
  }

  // Node only: the bench's positions, the FEN strings of the bench's source.
  function positions (repo) {
    const fs = require('fs')
    const path = require('path')
    const file = ['src/session/bench_positions.h', 'tools/bench.cpp'].map(f => path.join(repo, f)).find(f => fs.existsSync(f))
    const FEN = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7} [wb] [-KQkq]+ [-a-h1-8]+ \d+ \d+$/
    const list = [...fs.readFileSync(file, 'utf8').matchAll(/"([^"]+)"/g)].map(m => m[1]).filter(f => FEN.test(f))
    if (list.length === 0) throw new Error(`no bench positions in ${file}`)
    return list
  }

  // Node only: a program on pipes as such an engine; exited settles with its status and the
  // milliseconds from its start to its end.
  function processEngine (command, args, env) {
    const { spawn } = require('child_process')
    const started = process.hrtime.bigint()
    const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, ...env } })
    const listeners = new Set()
    let text = ''
    child.stdout.setEncoding('latin1')
    child.stdout.on('data', chunk => {
      text += chunk
      let end
      while ((end = text.indexOf('\n')) >= 0) {
        const line = text.slice(0, end)
        text = text.slice(end + 1)
        for (const fn of [...listeners]) fn(line)
      }
    })
    const exited = new Promise(resolve => child.on('exit', status =>
      resolve({ status, ms: Number(process.hrtime.bigint() - started) / 1e6 })))
    const engine = {
      send: line => child.stdin.write(line + '\n'),
      onLine (fn) {
        listeners.add(fn)
        return () => listeners.delete(fn)
      },
      waitFor: prefix => new Promise(resolve => {
        const fn = line => {
          if (line === prefix || line.startsWith(prefix + ' ')) {
            listeners.delete(fn)
            resolve(line)
          }
        }
        listeners.add(fn)
      }),
      ready () {
        const answer = engine.waitFor('readyok')
        engine.send('isready')
        return answer
      },
      exited
    }
    return engine
  }

  function median (values) {
    const sorted = [...values].sort((a, b) => a - b)
    const middle = sorted.length >> 1
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2
  }

  return { run, positions, processEngine, median }
})
