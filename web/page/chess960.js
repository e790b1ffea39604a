// Chess960 for the page: its start positions by number, and its rules, for a board that chess.js
// (which plays standard chess only) cannot play. The class Chess960 has the part of chess.js's
// interface that the game record and the page use: moves, move, fen, turn, get, board, findPiece,
// isAttacked, inCheck and the ends of a game, with moves in chess.js's verbose form.
//
// Castling follows the Chess960 rules: the king and the rook start on any files of the back rank;
// the king ends on the g-file (short) or the c-file (long) and the rook beside it on f or d; every
// square that either crosses or lands on is empty but for those two pieces, and no square the king
// crosses or lands on (its own included) is attacked. A castling move's `to` is the rook's square,
// as a UCI engine in Chess960 mode writes it (king takes own rook, e1h1); `kingTo` is where the
// king ends. FEN castling fields are read as X-FEN (KQkq: the outermost rook on that side; a file
// letter for another rook) or as Shredder-FEN (the rooks' files, HAha), and written as X-FEN.

const FILES = 'abcdefgh'
const KNIGHT_PLACES = ['NN---', 'N-N--', 'N--N-', 'N---N', '-NN--', '-N-N-', '-N--N', '--NN-', '--N-N', '---NN']

// The back rank of start position n (0..959) in Scharnagl's numbering, as white's pieces from the
// a-file to the h-file: 0 is BBQNNRKR, 518 the standard RNBQKBNR, 959 RKRNNQBB.
export function backRank (n) {
  if (!Number.isInteger(n) || n < 0 || n > 959) throw new Error('a Chess960 position is a number from 0 to 959')
  const rank = Array(8).fill(null)
  rank[2 * (n % 4) + 1] = 'B' // the light-squared bishop: b, d, f or h
  n = Math.floor(n / 4)
  rank[2 * (n % 4)] = 'B' // the dark-squared one: a, c, e or g
  n = Math.floor(n / 4)
  const empty = () => rank.map((p, i) => p ? -1 : i).filter(i => i >= 0)
  rank[empty()[n % 6]] = 'Q'
  n = Math.floor(n / 6)
  const free = empty()
  KNIGHT_PLACES[n].split('').forEach((c, i) => { if (c === 'N') rank[free[i]] = 'N' })
  const rest = empty() // rook, king, rook from left to right
  rank[rest[0]] = 'R'
  rank[rest[1]] = 'K'
  rank[rest[2]] = 'R'
  return rank.join('')
}

// The FEN of start position n, castling written as KQkq.
export function startFen (n) {
  const white = backRank(n)
  return `${white.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w KQkq - 0 1`
}

// Squares are 0..63, a1 = 0, h8 = 63.
const sq = name => FILES.indexOf(name[0]) + 8 * (Number(name[1]) - 1)
const nameOf = s => FILES[s & 7] + String((s >> 3) + 1)
const onBoard = (f, r) => f >= 0 && f < 8 && r >= 0 && r < 8
const other = color => color === 'w' ? 'b' : 'w'

const KNIGHT = [[1, 2], [2, 1], [2, -1], [1, -2], [-1, -2], [-2, -1], [-2, 1], [-1, 2]]
const KING = [[1, 0], [1, 1], [0, 1], [-1, 1], [-1, 0], [-1, -1], [0, -1], [1, -1]]
const ROOK = [[1, 0], [-1, 0], [0, 1], [0, -1]]
const BISHOP = [[1, 1], [1, -1], [-1, 1], [-1, -1]]

export class Chess960 {
  constructor (fen = startFen(518)) {
    this.load(fen)
  }

