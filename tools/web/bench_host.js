// The bench's host for the WebAssembly build: an input queue that stays empty and open, as a
// terminal nobody types on, so that every poll of the search yields to Node's event loop as it
// does in the engine module.
Module.zelvanInput = {
  ready: () => false,
  take: () => 0,
  wait: () => new Promise(() => {}),
  poll: () => new Promise(resolve => setImmediate(resolve))
}
