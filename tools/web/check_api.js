// Drives the installed package's promise API in Node as a library user would: usage:
// node check_api.js PACKAGE_DIR. Fails when a step does not settle in time or answers wrongly.
// The exact protocol runs with each input the API has in Node: the ring (its default) and the
// Asyncify module's messages.
'use strict'
const path = require('path')
const { createEngine } = require(path.resolve(process.argv[2]))

function within (seconds, what, promise) {
  let timer
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing within ${seconds} s`)), seconds * 1000)
  })
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer)).then(value => {
    console.log(`ok: ${what}`)
    return value
  })
}

async function exactChecks (input) {
  // engine64's protocol (the sessions through the CLI compare it byte for byte).
  const exact = await within(10, `createEngine({exact: true, input: ${input}})`, createEngine({ exact: true, input }))
  if (exact.input !== input) throw new Error(`asked for ${input}, ran ${exact.input}`)
  const lines = []
  exact.onLine(line => lines.push(line))
  exact.send('position startpos')
  exact.send('go depth 5')
  const best = await within(10, 'go depth 5', exact.waitFor('bestmove'))
  if (!/^bestmove [a-h][1-8][a-h][1-8]$/.test(best)) throw new Error(`go depth 5: ${best}`)
  const last = lines.filter(l => l.startsWith('info  nps ')).pop()
  if (!/^info {2}nps \d+ depth 5 seldepth \d+ score cp -?\d+ nodes \d+ pv( [a-h][1-8][a-h][1-8]){5} $/.test(last)) {
    throw new Error(`depth 5 line: ${last}`)
  }
  if (last.split(' pv ')[1].split(' ')[0] !== best.split(' ')[1]) throw new Error(`${best} is not the line's first move`)
  await within(5, 'ready', exact.ready())
  // An infinite search stops on stop, and isready is answered while it runs.
  exact.send('go infinite')
  await new Promise(resolve => setTimeout(resolve, 300))
  await within(2, 'isready during go infinite', exact.ready())
  const stopped = exact.waitFor('bestmove')
  exact.send('stop')
  await within(1, 'stop', stopped)
  const status = await within(5, 'quit', exact.quit())
  if (status !== 1) throw new Error(`quit: exit status ${status}`)
}

async function main () {
  await exactChecks('ring')
  await exactChecks('asyncify')

  const engine = await within(10, 'createEngine()', createEngine())
  // What the engine said before uciok: its name and its options, parsed.
  const hash = engine.options.find(o => o.name === 'Hash')
  const overhead = engine.options.find(o => o.name === 'Move Overhead')
  if (!/^Zelvan /.test(engine.id.name) || !hash || hash.type !== 'spin' || hash.min !== 1 || hash.default !== '16' ||
      !overhead || overhead.max !== 5000 || !engine.options.some(o => o.name === 'Clear Hash' && o.type === 'button')) {
    throw new Error(`id and options: ${JSON.stringify([engine.id, engine.options])}`)
  }
  console.log('ok: id and options parsed')
  engine.send('position startpos moves e2e4')
  engine.send('go movetime 300')
  const move = await within(5, 'go movetime 300', engine.waitFor('bestmove'))
  if (!/^bestmove [a-h][1-8][a-h][1-8]/.test(move)) throw new Error(`go movetime 300: ${move}`)
  await within(5, 'quit', engine.quit())
}

main().then(() => console.log('api check passed'), error => {
  console.error(`api check failed: ${error.message}`)
  process.exit(1)
})