  // Reads a FEN; throws an Error that says what is wrong with it.
  load (fen) {
    const error = why => { throw new Error('Invalid FEN: ' + why) }
    const fields = String(fen).trim().split(/\s+/)
    if (fields.length < 4) error('it needs at least 4 fields')
    const rows = fields[0].split('/')
    if (rows.length !== 8) error('the board needs 8 ranks')
    const board = Array(64).fill(null)
    rows.forEach((row, i) => {
      let file = 0
      for (const c of row) {
        if (/[1-8]/.test(c)) file += Number(c)
        else if (/[pnbrqkPNBRQK]/.test(c)) {
          if (file > 7) error('a rank has more than 8 squares')
          board[file + 8 * (7 - i)] = { type: c.toLowerCase(), color: c === c.toUpperCase() ? 'w' : 'b' }
          file++
        } else error(`"${c}" is not a piece`)
      }
      if (file !== 8) error('a rank does not have 8 squares')
    })
    this.squares = board
    for (const color of 'wb') {
      if (this.findPiece({ type: 'k', color }).length !== 1) error(`${color === 'w' ? 'white' : 'black'} needs exactly one king`)
    }
    if (board.some((p, s) => p && p.type === 'p' && (s < 8 || s >= 56))) error('a pawn is on the first or last rank')
    if (!/^[wb]$/.test(fields[1])) error('the side to move is w or b')
    this.side = fields[1]
    this.castling = { w: [], b: [] } // the files of the rooks that may castle, per colour
    if (fields[2] !== '-') {
      for (const c of fields[2]) {
        const color = c === c.toUpperCase() ? 'w' : 'b'
        const back = color === 'w' ? 0 : 56
        const king = this.kingSquare(color)
        if ((king & 56) !== back) error(`the ${color === 'w' ? 'white' : 'black'} king is not on its first rank but may castle`)
        const isRook = f => { const p = board[back + f]; return p && p.type === 'r' && p.color === color }
        let file
        const lower = c.toLowerCase()
        if (lower === 'k' || lower === 'q') {
          const step = lower === 'k' ? 1 : -1
          file = -1
          for (let f = (king & 7) + step; f >= 0 && f < 8; f += step) if (isRook(f)) file = f
        } else if (/[a-h]/.test(lower)) {
          file = FILES.indexOf(lower)
        } else error(`"${c}" in the castling field`)
        if (file < 0 || !isRook(file) || file === (king & 7)) error(`no rook to castle with for "${c}"`)
        if (!this.castling[color].includes(file)) this.castling[color].push(file)
      }
    }
    for (const color of 'wb') {
      const files = this.castling[color]
      const king = this.kingSquare(color) & 7
      if (files.filter(f => f > king).length > 1 || files.filter(f => f < king).length > 1) error('two rooks may castle on one side')
    }
    this.epSquare = null
    if (fields[3] !== '-') {
      if (!/^[a-h][36]$/.test(fields[3])) error('the en passant square')
      this.epSquare = sq(fields[3])
    }
    this.halfMoves = fields[4] === undefined ? 0 : Number(fields[4])
    this.moveNumber = fields[5] === undefined ? 1 : Number(fields[5])
    if (!Number.isInteger(this.halfMoves) || this.halfMoves < 0) error('the half-move clock')
    if (!Number.isInteger(this.moveNumber) || this.moveNumber < 1) error('the move number')
    if (this.isAttacked(nameOf(this.kingSquare(other(this.side))), this.side)) error('the side not to move is in check')
    this.history = [] // { move, state } of the moves made, to take them back
    this.seen = [this.key()]
  }

  kingSquare (color) {
    return this.squares.findIndex(p => p && p.type === 'k' && p.color === color)
  }

  turn () { return this.side }
  get (name) { return this.squares[sq(name)] || undefined }
  findPiece ({ type, color }) {
    return this.squares.map((p, s) => p && p.type === type && p.color === color ? nameOf(s) : null).filter(Boolean)
  }

  // chess.js's board(): rank 8 first, each square null or { square, type, color }.
  board () {
    const rows = []
    for (let r = 7; r >= 0; r--) {
      const row = []
      for (let f = 0; f < 8; f++) {
        const p = this.squares[f + 8 * r]
        row.push(p ? { square: nameOf(f + 8 * r), type: p.type, color: p.color } : null)
      }
      rows.push(row)
    }
    return rows
  }

  castlingField () {
    let text = ''
    for (const color of 'wb') {
      const king = this.kingSquare(color)
      const back = color === 'w' ? 0 : 56
      const rook = f => { const p = this.squares[back + f]; return p && p.type === 'r' && p.color === color }
      for (const file of [...this.castling[color]].sort((a, b) => b - a)) {
        // K or Q when the rook is the outermost on its side of the king, else its file.
        const step = file > (king & 7) ? 1 : -1
        let outer = true
        for (let f = file + step; f >= 0 && f < 8; f += step) if (rook(f)) outer = false
        const letter = outer ? (step > 0 ? 'k' : 'q') : FILES[file]
        text += color === 'w' ? letter.toUpperCase() : letter
      }
    }
    return text || '-'
  }

