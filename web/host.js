// Runs the engine's WebAssembly module in a JavaScript host: Node's main thread (the CLI), a
// Node worker thread or a browser's Web Worker (zelvan.worker.js). Input arrives as messages: the
// host keeps their bytes in a queue, which the module's line reader takes from (src/io/
// platform_emscripten.cpp); the module's standard output comes back as whole lines.
//
// Loaded with require() in Node and with importScripts() in a Web Worker (as the global zelvanHost).
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory()
  else root.zelvanHost = factory()
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict'

  // One turn of the event loop. Node: setImmediate runs after the pending input callbacks. A
  // worker: a message to itself, which queues behind the messages already posted to the worker
  // (setTimeout would do too, but browsers hold nested timeouts back to 4 ms each).
  function makeYield () {
    if (typeof setImmediate === 'function') return () => new Promise(resolve => setImmediate(resolve))
    const channel = new MessageChannel()
    const waiting = []
    channel.port1.onmessage = () => waiting.shift()()
    return () => new Promise(resolve => {
      waiting.push(resolve)
      channel.port2.postMessage(0)
    })
  }

  // The bytes given to the engine and not read yet, in the chunks they came in.
  function makeInputQueue () {
    const chunks = []
    let offset = 0 // into chunks[0]
    let ended = false
    let wake = null
    const woken = () => {
      if (wake) {
        const w = wake
        wake = null
        w()
      }
    }
    return {
      push (bytes) {
        if (ended || bytes.length === 0) return
        chunks.push(bytes)
        woken()
      },
      end () {
        ended = true
        woken()
      },
      ready () {
        while (chunks.length > 0 && offset >= chunks[0].length) {
          chunks.shift()
          offset = 0
        }
        return chunks.length > 0 || ended
      },
      // Copies at most size bytes into heap at pointer: the number copied, 0 when there is none
      // yet, -1 when the input has ended.
      take (heap, pointer, size) {
        let copied = 0
        while (copied < size && chunks.length > 0) {
          const chunk = chunks[0]
          const n = Math.min(size - copied, chunk.length - offset)
          heap.set(chunk.subarray(offset, offset + n), pointer + copied)
          copied += n
          offset += n
          if (offset >= chunk.length) {
            chunks.shift()
            offset = 0
          }
        }
        return copied > 0 ? copied : ended ? -1 : 0
      },
      wait () {
        if (chunks.length > 0 || ended) return Promise.resolve()
        return new Promise(resolve => { wake = resolve })
      },
      yieldTurn: makeYield()
    }
  }

  // Starts the engine. options:
  //   createModule  the loader's factory (createZelvanModule)
  //   exact         engine64's protocol instead of zelvan's
  //   args          zelvan's command-line arguments (bench 8, --version); none: UCI
  //   wasmBinary    the .wasm's bytes (Node); without it the loader fetches the .wasm beside itself
  //   directory     Node: the real folder that is the engine's working directory (where it writes
  //                 its files); without it they stay in the module's memory
  //   onOutput(bytes)  one line of output with its line feed (a last line may lack it)
  //   onExit(status)   the engine ended, with the status a native run exits with; the module is
  //                    left in the middle of its call then, so the host must not use it again
  //   onError(text)    the module could not be loaded or stopped with an error
  // Returns { push(bytes), end() }: input may be given before the module has loaded.
  function runEngine (options) {
    const input = makeInputQueue()
    const pending = []
    let exited = false
    const flush = () => {
      if (pending.length === 0) return
      options.onOutput(Uint8Array.from(pending))
      pending.length = 0
    }
    const exit = status => {
      if (exited) return
      exited = true
      flush()
      options.onExit(status)
    }
    const moduleOptions = {
      zelvanInput: input,
      stdout: byte => {
        pending.push(byte)
        if (byte === 10) flush()
      },
      printErr: text => { if (!exited) options.onError(text) },
      // exit() in the engine (quit): the host's handler may end the thread; otherwise the throw
      // unwinds the module's stack.
      quit: (status, toThrow) => {
        exit(status)
        throw toThrow
      }
    }
    if (options.wasmBinary) moduleOptions.wasmBinary = options.wasmBinary
    if (options.directory) {
      moduleOptions.preRun = [module => {
        module.FS.mkdir('/work')
        module.FS.mount(module.NODEFS, { root: options.directory }, '/work')
        module.FS.chdir('/work')
      }]
    }
    options.createModule(moduleOptions).then(
      module => module.ccall('zelvan_main', 'number', ['number', 'string'],
        [options.exact ? 1 : 0, (options.args || []).join('\n')], { async: true }),
      error => {
        options.onError('cannot load the engine: ' + error)
        return 1
      }
    ).then(status => exit(status), error => {
      if (!exited) {
        options.onError(String(error))
        exit(1)
      }
    })
    return { push: bytes => input.push(bytes), end: () => input.end() }
  }

  return { runEngine }
})
