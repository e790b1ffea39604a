// Drives each engine given on the command line through the node-uci client library, step by step
// as a library user would, and fails when a step does not resolve within its time or gives a
// malformed answer. node-uci looks only at the last line of each chunk of output it reads, so an
// empty line written after readyok in the same write hangs isready() and every call built on it.
//
// zelvan (id name Zelvan) is also driven with MultiPV 3 (three lines at every depth, with time
// and hashfull) and ponder: go ponder on the reply its bestmove names, no bestmove before
// ponderhit, one after it.
//
// usage: node check.js ENGINE...
'use strict'
const { Engine } = require('node-uci')

const BESTMOVE = /^[a-h][1-8][a-h][1-8][nbrq]?$/

function within(seconds, what, promise) {
  let timer
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${seconds} s`)), seconds * 1000)
  })
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer))
}

function expectMove(result, legal, what) {
  if (!result || !BESTMOVE.test(result.bestmove)) throw new Error(`${what}: bestmove ${JSON.stringify(result)}`)
  if (legal && !legal.includes(result.bestmove)) throw new Error(`${what}: ${result.bestmove} is not legal here`)
}

const START_MOVES = ['b1a3', 'b1c3', 'g1f3', 'g1h3']
for (const f of 'abcdefgh') START_MOVES.push(`${f}2${f}3`, `${f}2${f}4`)
const BLACK_AFTER_E4 = ['b8a6', 'b8c6', 'g8f6', 'g8h6']
for (const f of 'abcdefgh') BLACK_AFTER_E4.push(`${f}7${f}6`, `${f}7${f}5`)

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

async function checkGuiFeatures(engine, step) {
  await step('setoption MultiPV 3', 5, engine.setoption('MultiPV', '3'))
  await step('setoption Ponder true', 5, engine.setoption('Ponder', 'true'))
  await step('position startpos', 5, engine.position('startpos'))
  const r = await step('go depth 5 with MultiPV 3', 10, engine.go({ depth: 5 }))
  for (let depth = 1; depth <= 5; depth++) {
    const lines = r.info.filter(i => i.depth === depth && i.multipv !== undefined)
    if (lines.map(i => i.multipv).join(' ') !== '1 2 3') throw new Error(`MultiPV 3: depth ${depth} has lines ${JSON.stringify(lines)}`)
    if (lines.some(i => i.time === undefined || i.hashfull === undefined || !i.score || !i.pv))
      throw new Error(`MultiPV 3: a line without time, hashfull, score or pv at depth ${depth}`)
    if (new Set(lines.map(i => i.pv.split(' ')[0])).size !== 3) throw new Error(`MultiPV 3: a move twice at depth ${depth}`)
  }
  expectMove(r, START_MOVES, 'go depth 5 with MultiPV 3')
  if (!r.ponder) throw new Error('go depth 5: bestmove without a ponder move')
  await step('position for pondering', 5, engine.position('startpos', [r.bestmove, r.ponder]))
  let answered = false
  const pondering = engine.go({ ponder: true, wtime: 3000, btime: 3000, winc: 0, binc: 0 }).then(value => {
    answered = true
    return value
  })
  await sleep(1500)
  if (answered) throw new Error('go ponder: bestmove before ponderhit')
  engine.write('ponderhit')
  expectMove(await step('bestmove after ponderhit', 5, pondering), null, 'ponderhit')
  await step('setoption MultiPV 1', 5, engine.setoption('MultiPV', '1'))
}

async function check(path) {
  const engine = new Engine(path)
  const step = (what, seconds, promise) =>
    within(seconds, what, promise).then(value => {
      console.log(`ok: ${path}: ${what}`)
      return value
    })
  await step('init', 5, engine.init())
  if (engine.id.name === undefined || !engine.options.has('Hash')) throw new Error('init: no id name or Hash option')
  await step('isready', 5, engine.isready())
  await step('setoption Hash 16', 5, engine.setoption('Hash', '16'))
  await step('ucinewgame', 5, engine.ucinewgame())
  await step('position after 1.e4', 5, engine.position('startpos', ['e2e4']))
  expectMove(await step('go movetime 500', 5, engine.go({ movetime: 500 })), BLACK_AFTER_E4, 'go movetime 500')
  await step('position startpos', 5, engine.position('startpos'))
  const clock = { wtime: 2000, btime: 2000, winc: 100, binc: 100 }
  expectMove(await step('go on a clock', 5, engine.go(clock)), START_MOVES, 'go on a clock')
  engine.goInfinite()
  await new Promise(resolve => setTimeout(resolve, 500))
  expectMove(await step('goInfinite then stop', 5, engine.stop()), START_MOVES, 'stop')
  if (/^Zelvan \d/.test(engine.id.name)) await checkGuiFeatures(engine, step)
  await step('quit', 5, engine.quit())
}

async function main() {
  const engines = process.argv.slice(2)
  if (engines.length === 0) {
    console.error('usage: node check.js ENGINE...')
    process.exit(2)
  }
  for (const path of engines) {
    try {
      await check(path)
    } catch (error) {
      console.error(`FAIL: ${path}: ${error.message}`)
      process.exit(1)
    }
  }
}

main()
