// The promise API over the Worker:
//   const { createEngine } = require('zelvan')
//   const engine = await createEngine()          // loaded, and 'uci' answered with 'uciok'
//   engine.onLine(line => console.log(line))
//   engine.send('position startpos')
//   engine.send('go depth 10')
//   await engine.ready()                          // 'isready' answered with 'readyok'
// In Node the engine runs in a worker thread, in a browser in a Web Worker (zelvan.worker.js,
// found beside the page unless options.workerUrl says where). Loaded with a script tag in a page
// (without a bundler), it defines the global zelvan.createEngine.
//
// The lines reach a running search without Asyncify where the host allows it: in Node and in a
// cross-origin isolated page through a SharedArrayBuffer ring that this side writes and the
// worker reads with Atomics (the ring's layout: host.js), in a browser with JavaScript Promise
// Integration through the worker's messages; elsewhere the worker runs the Asyncify module.
'use strict'

const inNode = typeof process === 'object' && process.versions != null && process.versions.node != null &&
  typeof window === 'undefined'

const RING_CONTROL = 4 // words before the bytes: written, read, ended, sequence
const RING_BYTES = 1 << 18

// The writing side of the ring. Bytes that do not fit wait here until the engine has read enough.
function makeRingWriter () {
  const buffer = new SharedArrayBuffer(RING_CONTROL * 4 + RING_BYTES)
  const control = new Int32Array(buffer, 0, RING_CONTROL)
  const data = new Uint8Array(buffer, RING_CONTROL * 4)
  const waiting = []
  let timer = null
  const raise = () => {
    Atomics.add(control, 3, 1)
    Atomics.notify(control, 3)
  }
  const flush = () => {
    timer = null
    while (waiting.length > 0) {
      const bytes = waiting[0]
      const written = Atomics.load(control, 0) >>> 0
      const free = RING_BYTES - ((written - Atomics.load(control, 1)) >>> 0)
      const n = Math.min(free, bytes.length)
      if (n === 0) break
      const at = written % RING_BYTES
      const first = Math.min(n, RING_BYTES - at)
      data.set(bytes.subarray(0, first), at)
      if (n > first) data.set(bytes.subarray(first, n), 0)
      Atomics.store(control, 0, (written + n) | 0)
      raise()
      if (n === bytes.length) waiting.shift()
      else waiting[0] = bytes.subarray(n)
    }
    if (waiting.length > 0) timer = setTimeout(flush, 1)
  }
  return {
    buffer,
    write (bytes) {
      waiting.push(bytes)
      if (timer === null) flush()
    },
    end () {
      Atomics.store(control, 2, 1)
      raise()
    }
  }
}

// Whether this side can share memory with the worker: always in Node, in a page only when it is
// cross-origin isolated.
function canShare () {
  return typeof SharedArrayBuffer === 'function' && typeof Atomics === 'object' &&
    (inNode || (typeof crossOriginIsolated !== 'undefined' && crossOriginIsolated))
}

function hasJspi () {
  return typeof WebAssembly === 'object' && typeof WebAssembly.Suspending === 'function' &&
    typeof WebAssembly.promising === 'function'
}

// The input for these options: 'ring' where it can be shared and JSPI is not there or the ring
// is asked for, 'jspi' where it is there, else 'asyncify'.
function chooseInput (wanted) {
  if (wanted === 'asyncify') return 'asyncify'
  if (canShare() && (wanted === 'ring' || !hasJspi())) return 'ring'
  return hasJspi() ? 'jspi' : canShare() ? 'ring' : 'asyncify'
}

