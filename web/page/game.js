// The game record of the page: where it started, its moves, which of its positions is shown, and
// how it ended. chess.js knows the rules (legal moves, SAN, the end of a game, PGN); this keeps
// the list of moves, so that any position of the game can be shown and played from.
//
// The variant is an option of the record: standard chess through chess.js, Chess960 through the
// page's own rules (chess960.js), which have the part of chess.js's interface used here. In
// Chess960 a castling move's UCI text is the king taking its own rook (e1h1), as engines in
// UCI_Chess960 mode read and write it.
import { Chess, validateFen } from './vendor/chess.js/chess.js'
import { Chess960 } from './chess960.js'

export const STANDARD_START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
export const VARIANTS = ['standard', 'chess960']

// The rules of a variant, as a chess.js-like object on the position fen.
export const rulesFor = (variant, fen) => variant === 'chess960' ? new Chess960(fen) : new Chess(fen)

// A move's UCI text: from, to and the promotion piece.
export const uciOf = move => move.from + move.to + (move.promotion || '')

// The SAN of a line of UCI moves from a position, as far as its moves are legal there.
export function sanLine (fen, uciMoves, variant = 'standard') {
  const chess = rulesFor(variant, fen)
  const moves = []
  for (const uci of uciMoves) {
    const move = tryMove(chess, uci)
    if (!move) break
    moves.push({ san: move.san, color: move.color, number: Number(move.before.split(' ')[5]) })
  }
  return moves
}

// chess.js's move for a UCI text, made on chess; null when it is not legal there.
export function tryMove (chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(uci)) return null
  try {
    return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] })
  } catch (e) {
    return null
  }
}

// The reason of a FEN's refusal, or null when it is a legal position.
export function fenError (fen, variant = 'standard') {
  if (variant === 'chess960') {
    try {
      new Chess960(fen) // eslint-disable-line no-new
      return null
    } catch (e) {
      return String(e.message || e).replace(/^Invalid FEN: /, '')
    }
  }
  const check = validateFen(fen)
  if (!check.ok) return check.error.replace(/^Invalid FEN: /, '')
  const chess = new Chess(fen)
  // chess.js takes a position whose side not to move is in check; no game can reach it.
  const other = fen.split(' ')[1] === 'w' ? 'b' : 'w'
  const king = chess.findPiece({ type: 'k', color: other })[0]
  if (king && chess.isAttacked(king, fen.split(' ')[1])) return 'the side not to move is in check'
  return null
}

export class Game {
  constructor (fen = STANDARD_START, { variant = 'standard' } = {}) {
    if (!VARIANTS.includes(variant)) throw new Error(`the variant ${variant} is not played here`)
    this.variant = variant
    // A Chess960 start in Shredder-FEN (HAha) is kept, shown and sent in X-FEN (KQkq).
    this.startFen = variant === 'chess960' ? new Chess960(fen).fen() : fen
    this.moves = [] // chess.js's verbose moves, each with the FEN after it (move.after)
    this.ply = 0 // the position shown: after this many moves
    this.headers = {}
    this.ending = null // { result, reason } of a game that ended by the clock or otherwise off the board
  }

  chessAt (ply = this.ply) {
    const chess = rulesFor(this.variant, this.startFen)
    // chess.js replays SAN; the page's Chess960 rules find a move by its squares faster.
    const replay = this.variant === 'chess960' ? uciOf : move => move.san
    for (let i = 0; i < ply; i++) chess.move(replay(this.moves[i]))
    return chess
  }

  fenAt (ply = this.ply) { return ply === 0 ? this.startFen : this.moves[ply - 1].after }
  get fen () { return this.fenAt(this.ply) }
  get atEnd () { return this.ply === this.moves.length }
  turnAt (ply = this.ply) { return this.fenAt(ply).split(' ')[1] }
  lastMove (ply = this.ply) { return ply > 0 ? this.moves[ply - 1] : null }
  uciMoves (ply = this.ply) { return this.moves.slice(0, ply).map(uciOf) }

