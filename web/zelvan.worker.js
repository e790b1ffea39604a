// The engine as a Worker, as browser engines conventionally offer it:
//   const worker = new Worker('zelvan.worker.js')       // engine64's protocol: 'zelvan.worker.js?exact'
//   worker.onmessage = e => console.log(e.data)          // every output line is one message string
//   worker.postMessage('uci')                            // every message is one input line
// The loader and the .wasm are fetched from the folder this script is in. The same script runs as
// a Node worker thread (the promise API in Node), with workerData {exact}.
'use strict'
;(function () {
  const inNode = typeof process === 'object' && typeof require === 'function' && !(typeof self === 'object' && self.postMessage)
  let post, onInput, exact, host, createModule, wasmBinary, exitThread
  if (inNode) {
    const { parentPort, workerData } = require('worker_threads')
    const path = require('path')
    host = require('./host.js')
    createModule = require('./zelvan-engine.js')
    wasmBinary = require('fs').readFileSync(path.join(__dirname, 'zelvan-engine.wasm'))
    exact = !!(workerData && workerData.exact)
    post = line => parentPort.postMessage(line)
    onInput = handler => parentPort.on('message', handler)
    exitThread = status => process.exit(status)
  } else {
    importScripts('host.js', 'zelvan-engine.js')
    host = self.zelvanHost
    createModule = self.createZelvanModule
    exact = /[?&]exact\b/.test(self.location.search)
    post = line => self.postMessage(line)
    onInput = handler => { self.onmessage = e => handler(e.data) }
    exitThread = () => self.close()
  }
  const decoder = new TextDecoder()
  const encoder = new TextEncoder()
  const engine = host.runEngine({
    createModule,
    exact,
    wasmBinary,
    onOutput: bytes => {
      const end = bytes.length > 0 && bytes[bytes.length - 1] === 10 ? bytes.length - 1 : bytes.length
      post(decoder.decode(bytes.subarray(0, end)))
    },
    onExit: status => exitThread(status),
    onError: text => { if (typeof console !== 'undefined') console.warn('zelvan: ' + text) }
  })
  // A message may hold several lines; each line feed ends one.
  onInput(data => engine.push(encoder.encode(String(data) + '\n')))
})()