  fen () {
    const rows = []
    for (let r = 7; r >= 0; r--) {
      let row = ''
      let gap = 0
      for (let f = 0; f < 8; f++) {
        const p = this.squares[f + 8 * r]
        if (!p) { gap++; continue }
        if (gap) row += gap
        gap = 0
        row += p.color === 'w' ? p.type.toUpperCase() : p.type
      }
      rows.push(row + (gap || ''))
    }
    const ep = this.epSquare !== null && this.epCapturable() ? nameOf(this.epSquare) : '-'
    return `${rows.join('/')} ${this.side} ${this.castlingField()} ${ep} ${this.halfMoves} ${this.moveNumber}`
  }

  // Whether a pawn of the side to move can take on the en passant square (the FEN shows it then).
  epCapturable () {
    return this.legalMoves().some(m => m.flags.includes('e'))
  }

  // The position as it counts for repetitions: the pieces, the side, the castling and en passant rights.
  key () {
    const ep = this.epSquare !== null && this.epCapturable() ? this.epSquare : '-'
    return this.squares.map(p => p ? p.color + p.type : '.').join('') + this.side + this.castling.w.join('') + '/' + this.castling.b.join('') + ep
  }

  // Whether the square is attacked by a piece of colour by.
  isAttacked (name, by) {
    const s = typeof name === 'number' ? name : sq(name)
    const f = s & 7
    const r = s >> 3
    const at = (ff, rr) => onBoard(ff, rr) ? this.squares[ff + 8 * rr] : null
    const is = (p, types) => p && p.color === by && types.includes(p.type)
    const forward = by === 'w' ? -1 : 1 // a pawn of by attacks from the rank behind the square
    if (is(at(f - 1, r + forward), 'p') || is(at(f + 1, r + forward), 'p')) return true
    if (KNIGHT.some(([df, dr]) => is(at(f + df, r + dr), 'n'))) return true
    if (KING.some(([df, dr]) => is(at(f + df, r + dr), 'k'))) return true
    const slides = (dirs, types) => dirs.some(([df, dr]) => {
      for (let ff = f + df, rr = r + dr; onBoard(ff, rr); ff += df, rr += dr) {
        const p = this.squares[ff + 8 * rr]
        if (p) return is(p, types)
      }
      return false
    })
    return slides(ROOK, 'rq') || slides(BISHOP, 'bq')
  }

  inCheck () { return this.isAttacked(this.kingSquare(this.side), other(this.side)) }
  isCheck () { return this.inCheck() }

  // The moves of the side to move that obey the movement of the pieces; some may leave the king
  // in check.
  pseudoMoves () {
    const us = this.side
    const moves = []
    const add = (from, to, flags, extra = {}) => {
      const piece = this.squares[from]
      const target = this.squares[to]
      const base = { from, to, piece: piece.type, color: us, flags, ...extra }
      if (target && !extra.castle) base.captured = target.type
      if (piece.type === 'p' && (to >> 3 === 7 || to >> 3 === 0)) {
        for (const promotion of 'qrbn') moves.push({ ...base, promotion, flags: flags + 'p' })
      } else moves.push(base)
    }
    for (let s = 0; s < 64; s++) {
      const p = this.squares[s]
      if (!p || p.color !== us) continue
      const f = s & 7
      const r = s >> 3
      const free = (ff, rr) => onBoard(ff, rr) && !this.squares[ff + 8 * rr]
      const enemy = (ff, rr) => onBoard(ff, rr) && this.squares[ff + 8 * rr] && this.squares[ff + 8 * rr].color !== us
      if (p.type === 'p') {
        const dir = us === 'w' ? 1 : -1
        if (free(f, r + dir)) {
          add(s, s + 8 * dir, 'n')
          if (r === (us === 'w' ? 1 : 6) && free(f, r + 2 * dir)) add(s, s + 16 * dir, 'b')
        }
        for (const df of [-1, 1]) {
          if (enemy(f + df, r + dir)) add(s, f + df + 8 * (r + dir), 'c')
          else if (onBoard(f + df, r + dir) && this.epSquare === f + df + 8 * (r + dir)) add(s, this.epSquare, 'e', { captured: 'p' })
        }
      } else if (p.type === 'n' || p.type === 'k') {
        for (const [df, dr] of p.type === 'n' ? KNIGHT : KING) {
          if (free(f + df, r + dr)) add(s, f + df + 8 * (r + dr), 'n')
          else if (enemy(f + df, r + dr)) add(s, f + df + 8 * (r + dr), 'c')
        }
      } else {
        const dirs = p.type === 'r' ? ROOK : p.type === 'b' ? BISHOP : ROOK.concat(BISHOP)
        for (const [df, dr] of dirs) {
          for (let ff = f + df, rr = r + dr; onBoard(ff, rr); ff += df, rr += dr) {
            if (free(ff, rr)) add(s, ff + 8 * rr, 'n')
            else {
              if (enemy(ff, rr)) add(s, ff + 8 * rr, 'c')
              break
            }
          }
        }
      }
    }
    this.castlingMoves().forEach(m => moves.push(m))
    return moves
  }

