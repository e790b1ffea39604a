// Runs the engine's WebAssembly module in a JavaScript host: Node's main thread (the CLI), a
// Node worker thread or a browser's Web Worker (zelvan.worker.js). The module reads its input
// from a source the host gives it (src/io/platform_emscripten.cpp): take copies the bytes the
// source holds, ready says whether it holds any or has ended, wait returns once it does, poll
// takes in what has arrived. The sources here:
//   messages  lines posted to a worker, or Node's 'data' events: wait and poll return promises
//             (a turn of the event loop), for the Asyncify module or JavaScript Promise
//             Integration (JSPI), which suspend the module until they settle;
//   ring      a SharedArrayBuffer that another thread writes (index.js): read and waited on
//             with Atomics, in a call that never returns to the event loop;
//   stdin     Node's standard input, read without blocking to poll and with blocking to wait.
// The module's standard output comes back as whole lines.
//
// Loaded with require() in Node and with importScripts() in a Web Worker (as the global zelvanHost).
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory()
  else root.zelvanHost = factory()
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict'

  // Whether this host has JavaScript Promise Integration (Chrome 137 and later; the standard API,
  // not the earlier WebAssembly.Function one).
  function hasJspi () {
    return typeof WebAssembly === 'object' && typeof WebAssembly.Suspending === 'function' &&
      typeof WebAssembly.promising === 'function'
  }

  // Which way the input reaches the module: wanted ('jspi', 'ring', 'asyncify', or nothing for
  // the best one) within what the host has (jspi: JSPI; ring: a ring was given). A ring, when
  // given, is the input, since the other side writes there; the Asyncify module runs anywhere.
  function chooseInput (wanted, host) {
    if (host.ring) return 'ring'
    if (wanted !== 'asyncify' && host.jspi) return 'jspi'
    return 'asyncify'
  }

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

  // Copies bytes out of a list of chunks, the first read up to offset.
  function takeChunks (state, heap, pointer, size) {
    let copied = 0
    while (copied < size && state.chunks.length > 0) {
      const chunk = state.chunks[0]
      const n = Math.min(size - copied, chunk.length - state.offset)
      heap.set(chunk.subarray(state.offset, state.offset + n), pointer + copied)
      copied += n
      state.offset += n
      if (state.offset >= chunk.length) {
        state.chunks.shift()
        state.offset = 0
      }
    }
    return copied
  }

  // The messages source: the bytes given to the engine and not read yet, in the chunks they came
  // in. push and end are called from the event loop, between the module's waits.
  function makeMessageInput () {
    const state = { chunks: [], offset: 0 }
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
        state.chunks.push(bytes)
        woken()
      },
      end () {
        ended = true
        woken()
      },
      ready: () => state.chunks.length > 0 || ended,
      take (heap, pointer, size) {
        const copied = takeChunks(state, heap, pointer, size)
        return copied > 0 ? copied : ended ? -1 : 0
      },
      wait () {
        if (state.chunks.length > 0 || ended) return Promise.resolve()
        return new Promise(resolve => { wake = resolve })
      },
      poll: makeYield()
    }
  }

  // The ring: a SharedArrayBuffer of RING_CONTROL 32-bit words and then the bytes. The words:
  // the count of bytes written and of bytes read (both modulo 2^32, so that their difference is
  // what the ring holds), whether the input has ended, and a sequence number that the writer
  // raises after every write and at the end, on which the reader waits. index.js writes it.
  const RING_CONTROL = 4
  const WRITTEN = 0
  const READ = 1
  const ENDED = 2
  const SEQUENCE = 3
  function makeRingInput (buffer) {
    const control = new Int32Array(buffer, 0, RING_CONTROL)
    const data = new Uint8Array(buffer, RING_CONTROL * 4)
    const held = () => (Atomics.load(control, WRITTEN) - Atomics.load(control, READ)) >>> 0
    const ended = () => Atomics.load(control, ENDED) !== 0
    return {
      ready: () => held() > 0 || ended(),
      take (heap, pointer, size) {
        const read = Atomics.load(control, READ) >>> 0
        const n = Math.min(size, held())
        if (n === 0) return ended() ? -1 : 0
        const at = read % data.length
        const first = Math.min(n, data.length - at)
        heap.set(data.subarray(at, at + first), pointer)
        if (n > first) heap.set(data.subarray(0, n - first), pointer + first)
        Atomics.store(control, READ, (read + n) | 0)
        return n
      },
      wait () {
        for (;;) {
          const sequence = Atomics.load(control, SEQUENCE)
          if (held() > 0 || ended()) return
          Atomics.wait(control, SEQUENCE, sequence)
        }
      },
      poll () {}
    }
  }

  // The stdin source: Node's standard input on the main thread, read with fs's synchronous calls.
  // A poll reads what has arrived without blocking, from a descriptor of its own that does not
  // block: on Linux /proc/self/fd/0 opened anew (a pipe, a FIFO, a terminal), or descriptor 0
  // itself where Node's own stream for it has made it non-blocking (a socket); a regular file
  // never blocks. A wait reads descriptor 0, which blocks until there is input, or where it does
  // not block, polls with pauses (1 ms at first, at most 8 ms). Returns null where standard input
  // cannot be read so here (Windows' pipes and consoles, a closed input): the caller falls back to
  // the messages source and the Asyncify module.
  function makeStdinInput (fs, platform, touchStdin) {
    let stat
    try {
      stat = fs.fstatSync(0)
    } catch (e) {
      return null
    }
    let poller = null
    if (stat.isFile()) {
      poller = 0
    } else if (platform === 'linux') {
      try {
        poller = fs.openSync('/proc/self/fd/0', fs.constants.O_RDONLY | fs.constants.O_NONBLOCK)
      } catch (e) {}
    }
    if (poller === null && platform !== 'win32' && (stat.isFIFO() || stat.isSocket())) {
      // Node's stream over a pipe or socket (libuv) sets the descriptor non-blocking; it never
      // reads, as nothing listens to it.
      touchStdin()
      poller = 0
    }
    if (poller === null) return null
    const state = { chunks: [], offset: 0 }
    let ended = false
    // One read: true when it brought bytes or the end, false when nothing was there.
    const readFrom = fd => {
      const chunk = Buffer.allocUnsafe(65536)
      for (;;) {
        try {
          const n = fs.readSync(fd, chunk, 0, chunk.length, null)
          if (n === 0) ended = true
          else state.chunks.push(chunk.subarray(0, n))
          return true
        } catch (e) {
          if (e.code === 'EINTR') continue
          if (e.code === 'EAGAIN' || e.code === 'EWOULDBLOCK') return false
          ended = true // EIO, EBADF: the input is gone
          return true
        }
      }
    }
    const empty = () => state.chunks.length === 0 && !ended
    const pause = new Int32Array(new SharedArrayBuffer(4))
    return {
      ready: () => !empty(),
      // As a native read, which gives what the descriptor holds up to size: where the chunks
      // held run out, what has arrived is read on without blocking. Else a line that ends past a
      // chunk's end (of 64 KiB) would be whole one poll later than in the native programs.
      take (heap, pointer, size) {
        let copied = takeChunks(state, heap, pointer, size)
        while (copied < size && !ended && readFrom(poller)) {
          copied += takeChunks(state, heap, pointer + copied, size - copied)
        }
        return copied > 0 ? copied : ended ? -1 : 0
      },
      wait () {
        for (let ms = 1; empty(); ms = Math.min(8, ms * 2)) {
          if (readFrom(0) || readFrom(poller)) break
          Atomics.wait(pause, 0, 0, ms)
        }
      },
      poll () {
        if (empty()) readFrom(poller)
      }
    }
  }

  // Starts the engine. options:
  //   createModule  the loader's factory (createZelvanModule) of the module that suits the input:
  //                 zelvan-engine.js for 'jspi', 'ring' and 'stdin', zelvan-engine-asyncify.js for
  //                 'asyncify'
  //   input         'jspi', 'asyncify' (a messages source: returned, to push to), 'ring' (with
  //                 ring, the SharedArrayBuffer), 'stdin' (with stdin, from makeStdinInput)
  //   exact         engine64's protocol instead of zelvan's
  //   args          zelvan's command-line arguments (bench 8, --version); none: UCI
  //   wasmBinary    the .wasm's bytes (Node); without it the .wasm is fetched from wasmUrl (with
  //                 JSPI) or by the loader from beside itself
  //   directory     Node: the real folder that is the engine's working directory (where it writes
  //                 its files); without it they stay in the module's memory, in /work
  //   onOutput(bytes)  one line of output with its line feed (a last line may lack it)
  //   onExit(status, files)  the engine ended, with the status a native run exits with and the
  //                 files in its working directory ([name, size] pairs); the module is left in
  //                 the middle of its call then, so the host must not use it again
  //   onError(text)    the module could not be loaded or stopped with an error
  // Returns { push(bytes), end() } for a messages source (input may be given before the module
  // has loaded), else {}.
  // The module compiled from options.wasmBinary, or fetched from options.wasmUrl.
  function compileModule (options) {
    if (options.wasmBinary) return WebAssembly.compile(options.wasmBinary)
    const fetched = () => fetch(options.wasmUrl, { credentials: 'same-origin' })
    return WebAssembly.compileStreaming(fetched())
      .catch(() => fetched().then(response => response.arrayBuffer()).then(bytes => WebAssembly.compile(bytes)))
  }

  // The engine's functions start as the host's baseline code and become optimised code once they
  // have run for a while: a fresh engine's first search would run at about half speed for its
  // first 50 ms or so. A throwaway instance of the same compiled module (its own memory, so that
  // nothing of it reaches the engine) runs zelvan's bench at depth WARM_UP_DEPTH first, which
  // gets the search's functions optimised; resolves to the module once it has.
  const WARM_UP_DEPTH = 5
  function warmUp (createModule, module, asyncify) {
    const input = { take: () => -1, ready: () => false, wait () {}, poll () {} }
    return createModule({
      zelvanInput: input,
      zelvanExact: false,
      zelvanArguments: ['bench', String(WARM_UP_DEPTH)],
      stdout: () => {},
      printErr: () => {},
      quit: (status, toThrow) => { throw toThrow },
      preRun: [m => {
        m.FS.mkdir('/work')
        m.FS.chdir('/work')
      }],
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then(instance => receive(instance, module))
        return {}
      }
    }).then(m => {
      // The Asyncify module's search unwinds at its polls, so its run is a promise.
      if (asyncify) return m.ccall('web_main', 'number', [], [], { async: true })
      m._web_main()
    }).then(() => module, () => module)
  }

  function runEngine (options) {
    const kind = options.input
    const input = kind === 'ring' ? makeRingInput(options.ring)
      : kind === 'stdin' ? options.stdin
        : makeMessageInput()
    const pending = []
    let exited = false
    let module = null
    const flush = () => {
      if (pending.length === 0) return
      options.onOutput(Uint8Array.from(pending))
      pending.length = 0
    }
    const files = () => {
      try {
        const fs = module.FS
        return fs.readdir('.').filter(n => n !== '.' && n !== '..').sort()
          .map(name => [name, fs.stat(name).size])
      } catch (e) {
        return []
      }
    }
    const exit = status => {
      if (exited) return
      exited = true
      flush()
      options.onExit(status, module ? files() : [])
    }
    const fail = text => {
      if (exited) return
      options.onError(text)
      exit(1)
    }
    const moduleOptions = {
      zelvanInput: input,
      zelvanExact: !!options.exact,
      zelvanArguments: options.args || [],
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
      },
      preRun: [m => {
        module = m
        m.FS.mkdir('/work')
        if (options.directory) m.FS.mount(m.NODEFS, { root: options.directory }, '/work')
        m.FS.chdir('/work')
      }]
    }
    if (options.wasmBinary) moduleOptions.wasmBinary = options.wasmBinary
    if (kind === 'jspi' || options.warmUp) {
      // The module compiled once; with warmUp a first instance of it searches before the engine's
      // own instance starts.
      const compiled = compileModule(options).then(module => options.warmUp ? warmUp(options.createModule, module, kind === 'asyncify') : module)
      moduleOptions.instantiateWasm = (imports, receive) => {
        // The two waits become imports that suspend the module on the promise they return.
        if (kind === 'jspi') {
          for (const name of ['host_wait_for_input', 'host_poll_input']) {
            imports.env[name] = new WebAssembly.Suspending(imports.env[name])
          }
        }
        compiled.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
          .catch(error => fail('cannot load the engine: ' + error))
        return {}
      }
    }
    const run = m => {
      module = m
      if (kind === 'jspi') return WebAssembly.promising(m.asm.web_main)()
      if (kind === 'asyncify') return m.ccall('web_main', 'number', [], [], { async: true })
      try {
        return m._web_main()
      } catch (error) {
        if (exited) return null
        throw error
      }
    }
    options.createModule(moduleOptions).then(run, error => {
      fail('cannot load the engine: ' + error)
      return null
    }).then(status => { if (status !== null) exit(status) }, error => fail(String(error)))
    return kind === 'jspi' || kind === 'asyncify' ? { push: bytes => input.push(bytes), end: () => input.end() } : {}
  }

  return { runEngine, chooseInput, hasJspi, makeStdinInput, RING_CONTROL }
})
