// The page: a board to play against the engine or analyse with it. The engine runs in a Web
// Worker (zelvan.worker.js, one UCI line per message); chess.js keeps the game (legal moves,
// SAN, PGN), cm-chessboard shows it and takes the moves.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js'
import { Chess, validateFen } from './vendor/chess.js/chess.js'

const $ = id => document.getElementById(id)
const STANDARD_START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'

// What the browser test reads; nothing on the page depends on it.
const record = { uciokMs: null, engineMoves: [], stopToBestmoveMs: [], lastNps: null, infoLines: 0 }
window.zelvanPage = record

let game = new Chess()
let startFen = STANDARD_START
let mode = 'play' // 'play': the engine answers the player's moves; 'analyse': go infinite on every position
let engineReady = false
// The search that runs: null, or { kind: 'move' | 'analyse', fen, turn, discard, stopAt }.
let search = null
let afterSearch = null // runs once the running search has printed its bestmove

const board = new Chessboard($('board'), {
  position: STANDARD_START,
  assetsUrl: 'vendor/cm-chessboard/assets/',
  style: { cssClass: 'default', showCoordinates: true, animationDuration: 150 }
})

// ---- the engine
const engine = new Worker('zelvan.worker.js')
const send = line => engine.postMessage(line)
engine.onmessage = e => onEngineLine(String(e.data))
engine.onerror = e => showMessage('The engine failed to load: ' + (e.message || 'unknown error'))
send('uci')

function onEngineLine (line) {
  if (line === 'uciok') {
    record.uciokMs = Math.round(performance.now())
    send('isready')
  } else if (line === 'readyok' && !engineReady) {
    engineReady = true
    $('engine-status').textContent = 'engine ready'
    updateControls()
    maybeEngineMove()
  } else if (line.startsWith('info ')) {
    onInfo(line)
  } else if (line.startsWith('bestmove')) {
    onBestmove(line.split(/\s+/)[1])
  }
}

// The fields of an info line: depth, score, nodes, nps, time, pv.
function parseInfo (line) {
  const t = line.split(/\s+/).filter(Boolean)
  const info = {}
  for (let i = 1; i < t.length; i++) {
    const key = t[i]
    if (key === 'pv') {
      info.pv = t.slice(i + 1)
      break
    }
    if (key === 'score') {
      info.score = { kind: t[i + 1], value: parseInt(t[i + 2], 10) }
      i += 2
      while (t[i + 1] === 'lowerbound' || t[i + 1] === 'upperbound') i++
    } else if (['depth', 'seldepth', 'nodes', 'nps', 'time', 'multipv'].includes(key)) {
      info[key] = parseInt(t[++i], 10)
    } else if (key === 'string') {
      break
    }
  }
  return info
}

function onInfo (line) {
  if (!search || search.discard) return
  const info = parseInfo(line)
  if (!info.pv || info.pv.length === 0 || info.depth === undefined) return
  let nps = info.nps
  if (nps === undefined && info.time > 0 && info.nodes !== undefined) nps = Math.round(info.nodes * 1000 / info.time)
  if (nps !== undefined) record.lastNps = nps
  record.infoLines++
  const row = document.createElement('tr')
  const cells = [String(info.depth), scoreText(info.score, search.turn), info.nodes !== undefined ? info.nodes.toLocaleString('en') : '',
    nps !== undefined ? nps.toLocaleString('en') : '', pvText(search.fen, info.pv)]
  for (const text of cells) {
    const cell = document.createElement('td')
    cell.textContent = text
    row.appendChild(cell)
  }
  const body = $('lines').tBodies[0]
  body.insertBefore(row, body.firstChild)
  while (body.rows.length > 12) body.deleteRow(body.rows.length - 1)
}

// The engine's score is the side to move's; the page shows it from White's side.
function scoreText (score, turn) {
  if (!score || Number.isNaN(score.value)) return ''
  const sign = turn === 'w' ? 1 : -1
  const v = score.value * sign
  if (score.kind === 'mate') return '#' + v
  return (v > 0 ? '+' : '') + (v / 100).toFixed(2)
}

// The line in SAN with move numbers, as far as its moves are legal.
function pvText (fen, pv) {
  const board = new Chess(fen)
  const parts = []
  for (const uci of pv) {
    const move = tryMove(board, uci)
    if (!move) break
    if (move.color === 'w') parts.push(board.moveNumber() + '.')
    else if (parts.length === 0) parts.push(board.moveNumber() - 1 + '…')
    parts.push(move.san)
  }
  return parts.join(' ')
}

function tryMove (chess, uci) {
  if (!/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(uci)) return null
  try {
    return chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] || 'q' })
  } catch (e) {
    return null
  }
}

function onBestmove (uci) {
  const finished = search
  search = null
  if (finished && finished.stopAt !== undefined) record.stopToBestmoveMs.push(Math.round(performance.now() - finished.stopAt))
  if (finished && !finished.discard && finished.kind === 'move') {
    record.engineMoves.push({ fen: finished.fen, move: uci })
    const move = tryMove(game, uci)
    if (!move) showMessage(`The engine's move ${uci} is not legal here.`)
    showPosition()
  }
  updateControls()
  const next = afterSearch
  afterSearch = null
  if (next) next()
  else maybeEngineMove()
}