// The engine's worker without the UCI handshake: input bytes in, output lines out (or, with
// options.rawOutput, the output's bytes, line by line, to onOutput). The input goes into the
// ring, or is posted as { zelvan: { bytes } } and { zelvan: { end: true } }.
function openEngine (options) {
  options = options || {}
  const input = chooseInput(options.input)
  const ring = input === 'ring' ? makeRingWriter() : null
  const settings = { exact: !!options.exact, input, ring: ring ? ring.buffer : undefined, rawOutput: !!options.rawOutput }
  let worker
  let postToWorker
  const lineListeners = new Set()
  const outputListeners = []
  const exitListeners = []
  const errorListeners = []
  let ended = false
  const ends = (status, files) => {
    if (ended) return
    ended = true
    for (const fn of exitListeners) fn(status, files)
  }
  const fromWorker = data => {
    if (typeof data === 'string') {
      for (const fn of [...lineListeners]) fn(data)
    } else if (data && data.zelvan && data.zelvan.output) {
      for (const fn of outputListeners) fn(data.zelvan.output)
    } else if (data && data.zelvan && 'exit' in data.zelvan) {
      ends(data.zelvan.exit, data.zelvan.files)
    }
  }
  if (inNode) {
    const { Worker } = require('worker_threads')
    const path = require('path')
    worker = new Worker(path.join(__dirname, 'zelvan.worker.js'), { workerData: settings })
    postToWorker = message => worker.postMessage(message)
    worker.on('message', fromWorker)
    worker.on('exit', status => ends(status, null))
    worker.on('error', error => { for (const fn of errorListeners) fn(error) })
  } else {
    worker = new Worker(String(options.workerUrl || 'zelvan.worker.js'))
    postToWorker = message => worker.postMessage(message)
    postToWorker({ zelvan: settings })
    worker.addEventListener('message', e => fromWorker(e.data))
    worker.addEventListener('error', e => {
      const error = new Error(e.message || 'worker error')
      for (const fn of errorListeners) fn(error)
    })
  }
  return {
    input,
    write (bytes) {
      if (ring) ring.write(bytes)
      else postToWorker({ zelvan: { bytes } })
    },
    end () {
      if (ring) ring.end()
      else postToWorker({ zelvan: { end: true } })
    },
    onLine (fn) {
      lineListeners.add(fn)
      return () => lineListeners.delete(fn)
    },
    onOutput: fn => outputListeners.push(fn),
    onExit: fn => exitListeners.push(fn),
    onError: fn => errorListeners.push(fn),
    terminate () {
      worker.terminate()
      if (!inNode) ends(null, null)
    }
  }
}

// The fields of the engine's option lines: name, type, default, min, max, var (a list).
function parseOption (line) {
  const words = line.split(/\s+/).filter(Boolean).slice(1)
  const keys = ['name', 'type', 'default', 'min', 'max', 'var']
  const option = { var: [] }
  let key = null
  let value = []
  const keep = () => {
    if (key === null) return
    const text = value.join(' ')
    if (key === 'var') option.var.push(text)
    else option[key] = key === 'min' || key === 'max' ? Number(text) : text
  }
  for (const word of words) {
    if (keys.includes(word) && !(key === 'name' && word !== 'type')) {
      keep()
      key = word
      value = []
    } else {
      value.push(word)
    }
  }
  keep()
  return option
}

function createEngine (options) {
  options = options || {}
  const worker = openEngine(options)
  const encoder = new TextEncoder()
  const listeners = new Set()
  const waiting = [] // {test, resolve, reject}
  const handshake = [] // the lines before uciok
  let handshaking = true
  let exited = false
  let exitStatus = null
  let exitFiles = null
  const exitWaiters = []
  const fail = error => {
    for (const w of waiting.splice(0)) w.reject(error)
  }
  worker.onLine(line => {
    if (handshaking) handshake.push(line)
    for (let i = 0; i < waiting.length; i++) {
      if (waiting[i].test(line)) {
        waiting.splice(i, 1)[0].resolve(line)
        break
      }
    }
    for (const fn of listeners) fn(line)
  })
  worker.onError(error => fail(error))
  worker.onExit((status, files) => {
    exited = true
    exitStatus = status
    exitFiles = files
    fail(new Error('the engine has ended'))
    for (const resolve of exitWaiters.splice(0)) resolve(status)
  })
  const waitFor = pattern => new Promise((resolve, reject) => {
    if (exited) return reject(new Error('the engine has ended'))
    const test = typeof pattern === 'string' ? line => line === pattern || line.startsWith(pattern + ' ')
      : line => pattern.test(line)
    waiting.push({ test, resolve, reject })
  })
  const engine = {
    input: worker.input,
    id: {},
    options: [],
    send (line) {
      if (!exited) worker.write(encoder.encode(String(line) + '\n'))
    },
    onLine (fn) {
      listeners.add(fn)
      return () => listeners.delete(fn)
    },
    waitFor,
    ready () {
      const answer = waitFor('readyok')
      engine.send('isready')
      return answer.then(() => undefined)
    },
    quit () {
      if (exited) return Promise.resolve(exitStatus)
      const ended = new Promise(resolve => exitWaiters.push(resolve))
      engine.send('quit')
      // A browser worker reports its end; one that does not within 2 s is ended.
      if (!inNode) setTimeout(() => { if (!exited) worker.terminate() }, 2000)
      return ended
    },
    files: () => exitFiles,
    terminate () {
      if (!exited) worker.terminate()
    }
  }
  const uciok = waitFor('uciok')
  engine.send('uci')
  return uciok.then(() => {
    handshaking = false
    for (const line of handshake) {
      const m = /^id (name|author) (.*)$/.exec(line)
      if (m) engine.id[m[1]] = m[2]
      else if (/^option /.test(line)) engine.options.push(parseOption(line))
    }
    return engine
  })
}

if (typeof module === 'object' && module.exports) module.exports = { createEngine, openEngine }
else globalThis.zelvan = { createEngine, openEngine }
