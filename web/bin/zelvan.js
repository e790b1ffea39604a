#!/usr/bin/env node
// The engine on standard input and output, as the native programs run: node zelvan.js [ARGS]
// is zelvan (ARGS: bench [DEPTH], --version, --help; none: UCI), node zelvan.js --exact is
// engine64 (which takes no arguments). Its exit status is the engine's.
//
// The engine runs in one call on the main thread and reads standard input with synchronous calls
// (host.js, the stdin source), with the module built without Asyncify; where standard input
// cannot be read so (Windows, a closed input), or with ZELVAN_INPUT=asyncify in the environment,
// it runs the Asyncify module on Node's stream events instead. ZELVAN_INPUT=stdin asks for the
// synchronous read and fails (status 2) where it cannot be had, for the tests.
'use strict'
const fs = require('fs')
const path = require('path')
const host = require('../host.js')

// V8 compiles the module with its optimising compiler at once, without the baseline code it would
// start with and replace while the search runs: a search of a second or two is a tenth faster.
// And it compiles every function before the engine starts, not each at its first call: lazily,
// the first search paid some 50 ms for compiling the search's functions (its go took 46 ms at
// depth 1, against 0.6 ms); eagerly, the start to uciok takes 0.28 s in place of 0.14 s on one
// core, less where V8's compiling threads have cores of their own.
require('v8').setFlagsFromString('--no-liftoff')
require('v8').setFlagsFromString('--no-wasm-lazy-compilation')

const args = process.argv.slice(2)
const exact = args.includes('--exact')

// Written at once and in whole: process.stdout may hold a write back until a later turn, and the
// engine's quit ends the process within its call.
function writeAll (bytes) {
  let done = 0
  while (done < bytes.length) {
    try {
      done += fs.writeSync(1, bytes, done, bytes.length - done)
    } catch (e) {
      if (e.code === 'EAGAIN') continue
      if (e.code === 'EPIPE') process.exit(1)
      throw e
    }
  }
}

function isFile (fd) {
  try {
    return fs.fstatSync(fd).isFile()
  } catch (e) {
    return false // a closed input
  }
}

const wanted = process.env.ZELVAN_INPUT
const stdin = wanted === 'asyncify' ? null : host.makeStdinInput(fs, process.platform, () => process.stdin)
if (!stdin && wanted === 'stdin') {
  process.stderr.write('zelvan: standard input cannot be read without blocking here\n')
  process.exit(2)
}
const name = stdin ? 'zelvan-engine' : 'zelvan-engine-asyncify'
const engine = host.runEngine({
  createModule: require(`../${name}.js`),
  input: stdin ? 'stdin' : 'asyncify',
  stdin,
  exact,
  args: exact ? [] : args,
  // The loader would fetch() the .wasm by its path, which Node's fetch does not take.
  wasmBinary: fs.readFileSync(path.join(__dirname, '..', `${name}.wasm`)),
  directory: process.cwd(),
  onOutput: writeAll,
  onExit: status => process.exit(status),
  onError: text => process.stderr.write(text + '\n')
})
// On Node's stream events, a file is read whole at once, as the native programs find all of it
// there at every poll: the stream reads a file in turns of Node's thread pool, and under load a
// search's poll could find the next line or the end not read yet. A pipe or a terminal arrives as
// the stream gives it.
if (!stdin && isFile(0)) {
  engine.push(fs.readFileSync(0))
  engine.end()
} else if (!stdin) {
  process.stdin.on('data', chunk => engine.push(chunk))
  process.stdin.on('end', () => engine.end())
  process.stdin.on('error', () => engine.end())
}
