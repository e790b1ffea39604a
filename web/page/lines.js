// The engine's info lines as the page shows them: the fields of a line, its score from White's
// side (as text, and as the evaluation bar's share), and the lines of one search by MultiPV index.

// The fields of an info line: depth, seldepth, multipv, score {kind, value, bound}, nodes, nps,
// time, hashfull, pv (a list of UCI moves). Fields the line lacks are left out.
export function parseInfo (line) {
  const t = line.split(/\s+/).filter(Boolean)
  const info = {}
  for (let i = 1; i < t.length; i++) {
    const key = t[i]
    if (key === 'pv') {
      info.pv = t.slice(i + 1)
      break
    }
    if (key === 'string') break
    if (key === 'score') {
      info.score = { kind: t[i + 1], value: parseInt(t[i + 2], 10) }
      i += 2
      while (t[i + 1] === 'lowerbound' || t[i + 1] === 'upperbound') info.score.bound = t[++i]
    } else if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull', 'currmovenumber'].includes(key)) {
      info[key] = parseInt(t[++i], 10)
    } else if (key === 'currmove') {
      info.currmove = t[++i]
    }
  }
  return info
}

// The score turned to White's side: the engine gives it from the side to move's.
export function whiteScore (score, turn) {
  if (!score || !Number.isFinite(score.value)) return null
  return { kind: score.kind, value: turn === 'w' ? score.value : -score.value }
}

// +0.35, -1.20, M3 (White mates in 3), -M2 (Black mates in 2).
export function scoreText (score) {
  if (!score) return ''
  if (score.kind === 'mate') return (score.value < 0 ? '-M' : 'M') + Math.abs(score.value)
  const v = score.value / 100
  return (v > 0 ? '+' : v < 0 ? '-' : '') + Math.abs(v).toFixed(2)
}

// White's share of the evaluation bar, 0 to 1: one half at equality, a mate fills it.
export function barShare (score) {
  if (!score) return 0.5
  if (score.kind === 'mate') return score.value > 0 ? 1 : score.value < 0 ? 0 : 0.5
  return 1 / (1 + Math.exp(-score.value / 250))
}

// The lines of one search, kept by MultiPV index: each the last full line of that index.
export class SearchLines {
  constructor (fen) {
    this.fen = fen
    this.turn = fen.split(' ')[1]
    this.byIndex = new Map()
    this.depth = 0
    this.nodes = 0
    this.nps = 0
  }

  // Takes an info line; true when it changed a line.
  add (info) {
    if (info.nodes !== undefined) this.nodes = info.nodes
    if (info.nps !== undefined) this.nps = info.nps
    if (!info.pv || info.pv.length === 0 || info.depth === undefined || !info.score) return false
    const index = info.multipv || 1
    this.depth = Math.max(this.depth, info.depth)
    this.byIndex.set(index, { ...info, white: whiteScore(info.score, this.turn) })
    return true
  }

  // The lines in MultiPV order, at most count of them.
  list (count) {
    return [...this.byIndex.entries()].filter(([i]) => i <= count).sort((a, b) => a[0] - b[0]).map(([, line]) => line)
  }

  get best () { return this.byIndex.get(1) || null }
}