  // Plays a move ({from, to, promotion} or SAN) in the shown position; the moves after it, if the
  // shown position was an earlier one, are dropped. Returns the move, or null when it is illegal.
  play (move) {
    if (this.atEnd && this.over) return null
    const chess = this.chessAt()
    let made
    try {
      made = chess.move(move)
    } catch (e) {
      return null
    }
    this.moves.length = this.ply
    this.ending = null
    this.moves.push(made)
    this.ply++
    return made
  }

  // Takes back count moves from the end of the game (and whatever ended it).
  takeBack (count) {
    const n = Math.min(count, this.moves.length)
    this.moves.length -= n
    this.ply = this.moves.length
    this.ending = null
    return n
  }

  // How the game has ended at its last position: { result, reason }, or null while it goes on.
  get result () {
    if (this.ending) return this.ending
    const chess = this.chessAt(this.moves.length)
    const winner = chess.turn() === 'w' ? 'Black' : 'White'
    if (chess.isCheckmate()) return { result: chess.turn() === 'w' ? '0-1' : '1-0', reason: `Checkmate: ${winner} wins.` }
    if (chess.isStalemate()) return { result: '1/2-1/2', reason: 'Draw by stalemate.' }
    if (chess.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'Draw: insufficient material.' }
    if (chess.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'Draw by threefold repetition.' }
    if (chess.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'Draw by the fifty-move rule.' }
    return null
  }

  get over () { return this.result !== null }

  // The side to move has run out of time: a loss, or a draw where the other side cannot mate with
  // what it has left (a king alone, or with one knight or one bishop).
  flag (side) {
    const chess = this.chessAt(this.moves.length)
    const other = side === 'w' ? 'b' : 'w'
    const pieces = chess.board().flat().filter(p => p && p.color === other && p.type !== 'k')
    const loser = side === 'w' ? 'White' : 'Black'
    if (pieces.length === 0 || (pieces.length === 1 && 'nb'.includes(pieces[0].type))) {
      this.ending = { result: '1/2-1/2', reason: `Draw: ${loser}'s time ran out, and the other side cannot mate.` }
    } else {
      this.ending = { result: side === 'w' ? '0-1' : '1-0', reason: `${loser} lost on time.` }
    }
  }

  // The game in PGN with the record's headers (Event, Site, Date, White, Black, TimeControl...),
  // its Result, and SetUp and FEN when it started elsewhere than the start position.
  pgn () {
    if (this.variant === 'chess960') return this.pgn960()
    const chess = this.chessAt(this.moves.length)
    const result = this.result ? this.result.result : '*'
    for (const [key, value] of Object.entries(this.headers)) chess.setHeader(key, value)
    chess.setHeader('Result', result)
    if (this.startFen !== STANDARD_START) {
      chess.setHeader('SetUp', '1')
      chess.setHeader('FEN', this.startFen)
    }
    if (this.ending && this.ending.reason.includes('time')) chess.setHeader('Termination', 'time forfeit')
    // chess.js ends the move text with the Result header only when the game ended on the board.
    let text = chess.pgn({ maxWidth: 72 })
    if (!/(1-0|0-1|1\/2-1\/2|\*)\s*$/.test(text)) text = text.replace(/\s*$/, '') + ' ' + result
    return text
  }

  // The same for a Chess960 game, which chess.js cannot write: Variant, SetUp and FEN always
  // (the start position is part of the game), the moves numbered, lines of at most 72 characters.
  pgn960 () {
    const result = this.result ? this.result.result : '*'
    const headers = { Event: '?', Site: '?', Date: '????.??.??', Round: '?', White: '?', Black: '?', ...this.headers }
    headers.Result = result
    headers.Variant = 'Chess960'
    headers.SetUp = '1'
    headers.FEN = this.startFen
    if (this.ending && this.ending.reason.includes('time')) headers.Termination = 'time forfeit'
    const quote = v => String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"')
    const head = Object.entries(headers).map(([k, v]) => `[${k} "${quote(v)}"]`).join('\n')
    const words = []
    this.moves.forEach((move, i) => {
      const number = Number(move.before.split(' ')[5])
      if (move.color === 'w') words.push(`${number}.`)
      else if (i === 0) words.push(`${number}...`)
      words.push(move.san)
    })
    words.push(result)
    const lines = ['']
    for (const word of words) {
      const last = lines.length - 1
      if (lines[last] === '') lines[last] = word
      else if (lines[last].length + 1 + word.length <= 72) lines[last] += ' ' + word
      else lines.push(word)
    }
    return head + '\n\n' + lines.join('\n')
  }