  castlingMoves () {
    const us = this.side
    const them = other(us)
    const king = this.kingSquare(us)
    const back = us === 'w' ? 0 : 56
    const moves = []
    if (this.inCheck()) return moves
    for (const file of this.castling[us]) {
      const rook = back + file
      const short = file > (king & 7)
      const kingTo = back + (short ? 6 : 2)
      const rookTo = back + (short ? 5 : 3)
      const span = (a, b) => { const list = []; for (let s = Math.min(a, b); s <= Math.max(a, b); s++) list.push(s); return list }
      const crossed = new Set([...span(king, kingTo), ...span(rook, rookTo)])
      if ([...crossed].some(s => s !== king && s !== rook && this.squares[s])) continue
      if (span(king, kingTo).some(s => this.isAttacked(s, them))) continue
      moves.push({ from: king, to: rook, kingTo, rookFrom: rook, rookTo, piece: 'k', color: us, flags: short ? 'k' : 'q', castle: true })
    }
    return moves
  }

  // Plays a pseudo-legal move on the board; returns what takes it back.
  makeRaw (m) {
    const state = { squares: this.squares.slice(), side: this.side, castling: { w: this.castling.w.slice(), b: this.castling.b.slice() }, epSquare: this.epSquare, halfMoves: this.halfMoves, moveNumber: this.moveNumber }
    const us = this.side
    const piece = this.squares[m.from]
    if (m.castle) {
      this.squares[m.from] = null
      this.squares[m.rookFrom] = null
      this.squares[m.kingTo] = piece
      this.squares[m.rookTo] = { type: 'r', color: us }
      this.castling[us] = []
    } else {
      if (m.flags.includes('e')) this.squares[m.to + (us === 'w' ? -8 : 8)] = null
      this.squares[m.to] = m.promotion ? { type: m.promotion, color: us } : piece
      this.squares[m.from] = null
      if (piece.type === 'k') this.castling[us] = []
      for (const color of 'wb') {
        const back = color === 'w' ? 0 : 56
        this.castling[color] = this.castling[color].filter(f => back + f !== m.from && back + f !== m.to)
      }
    }
    this.epSquare = m.flags === 'b' ? (m.from + m.to) / 2 : null
    this.halfMoves = piece.type === 'p' || m.captured ? 0 : this.halfMoves + 1
    if (us === 'b') this.moveNumber++
    this.side = other(us)
    return state
  }

  restore (state) {
    Object.assign(this, state)
  }

  legalMoves () {
    const us = this.side
    return this.pseudoMoves().filter(m => {
      const state = this.makeRaw(m)
      const legal = !this.isAttacked(this.kingSquare(us), other(us))
      this.restore(state)
      return legal
    })
  }

  // Counts the leaf positions of the legal move tree to the depth (perft).
  perft (depth) {
    if (depth === 0) return 1
    const moves = this.legalMoves()
    if (depth === 1) return moves.length
    let count = 0
    for (const m of moves) {
      const state = this.makeRaw(m)
      count += this.perft(depth - 1)
      this.restore(state)
    }
    return count
  }

  // The SAN of a legal move in this position (castling O-O / O-O-O, with + or #).
  san (m, legal = this.legalMoves()) {
    let text
    if (m.castle) text = m.flags === 'k' ? 'O-O' : 'O-O-O'
    else if (m.piece === 'p') {
      text = (m.captured ? FILES[m.from & 7] + 'x' : '') + nameOf(m.to) + (m.promotion ? '=' + m.promotion.toUpperCase() : '')
    } else {
      const rivals = legal.filter(o => !o.castle && o.piece === m.piece && o.to === m.to && o.from !== m.from)
      let which = ''
      if (rivals.length) {
        if (!rivals.some(o => (o.from & 7) === (m.from & 7))) which = FILES[m.from & 7]
        else if (!rivals.some(o => (o.from >> 3) === (m.from >> 3))) which = String((m.from >> 3) + 1)
        else which = nameOf(m.from)
      }
      text = m.piece.toUpperCase() + which + (m.captured ? 'x' : '') + nameOf(m.to)
    }
    const state = this.makeRaw(m)
    if (this.inCheck()) text += this.legalMoves().length === 0 ? '#' : '+'
    this.restore(state)
    return text
  }

