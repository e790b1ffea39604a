// The page's Chess960 rules (chess960.js) and its game record in Chess960 (game.js), in Node.
// usage: node tools/web/chess960_rules.mjs PAGE_DIR   (the page as tools/web/page.sh writes it)
//  1. perft of Chess960 positions against stockfish's counts in tests/data/chess960_perft.txt
//     (start and mid-game positions in X-FEN and Shredder-FEN, castlings of their own kind);
//  2. start positions by number against known ones, and all 960 distinct with a king between
//     its rooks and bishops on squares of both colours;
//  3. castling from the board: the king onto its own rook or onto its target square, where the
//     target square is a plain king move, a king that does not move, SAN, FEN after castling;
//  4. the ends of a game: mate, stalemate, insufficient material, fifty moves, threefold;
//  5. a game record: PGN with its Variant, SetUp and FEN headers written and read back, a mate
//     found, a bad PGN refused.
import fs from 'fs'
import path from 'path'
import { pathToFileURL } from 'url'

const page = path.resolve(process.argv[2] || '')
const repo = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..')
const { Chess960, backRank, startFen } = await import(pathToFileURL(path.join(page, 'chess960.js')))
const { Game } = await import(pathToFileURL(path.join(page, 'game.js')))

let failures = 0
const check = (condition, text) => {
  if (!condition) {
    failures++
    console.log('FAIL: ' + text)
  }
}

// ---- 1. perft: every case whose count is at most 400000, of a position given in both FEN forms
// the one and the other in turn (a few seconds in all), the castlings of their own kind at the
// file's end among them.
const started = Date.now()
const cases = fs.readFileSync(path.join(repo, 'tests/data/chess960_perft.txt'), 'utf8').split('\n')
  .filter(line => line.trim() && !line.startsWith('#')).map(line => line.split(';').map(s => s.trim()))
let counted = 0
let pairs = 0
for (const [i, [fen, depth, count]] of cases.entries()) {
  const board = f => f.split(' ').slice(0, 2).join(' ')
  const first = i + 1 < cases.length && board(cases[i + 1][0]) === board(fen)
  const second = i > 0 && board(cases[i - 1][0]) === board(fen)
  if (first) pairs++
  if (Number(count) > 400000 || (first && pairs % 2 === 0) || (second && pairs % 2 === 1)) continue
  const got = new Chess960(fen).perft(Number(depth))
  check(got === Number(count), `perft ${depth} of ${fen}: ${got}, not ${count}`)
  counted++
}
check(counted >= 25, `only ${counted} perft cases`)
console.log(`perft: ${counted} positions at depth 4 in ${((Date.now() - started) / 1000).toFixed(1)} s`)

// ---- 2. the numbering
const known = { 0: 'BBQNNRKR', 1: 'BQNBNRKR', 518: 'RNBQKBNR', 959: 'RKRNNQBB', 100: 'QBBNRNKR' }
for (const [n, rank] of Object.entries(known)) check(backRank(Number(n)) === rank, `position ${n}: ${backRank(Number(n))}, not ${rank}`)
const ranks = new Set()
for (let n = 0; n < 960; n++) {
  const rank = backRank(n)
  ranks.add(rank)
  const shape = rank.replace(/[BNQ]/g, '')
  const bishops = [...rank].map((p, i) => p === 'B' ? i % 2 : null).filter(x => x !== null)
  check(shape === 'RKR' && bishops.length === 2 && bishops[0] !== bishops[1], `position ${n}: ${rank}`)
}
check(ranks.size === 960, `${ranks.size} different start positions`)