function startSearch (kind, goLine) {
  const moves = game.history({ verbose: true }).map(m => m.from + m.to + (m.promotion || ''))
  send('position fen ' + startFen + (moves.length ? ' moves ' + moves.join(' ') : ''))
  search = { kind, fen: game.fen(), turn: game.turn(), discard: false }
  $('lines').tBodies[0].replaceChildren()
  send(goLine)
  updateControls()
}

// Ends the running search (its result is dropped when discard), then runs next.
function whenIdle (next, discard = true) {
  if (!search) return next()
  afterSearch = next
  if (discard) search.discard = true
  if (search.stopAt === undefined) {
    search.stopAt = performance.now()
    send('stop')
  }
}

function engineSide () { return $('side').value === 'w' ? 'b' : 'w' }

function maybeEngineMove () {
  if (!engineReady || search || game.isGameOver()) return
  if (mode === 'analyse') startSearch('analyse', 'go infinite')
  else if (game.turn() === engineSide()) startSearch('move', 'go movetime ' + $('movetime').value)
}

// ---- the board and the game
function showPosition () {
  board.setPosition(game.fen(), true)
  $('fen').value = game.fen()
  $('pgn').value = game.pgn({ maxWidth: 72 })
  let status = ''
  if (game.isCheckmate()) status = 'Checkmate: ' + (game.turn() === 'w' ? 'Black' : 'White') + ' wins.'
  else if (game.isStalemate()) status = 'Stalemate.'
  else if (game.isThreefoldRepetition()) status = 'Draw by repetition.'
  else if (game.isInsufficientMaterial()) status = 'Draw: insufficient material.'
  else if (game.isDraw()) status = 'Draw (fifty-move rule).'
  else status = (game.turn() === 'w' ? 'White' : 'Black') + ' to move' + (game.inCheck() ? ', in check.' : '.')
  $('game-status').textContent = status
}

function showMessage (text) { $('message').textContent = text }

function updateControls () {
  $('analyse').disabled = !engineReady || mode === 'analyse'
  $('stop').disabled = mode !== 'analyse'
  $('engine-move').disabled = !engineReady || mode === 'analyse' || game.isGameOver()
  $('analyse').textContent = 'Analyse'
}

// A move of the player's (from the board, or from the browser test through window.zelvanPage).
function playerMove (from, to, promotion) {
  if (search && search.kind === 'move') return false // the engine is thinking
  let move
  try {
    move = game.move({ from, to, promotion: promotion || 'q' })
  } catch (e) {
    return false
  }
  if (!move) return false
  showMessage('')
  whenIdle(() => maybeEngineMove())
  setTimeout(showPosition, 0)
  return true
}
record.playerMove = uci => playerMove(uci.slice(0, 2), uci.slice(2, 4), uci[4])
record.fen = () => game.fen()
record.searching = () => search !== null

board.enableMoveInput(event => {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (search && search.kind === 'move') return false
      const piece = game.get(event.squareFrom)
      return !!piece && piece.color === game.turn() && (mode === 'analyse' || piece.color !== engineSide())
    }
    case INPUT_EVENT_TYPE.validateMoveInput:
      return playerMove(event.squareFrom, event.squareTo)
    default:
      return true
  }
}, undefined)

function newGame (fen) {
  whenIdle(() => {
    startFen = fen
    game = new Chess(fen)
    send('ucinewgame')
    board.setOrientation($('side').value === 'w' ? COLOR.white : COLOR.black)
    showPosition()
    updateControls()
    maybeEngineMove()
  })
}

$('new-game').addEventListener('click', () => {
  mode = 'play'
  showMessage('')
  newGame(STANDARD_START)
})
$('side').addEventListener('change', () => {
  board.setOrientation($('side').value === 'w' ? COLOR.white : COLOR.black)
  whenIdle(() => maybeEngineMove())
})
$('analyse').addEventListener('click', () => {
  mode = 'analyse'
  whenIdle(() => maybeEngineMove())
  updateControls()
})
$('stop').addEventListener('click', () => {
  mode = 'play'
  // The analysis' bestmove is shown, not played.
  whenIdle(() => updateControls(), false)
  updateControls()
})
$('engine-move').addEventListener('click', () => {
  if (search && search.kind === 'move') return whenIdle(() => {}, false) // move now: the bestmove is played
  $('side').value = game.turn() === 'w' ? 'b' : 'w'
  board.setOrientation($('side').value === 'w' ? COLOR.white : COLOR.black)
  whenIdle(() => maybeEngineMove())
})
$('set-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim().replace(/\s+/g, ' ')
  const check = validateFen(fen)
  if (!check.ok) {
    showMessage(/^Invalid FEN/.test(check.error) ? check.error : 'Invalid FEN: ' + check.error)
    return
  }
  showMessage('')
  newGame(fen)
})
$('fen').addEventListener('keydown', e => { if (e.key === 'Enter') $('set-fen').click() })
$('copy-pgn').addEventListener('click', () => {
  const text = $('pgn').value
  const done = () => showMessage('')
  if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, () => {})
  else {
    $('pgn').select()
    document.execCommand('copy')
  }
})

showPosition()
updateControls()