  // A move in chess.js's verbose form: squares by name, san, lan (king takes rook for castling),
  // the FEN before and after it.
  verbose (m, legal) {
    const out = { color: m.color, piece: m.piece, from: nameOf(m.from), to: nameOf(m.to), flags: m.flags, san: this.san(m, legal), before: this.fen() }
    if (m.captured) out.captured = m.captured
    if (m.promotion) out.promotion = m.promotion
    if (m.castle) out.kingTo = nameOf(m.kingTo)
    out.lan = out.from + out.to + (m.promotion || '')
    const state = this.makeRaw(m)
    out.after = this.fen()
    this.restore(state)
    return out
  }

  // chess.js's moves(): SAN texts, or with verbose the move objects; square limits them to the
  // moves of the piece there.
  moves ({ square, verbose } = {}) {
    const legal = this.legalMoves()
    const chosen = square === undefined ? legal : legal.filter(m => m.from === sq(square))
    return chosen.map(m => verbose ? this.verbose(m, legal) : this.san(m, legal))
  }

  // Finds the legal move that a SAN text, a UCI text or { from, to, promotion } means: a king's
  // move onto its own rook castles, and so does a move onto its castling square when the king has
  // no plain move there. Throws when there is none.
  find (move) {
    const legal = this.legalMoves()
    let found = null
    if (typeof move === 'string' && !/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(move)) {
      const clean = s => s.replace(/[+#!?]+$/, '').replace(/0/g, 'O').replace(/=/, '')
      const wanted = clean(move.trim())
      found = legal.find(m => clean(this.san(m, legal)) === wanted) || null
    } else {
      const obj = typeof move === 'string' ? { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] } : move
      const from = sq(obj.from)
      const to = sq(obj.to)
      const promotion = obj.promotion || (legal.some(m => m.from === from && m.to === to && m.promotion) ? 'q' : undefined)
      found = legal.find(m => m.from === from && m.to === to && (m.promotion || undefined) === promotion) ||
        legal.find(m => m.castle && m.from === from && m.kingTo === to && !legal.some(o => !o.castle && o.from === from && o.to === to)) ||
        null
    }
    if (!found) throw new Error(`Invalid move: ${typeof move === 'string' ? move : JSON.stringify(move)}`)
    return { found, legal }
  }

  // Plays a move (as find reads it); returns it in verbose form, or throws when it is illegal.
  move (move) {
    const { found, legal } = this.find(move)
    const out = this.verbose(found, legal)
    this.history.push({ state: this.makeRaw(found), move: out })
    this.seen.push(this.key())
    return out
  }

  undo () {
    const last = this.history.pop()
    if (!last) return null
    this.restore(last.state)
    this.seen.pop()
    return last.move
  }

  isCheckmate () { return this.inCheck() && this.legalMoves().length === 0 }
  isStalemate () { return !this.inCheck() && this.legalMoves().length === 0 }
  isDrawByFiftyMoves () { return this.halfMoves >= 100 && !this.isCheckmate() }
  isThreefoldRepetition () {
    const now = this.key()
    return this.seen.filter(k => k === now).length >= 3
  }

  // No mate is possible: kings alone, or with one knight or one bishop, or only bishops all on
  // squares of one colour.
  isInsufficientMaterial () {
    const pieces = this.squares.map((p, s) => p && p.type !== 'k' ? { ...p, s } : null).filter(Boolean)
    if (pieces.length === 0) return true
    if (pieces.length === 1 && 'nb'.includes(pieces[0].type)) return true
    if (pieces.every(p => p.type === 'b')) {
      const shade = p => ((p.s & 7) + (p.s >> 3)) % 2
      return pieces.every(p => shade(p) === shade(pieces[0]))
    }
    return false
  }

  isDraw () { return this.isStalemate() || this.isInsufficientMaterial() || this.isThreefoldRepetition() || this.isDrawByFiftyMoves() }
  isGameOver () { return this.isCheckmate() || this.isDraw() }
}