  // A Chess960 game from PGN text (its Variant header says so): the headers read here, the moves
  // by the page's rules.
  static fromPgn960 (text) {
    const headers = {}
    const body = text.replace(/^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\]\s*$/gm, (all, key, value) => {
      headers[key] = value.replace(/\\(.)/g, '$1')
      return ''
    })
    if (!headers.FEN) throw new Error('Invalid PGN: a Chess960 game needs its FEN header.')
    let chess
    try {
      chess = new Chess960(headers.FEN)
    } catch (e) {
      throw new Error('Invalid PGN: the FEN header: ' + String(e.message || e).replace(/^Invalid FEN: /, ''))
    }
    const game = new Game(headers.FEN, { variant: 'chess960' })
    // Comments, variations, move numbers, annotations and the result are not moves.
    let moveText = body.replace(/\{[^}]*\}/g, ' ').replace(/;[^\n]*/g, ' ')
    while (/\([^()]*\)/.test(moveText)) moveText = moveText.replace(/\([^()]*\)/g, ' ')
    const tokens = moveText.split(/\s+/).map(t => t.replace(/^\d+\.+/, '')).filter(t => t && !/^\$\d+$/.test(t) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(t))
    for (const token of tokens) {
      try {
        game.moves.push(chess.move(token))
      } catch (e) {
        throw new Error(`Invalid PGN: the move ${token} is not legal after ${game.moves.length} moves.`)
      }
    }
    game.ply = game.moves.length
    for (const [key, value] of Object.entries(headers)) {
      if (!['SetUp', 'FEN', 'Result', 'Variant'].includes(key)) game.headers[key] = value
    }
    const stated = headers.Result
    if (stated && stated !== '*' && !game.over) {
      game.ending = { result: stated, reason: `The game ended ${stated}${headers.Termination ? ' (' + headers.Termination + ')' : ''}.` }
    }
    return game
  }

  // A game from PGN text: its headers, start position and moves. Throws an Error whose message
  // says what is wrong.
  static fromPgn (text) {
    if (/^\s*\[Variant\s+"(Chess960|Fischerandom|Fischer ?Random)"\]/im.test(String(text))) return Game.fromPgn960(String(text))
    const chess = new Chess()
    const trimmed = String(text).trim()
    if (trimmed === '') throw new Error('The PGN is empty.')
    try {
      chess.loadPgn(trimmed)
    } catch (e) {
      throw new Error('Invalid PGN: ' + String(e.message || e).replace(/^Invalid (PGN|move)[:.]?\s*/i, ''))
    }
    const headers = chess.getHeaders()
    const start = headers.FEN || STANDARD_START
    const game = new Game(start)
    game.moves = []
    const replay = new Chess(start)
    for (const san of chess.history()) game.moves.push(replay.move(san))
    game.ply = game.moves.length
    for (const [key, value] of Object.entries(headers)) {
      if (!['SetUp', 'FEN', 'Result'].includes(key)) game.headers[key] = value
    }
    // A result the moves do not show (a resignation, a loss on time) is kept.
    const stated = headers.Result
    if (stated && stated !== '*' && !game.over) {
      game.ending = { result: stated, reason: `The game ended ${stated}${headers.Termination ? ' (' + headers.Termination + ')' : ''}.` }
    }
    return game
  }

  // What the page keeps across a reload.
  toJSON () {
    return { startFen: this.startFen, moves: this.moves.map(uciOf), ply: this.ply, headers: this.headers, ending: this.ending, variant: this.variant }
  }

  static fromJSON (data) {
    const game = new Game(data.startFen, { variant: data.variant || 'standard' })
    const chess = rulesFor(game.variant, data.startFen)
    for (const uci of data.moves) {
      const move = tryMove(chess, uci)
      if (!move) break
      game.moves.push(move)
    }
    game.ply = Math.max(0, Math.min(data.ply | 0, game.moves.length))
    game.headers = data.headers || {}
    game.ending = data.ending || null
    return game
  }
}
