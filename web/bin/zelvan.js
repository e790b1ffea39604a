#!/usr/bin/env node
// The engine on standard input and output, as the native programs run: node zelvan.js [ARGS]
// is zelvan (ARGS: bench [DEPTH], --version, --help; none: UCI), node zelvan.js --exact is
// engine64 (which takes no arguments). Its exit status is the engine's.
'use strict'
const fs = require('fs')
const path = require('path')
const { runEngine } = require('../host.js')
const createModule = require('../zelvan-engine.js')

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

const engine = runEngine({
  createModule,
  exact,
  args: exact ? [] : args,
  // The loader would fetch() the .wasm by its path, which Node's fetch does not take.
  wasmBinary: fs.readFileSync(path.join(__dirname, '..', 'zelvan-engine.wasm')),
  directory: process.cwd(),
  onOutput: writeAll,
  onExit: status => process.exit(status),
  onError: text => process.stderr.write(text + '\n')
})
process.stdin.on('data', chunk => engine.push(chunk))
process.stdin.on('end', () => engine.end())
process.stdin.on('error', () => engine.end())
