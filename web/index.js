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
'use strict'

const inNode = typeof process === 'object' && process.versions != null && process.versions.node != null &&
  typeof window === 'undefined'

function startWorker (options) {
  if (inNode) {
    const { Worker } = require('worker_threads')
    const path = require('path')
    const worker = new Worker(path.join(__dirname, 'zelvan.worker.js'), { workerData: { exact: !!options.exact } })
    return {
      post: line => worker.postMessage(line),
      onMessage: fn => worker.on('message', fn),
      onExit: fn => worker.on('exit', fn),
      onError: fn => worker.on('error', fn),
      terminate: () => worker.terminate()
    }
  }
  let url = String(options.workerUrl || 'zelvan.worker.js')
  if (options.exact) url += (url.includes('?') ? '&' : '?') + 'exact'
  const worker = new Worker(url)
  let exitHandler = null
  return {
    post: line => worker.postMessage(line),
    onMessage: fn => worker.addEventListener('message', e => fn(e.data)),
    onExit: fn => { exitHandler = fn },
    onError: fn => worker.addEventListener('error', e => fn(new Error(e.message || 'worker error'))),
    terminate: () => {
      worker.terminate()
      if (exitHandler) exitHandler(null)
    }
  }
}

function createEngine (options) {
  options = options || {}
  const worker = startWorker(options)
  const listeners = new Set()
  const waiting = [] // {test, resolve, reject}
  let exited = false
  let exitStatus = null
  const exitWaiters = []
  const fail = error => {
    for (const w of waiting.splice(0)) w.reject(error)
  }
  worker.onMessage(line => {
    for (let i = 0; i < waiting.length; i++) {
      if (waiting[i].test(line)) {
        waiting.splice(i, 1)[0].resolve(line)
        break
      }
    }
    for (const fn of listeners) fn(line)
  })
  worker.onError(error => fail(error))
  worker.onExit(status => {
    exited = true
    exitStatus = status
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
    send (line) {
      if (!exited) worker.post(String(line))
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
      if (!inNode) setTimeout(() => worker.terminate(), 100)
      return ended
    },
    terminate () {
      if (!exited) worker.terminate()
    }
  }
  const handshake = waitFor('uciok')
  engine.send('uci')
  return handshake.then(() => engine)
}

if (typeof module === 'object' && module.exports) module.exports = { createEngine }
else globalThis.zelvan = { createEngine }