// ---- 3. castling
const castlings = [
  // fen, the move given, the expected SAN, the FEN after it
  ['4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1', { from: 'e1', to: 'h1' }, 'O-O', '4k3/8/8/8/8/8/8/R4RK1 b - - 1 1'],
  ['4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1', { from: 'e1', to: 'g1' }, 'O-O', '4k3/8/8/8/8/8/8/R4RK1 b - - 1 1'],
  ['4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1', { from: 'e1', to: 'c1' }, 'O-O-O', '4k3/8/8/8/8/8/8/2KR3R b - - 1 1'],
  // king on b1: c1 is a plain king move, so only the rook's square castles long
  ['6kr/8/8/8/8/8/8/RK5R w KQk - 0 1', { from: 'b1', to: 'c1' }, 'Kc1', '6kr/8/8/8/8/8/8/R1K4R b k - 1 1'],
  ['6kr/8/8/8/8/8/8/RK5R w KQk - 0 1', { from: 'b1', to: 'a1' }, 'O-O-O', '6kr/8/8/8/8/8/8/2KR3R b k - 1 1'],
  // a king already on g8: its rook moves alone
  ['6kr/8/8/8/8/8/8/RK5R b KQk - 0 1', { from: 'g8', to: 'h8' }, 'O-O', '5rk1/8/8/8/8/8/8/RK5R w KQ - 1 2'],
  // rook on b1 kept by the B right (a file letter), king on d1 to c1
  ['4k3/8/8/8/8/8/8/RR1K4 w B - 0 1', { from: 'd1', to: 'b1' }, 'O-O-O', '4k3/8/8/8/8/8/8/R1KR4 b - - 1 1'],
  ['4k3/8/8/8/8/8/8/RR1K4 w B - 0 1', { from: 'd1', to: 'c1' }, 'Kc1', '4k3/8/8/8/8/8/8/RRK5 b - - 1 1'],
  ['nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w HEhe - 0 1', 'e2e4', 'e4', 'nnqbrkbr/pppppppp/8/8/4P3/8/PPPP1PPP/NNQBRKBR b KQkq - 0 1']
]
for (const [fen, move, san, after] of castlings) {
  const chess = new Chess960(fen)
  let made = null
  try {
    made = chess.move(move)
  } catch (e) {}
  check(made && made.san === san && made.after === after && chess.fen() === after,
    `${fen}, ${JSON.stringify(move)}: ${made && made.san} ${made && made.after}, not ${san} ${after}`)
}
// castling refused: through an attacked square, out of check, with a piece between
for (const [fen, move] of [
  ['4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1', 'e1h1'],
  ['4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1', 'e1a1'],
  ['4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1', 'e1a1'],
  ['4k3/8/8/8/8/8/8/q1RK4 w C - 0 1', 'd1c1'] // the rook shields c1 from the queen until it goes
]) {
  let made = null
  try {
    made = new Chess960(fen).move(move)
  } catch (e) {}
  check(made === null || !made.flags.match(/[kq]/), `${fen}: ${move} castles`)
}
const shredder = new Chess960('nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w HEhe - 0 1')
check(shredder.fen() === 'nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w KQkq - 0 1', `X-FEN of HEhe: ${shredder.fen()}`)
// K and Q mean the outermost rook on their side; another rook is named by its file.
for (const [fen, field, moves] of [
  ['rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1', 'Bb', 1], // the b-rook: O-O-O, the king to c1, the rook to d1
  ['4k3/8/8/8/8/8/8/4KRR1 w K - 0 1', 'K', 0], // the g-rook: f1 is taken, no castling
  ['4k3/8/8/8/8/8/8/4KRR1 w F - 0 1', 'F', 0], // the f-rook: g1 is taken by the other rook
  ['4k3/8/8/8/8/8/8/5KRR w G - 0 1', 'G', 1], // the inner rook: the king to g1, the rook to f1
  ['4k3/8/8/8/8/8/8/4KRR1 w G - 0 1', 'K', 0]
]) {
  const chess = new Chess960(fen)
  const castles = chess.moves({ verbose: true }).filter(m => m.kingTo).length
  check(chess.fen().split(' ')[2] === field && castles === moves, `${fen}: castling field ${chess.fen().split(' ')[2]}, ${castles} castlings`)
}
// A castling right without its rook is refused with the reason.
let noRook = null
try {
  new Chess960('4k3/8/8/8/8/8/8/4K1RR w F - 0 1') // eslint-disable-line no-new
} catch (e) {
  noRook = e.message
}
check(noRook && /no rook to castle with/.test(noRook), `a right on f1 without a rook there: ${noRook}`)

// ---- 4. the ends of a game
const ends = [
  ['k7/8/1Q6/8/8/8/8/7K b - - 0 1', 'isStalemate', true],
  ['k7/1Q6/1K6/8/8/8/8/8 b - - 0 1', 'isCheckmate', true],
  ['k7/8/8/8/8/8/8/6BK w - - 0 1', 'isInsufficientMaterial', true],
  ['k1b5/8/8/8/8/8/8/5B1K w - - 0 1', 'isInsufficientMaterial', true], // bishops on one colour
  ['kb6/8/8/8/8/8/8/5B1K w - - 0 1', 'isInsufficientMaterial', false],
  ['k7/8/8/8/8/8/8/5NNK w - - 0 1', 'isInsufficientMaterial', false],
  ['k7/8/8/8/8/8/8/1R5K w - - 100 80', 'isDrawByFiftyMoves', true],
  ['k7/8/8/8/8/8/8/1R5K w - - 99 80', 'isDrawByFiftyMoves', false]
]
for (const [fen, test, expected] of ends) check(new Chess960(fen)[test]() === expected, `${test} of ${fen}: not ${expected}`)
const repeated = new Chess960(startFen(518))
for (const m of ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1']) repeated.move(m)
check(!repeated.isThreefoldRepetition(), 'a position twice is no threefold repetition')
repeated.move('f6g8')
check(repeated.isThreefoldRepetition(), 'the start position a third time')

// ---- 5. the game record
const game = new Game(startFen(518), { variant: 'chess960' })
for (const san of ['f4', 'e5', 'g4', 'Qh4#']) check(game.play(san) !== null, `the move ${san}`)
check(game.result && game.result.result === '0-1', 'the fool\'s mate is a mate')
const castle = new Game('rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1', { variant: 'chess960' })
for (const move of [{ from: 'b1', to: 'a1' }, { from: 'b8', to: 'h8' }]) check(castle.play(move) !== null, `castle ${JSON.stringify(move)}`)
check(castle.uciMoves().join(' ') === 'b1a1 b8h8', `the castlings' UCI texts: ${castle.uciMoves().join(' ')}`)
castle.headers = { White: 'Player', Black: 'Zelvan' }
const pgn = castle.pgn()
for (const header of ['[Variant "Chess960"]', '[SetUp "1"]', '[FEN "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1"]', '[Result "*"]']) {
  check(pgn.includes(header), `the PGN has ${header}:\n${pgn}`)
}
check(/\n\n1\. O-O-O O-O \*$/.test(pgn), `the PGN's moves:\n${pgn}`)
const back = Game.fromPgn(pgn)
check(back.variant === 'chess960' && back.uciMoves().join(' ') === 'b1a1 b8h8' && back.headers.Black === 'Zelvan', 'the PGN read back')
check(Game.fromPgn(game.pgn()).result.result === '0-1', 'a mate read back from PGN')
let refused = null
try {
  Game.fromPgn(pgn.replace('O-O-O O-O', 'O-O-O Ke5'))
} catch (e) {
  refused = e.message
}
check(refused && /Ke5/.test(refused), `a bad move in a Chess960 PGN: ${refused}`)

if (failures) {
  console.log(`${failures} failures`)
  process.exit(1)
}
console.log('ok: the page\'s Chess960 rules')
