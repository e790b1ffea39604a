// The two clocks of a game with a time control: the time each side has left, the increment it
// gets after each of its moves, and which clock runs. Times are in milliseconds.

// The common controls: minutes + seconds of increment.
export const TIME_CONTROLS = ['1+0', '3+0', '3+2', '5+0', '5+3', '10+0', '10+5', '15+10', '30+0']

export function parseControl (text) {
  const m = /^(\d+)\+(\d+)$/.exec(text || '')
  return m ? { name: text, base: Number(m[1]) * 60000, increment: Number(m[2]) * 1000 } : null
}

export class Clocks {
  constructor (control, now = () => performance.now()) {
    this.control = control
    this.now = now
    this.left = { w: control.base, b: control.base }
    this.running = null
    this.since = 0
  }

  remaining (side) {
    const left = this.left[side] - (this.running === side ? this.now() - this.since : 0)
    return Math.max(0, left)
  }

  start (side) {
    this.stop()
    this.running = side
    this.since = this.now()
  }

  stop () {
    if (this.running) this.left[this.running] = this.remaining(this.running)
    this.running = null
  }

  // side has moved: its increment, and the other side's clock runs.
  moved (side) {
    this.stop()
    this.left[side] += this.control.increment
    this.start(side === 'w' ? 'b' : 'w')
  }

  get flagged () {
    return this.running && this.remaining(this.running) <= 0 ? this.running : null
  }

  // 4:59, 0:09.8 (tenths under ten seconds).
  static text (ms) {
    if (ms < 10000) return `0:0${(Math.floor(ms / 100) / 10).toFixed(1)}`
    const s = Math.ceil(ms / 1000)
    const minutes = Math.floor(s / 60)
    const seconds = s % 60
    return `${minutes}:${String(seconds).padStart(2, '0')}`
  }

  toJSON () { return { control: this.control.name, left: { w: this.remaining('w'), b: this.remaining('b') } } }
}
