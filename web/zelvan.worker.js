// The engine as a Worker, as browser engines conventionally offer it:
//   const worker = new Worker('zelvan.worker.js')       // engine64's protocol: 'zelvan.worker.js?exact'
//   worker.onmessage = e => console.log(e.data)          // every output line is one message string
//   worker.postMessage('uci')                            // every message is one input line
// The loader and the .wasm are fetched from the folder this script is in: with JavaScript Promise
// Integration (Chrome 137 and later) the module without Asyncify, elsewhere the Asyncify one
// ('?input=asyncify' asks for it).
//
// The promise API (index.js) posts as its first message an object instead,
//   { zelvan: { exact, input: 'jspi' | 'ring' | 'asyncify', ring: SharedArrayBuffer, rawOutput } }
// and then writes the input into the ring when it gave one (the worker does not return to its
// event loop while the engine runs then, so it reads no messages), else posts it as
// { zelvan: { bytes: Uint8Array } } and { zelvan: { end: true } } (the end of the input); when
// the engine has ended the worker posts { zelvan: { exit: status, files: [[name, size], ...] } }
// and closes. With rawOutput each output line comes as { zelvan: { output: Uint8Array } }, its
// bytes as the engine wrote them, line feed and all.
// The same script runs as a Node worker thread (the promise API in Node), with that object as
// its workerData.
'use strict'
;(function () {
  const inNode = typeof process === 'object' && typeof require === 'function' && !(typeof self === 'object' && self.postMessage)
  let host, post, onMessage, loadModule, wasmBinary, wasmUrl, exitThread
  if (inNode) {
    const { parentPort } = require('worker_threads')
    const path = require('path')
    host = require('./host.js')
    post = message => parentPort.postMessage(message)
    onMessage = handler => parentPort.on('message', handler)
    loadModule = name => {
      wasmBinary = require('fs').readFileSync(path.join(__dirname, name + '.wasm'))
      return require('./' + name + '.js')
    }
    exitThread = status => process.exit(status)
  } else {
    importScripts('host.js')
    host = self.zelvanHost
    post = message => self.postMessage(message)
    onMessage = handler => { self.onmessage = e => handler(e.data) }
    loadModule = name => {
      importScripts(name + '.js')
      wasmUrl = new URL(name + '.wasm', self.location.href).href
      return self.createZelvanModule
    }
    exitThread = () => self.close()
  }
  const decoder = new TextDecoder()
  const encoder = new TextEncoder()

  // Starts the engine with the settings of the API's first message, or of the worker's URL.
  function start (settings) {
    const api = settings !== null
    if (!api) {
      const query = inNode ? new URLSearchParams() : new URLSearchParams(self.location.search)
      settings = { exact: query.has('exact'), input: query.get('input') }
    }
    const ring = settings.ring || null
    const input = host.chooseInput(settings.input, { jspi: host.hasJspi(), ring: !!ring })
    const createModule = loadModule(input === 'asyncify' ? 'zelvan-engine-asyncify' : 'zelvan-engine')
    return host.runEngine({
      createModule,
      input,
      ring,
      exact: !!settings.exact,
      wasmBinary,
      wasmUrl,
      warmUp: true,
      onOutput: bytes => {
        if (settings.rawOutput) return post({ zelvan: { output: bytes } })
        const end = bytes.length > 0 && bytes[bytes.length - 1] === 10 ? bytes.length - 1 : bytes.length
        post(decoder.decode(bytes.subarray(0, end)))
      },
      onExit: (status, files) => {
        if (api) post({ zelvan: { exit: status, files } })
        exitThread(status)
      },
      onError: text => { if (typeof console !== 'undefined') console.warn('zelvan: ' + text) }
    })
  }

  // A string message is one line (a line feed in it ends one more); the API's messages are bytes
  // as they are, or the end of the input.
  const line = (engine, data) => {
    if (!engine.push) return
    const api = data !== null && typeof data === 'object' && data.zelvan
    if (!api) engine.push(encoder.encode(String(data) + '\n'))
    else if (api.bytes) engine.push(new Uint8Array(api.bytes))
    else if (api.end) engine.end()
  }
  if (inNode && require('worker_threads').workerData) {
    const engine = start(require('worker_threads').workerData)
    onMessage(data => line(engine, data))
  } else {
    let engine = null
    onMessage(data => {
      if (engine !== null) return line(engine, data)
      const first = data !== null && typeof data === 'object' && data.zelvan ? data.zelvan : null
      engine = start(first)
      if (first === null) line(engine, data)
    })
  }
})()
