// The page: a board to play against the engine or analyse with it, as chess sites have it. The
// game record (game.js) keeps the moves and the shown position, the engine client (engine.js) one
// search at a time, the clocks (clock.js) a game with a time control; this file shows them and
// takes the player's input. The engine runs in a Web Worker through the package's promise API.
//
// The URL may say ?engine=jspi|ring|asyncify (how the engine reads its input; default: the best
// the browser has) and ?worker=NAME (another worker script beside the page, for the tests).
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js'
import { Markers, MARKER_TYPE } from './vendor/cm-chessboard/src/extensions/markers/Markers.js'
import { Arrows, ARROW_TYPE } from './vendor/cm-chessboard/src/extensions/arrows/Arrows.js'
import { PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE } from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js'
import { Game, STANDARD_START, fenError, sanLine, tryMove, uciOf } from './game.js'
import { startFen as chess960Start } from './chess960.js'
import { EngineClient, strengthLevels } from './engine.js'
import { Clocks, TIME_CONTROLS, parseControl } from './clock.js'
import { parseInfo, scoreText, barShare, SearchLines } from './lines.js'

const $ = id => document.getElementById(id)
const STORE = 'zelvan-page-v1'
const LAST_MOVE = { class: 'marker-last-move', slice: 'markerSquare' }
const CHECK = { class: 'marker-check', slice: 'markerCircleFilled' }

// What the browser test reads and drives; nothing on the page depends on it.
const record = { uciokMs: null, input: null, engineMoves: [], stopToBestmoveMs: [], lastNps: null, infoLines: 0, sent: [] }
window.zelvanPage = record

const query = new URLSearchParams(location.search)
const client = new EngineClient(record)
let game = new Game()
let engineSide = 'b' // the side the engine plays, or null: the player moves both
let mode = 'play' // 'play', or 'analyse': go infinite on the shown position
let clocks = null // Clocks of a game with a time control
let lines = null // SearchLines of the last search of the shown position
let levels = [] // the engine's strength levels, when it has them
let applied = { multipv: 1, level: 0, chess960: false } // the options as last sent to the engine
let engineReady = false
let thinking = false // the engine searches its move

const board = new Chessboard($('board'), {
  position: STANDARD_START,
  assetsUrl: 'vendor/cm-chessboard/assets/',
  style: { cssClass: 'default', showCoordinates: true, animationDuration: 150 },
  extensions: [{ class: Markers, props: { autoMarkers: MARKER_TYPE.frame } }, { class: Arrows }, { class: PromotionDialog }]
})

// The orientation last asked for. The board turns once at a time and drops a turn asked for
// while one runs (a flip pressed twice quickly, a new game during a flip), so turns wait here
// for the one before them; each promise settles once the board shows its orientation.
let orientation = COLOR.white
let turning = Promise.resolve()
function orient (color) {
  orientation = color
  turning = turning.then(() => board.getOrientation() === orientation ? undefined : board.setOrientation(orientation))
  return turning
}

// ---- the engine
async function startEngine () {
  const options = {}
  if (query.get('engine')) options.input = query.get('engine')
  if (/^[\w.-]+\.js$/.test(query.get('worker') || '')) options.workerUrl = query.get('worker')
  try {
    await client.start(options)
  } catch (e) {
    showMessage('The engine failed to load: ' + (e.message || e))
    return
  }
  record.uciokMs = Math.round(performance.now())
  record.input = client.engine.input
  levels = strengthLevels(client.options)
  if (levels.length > 0) {
    $('strength').replaceChildren(...levels.map((level, i) => new Option(level.label, String(i))))
    $('strength').value = String(Math.min(stored.level || 0, levels.length - 1))
    $('strength-label').hidden = false
  }
  engineReady = true
  $('engine-status').textContent = `${client.id.name || 'engine'} ready`
  if (!game.headers.White) setPlayers()
  update()
  next()
}

// The position command of the shown position (or of the game's end).
function positionCommand (ply = game.ply) {
  const moves = game.uciMoves(ply)
  return 'position fen ' + game.startFen + (moves.length ? ' moves ' + moves.join(' ') : '')
}

function setOption (key, value, commands) {
  if (applied[key] === value) return
  applied[key] = value
  client.command(...commands)
}

// The engine plays Chess960 with UCI_Chess960 on: castling written as the king taking its own
// rook, FEN castling fields of Chess960. Sent before every search, once it changes.
function setVariant () {
  const on = game.variant === 'chess960'
  if (on && !client.options.some(o => o.name.toLowerCase() === 'uci_chess960')) {
    showMessage('This engine does not play Chess960 (it has no UCI_Chess960 option).')
  }
  setOption('chess960', on, [`setoption name UCI_Chess960 value ${on}`])
}

// What the engine does now: analyse the shown position, or play its move at the game's end.
function next () {
  if (!engineReady) return
  if (mode === 'analyse') return analyse()
  if (thinking || game.over || !game.atEnd || game.turnAt() !== engineSide) return
  engineMove()
}

function analyse () {
  setVariant()
  setOption('multipv', Number($('multipv').value), [`setoption name MultiPV value ${$('multipv').value}`])
  if (levels.length > 0) setOption('level', 0, levels[0].commands)
  const fen = game.fen
  const ply = game.ply
  lines = new SearchLines(fen)
  showLines()
  if (game.chessAt(ply).isGameOver()) return client.cancel()
  client.search(positionCommand(ply), 'go infinite', {
    onInfo: line => onInfo(line, fen),
    onBestmove: () => update()
  })
  update()
}

function engineMove () {
  setVariant()
  setOption('multipv', 1, ['setoption name MultiPV value 1'])
  const level = levels.length > 0 ? Number($('strength').value) : 0
  if (levels.length > 0) setOption('level', level, levels[level].commands)
  const length = game.moves.length
  const fen = game.fenAt(length)
  let go = 'go movetime ' + $('movetime').value
  if (clocks) {
    const inc = clocks.control.increment
    go = `go wtime ${Math.round(clocks.remaining('w'))} btime ${Math.round(clocks.remaining('b'))} winc ${inc} binc ${inc}`
  }
  lines = new SearchLines(fen)
  thinking = true
  client.search(positionCommand(), go, {
    onInfo: line => onInfo(line, fen),
    onBestmove: uci => {
      thinking = false
      // The game may have moved on (a take-back, a new game): the move is for a position left.
      if (game.moves.length !== length || game.fenAt(length) !== fen || game.over) return update()
      record.engineMoves.push({ fen, move: uci })
      game.ply = length // the move comes at the game's end, wherever the player looks
      const move = game.play({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] })
      if (!move) showMessage(`The engine's move ${uci} is not legal here.`)
      else afterMove(move)
    }
  })
  update()
}

function onInfo (line, fen) {
  if (!lines || lines.fen !== fen) return
  const info = parseInfo(line)
  if (info.nps !== undefined) record.lastNps = info.nps
  if (!lines.add(info)) return showSearchInfo()
  record.infoLines++
  showLines()
}

// ---- the game
function setPlayers () {
  const engine = client.id.name || 'Zelvan'
  game.headers.White = engineSide === 'w' ? engine : 'Player'
  game.headers.Black = engineSide === 'b' ? engine : 'Player'
}

// A new game from fen; an analysis goes on in it when keepAnalysis.
function newGame (fen = STANDARD_START, keepAnalysis = false, variant = $('variant').value) {
  client.cancel()
  thinking = false
  game = new Game(fen, { variant })
  engineSide = $('side').value === 'w' ? 'b' : 'w'
  if (!keepAnalysis) mode = 'play'
  const control = parseControl($('time-control').value)
  clocks = control ? new Clocks(control) : null
  const now = new Date()
  game.headers = {
    Event: 'Casual game',
    Site: 'Zelvan web page',
    Date: `${now.getFullYear()}.${String(now.getMonth() + 1).padStart(2, '0')}.${String(now.getDate()).padStart(2, '0')}`,
    Round: '-',
    TimeControl: control ? `${control.base / 1000}+${control.increment / 1000}` : '-'
  }
  setPlayers()
  if (engineReady) client.command('ucinewgame')
  orient(engineSide === 'w' ? COLOR.black : COLOR.white)
  showMessage('')
  update()
  next()
}

// A move was made at the game's end: the clocks, the end of the game, the engine's turn.
function afterMove (move) {
  // The clocks start with the first move made in play; an analysis does not count on them.
  if (clocks && mode === 'play') {
    if (!clocks.running) clocks.start(move.color === 'w' ? 'b' : 'w')
    else clocks.moved(move.color)
  }
  const result = game.result
  if (result) {
    if (clocks) clocks.stop()
    client.cancel()
    thinking = false
  }
  update(true)
  next()
}

// A move of the player's: {from, to, promotion} or SAN. False when it is not taken.
function playerMove (move) {
  if (!canMove()) return false
  const made = game.play(move)
  if (!made) return false
  showMessage('')
  afterMove(made)
  return true
}

// Whether the player may move in the shown position: not while the engine thinks on its move,
// not at the end of a game, not in a clock game's past.
function canMove () {
  if (thinking) return false
  if (game.atEnd ? game.over : clocks && clocks.running) return false
  return mode === 'analyse' || engineSide === null || game.turnAt() !== engineSide
}

function goTo (ply) {
  ply = Math.max(0, Math.min(ply, game.moves.length))
  if (ply === game.ply) return
  // A step of one move slides its piece; a jump shows the position at once, so that the
  // board does not lag behind keys held down or clicks on the move list.
  const step = Math.abs(ply - game.ply) === 1
  game.ply = ply
  update(step)
  if (mode === 'analyse') analyse()
}

function takeBack () {
  if (game.moves.length === 0) return
  client.cancel()
  thinking = false
  // Against the engine, back to the player's own move: the engine's last move goes too.
  const lastMover = game.turnAt(game.moves.length - 1)
  game.takeBack(engineSide !== null && mode === 'play' && lastMover === engineSide ? 2 : 1)
  if (clocks && clocks.running) clocks.start(game.turnAt())
  showMessage('')
  update(true)
  next()
}

function checkClocks () {
  if (!clocks || !clocks.running) return
  const side = clocks.flagged
  if (side) {
    clocks.stop()
    game.flag(side)
    client.cancel()
    thinking = false
    update(true)
  } else {
    showClocks()
  }
}
setInterval(checkClocks, 100)

// ---- showing it
function update (moved = false) {
  const chess = game.chessAt()
  board.setPosition(game.fen, moved)
  board.removeMarkers(LAST_MOVE)
  board.removeMarkers(CHECK)
  const last = game.lastMove()
  if (last) {
    board.addMarker(LAST_MOVE, last.from)
    board.addMarker(LAST_MOVE, last.to)
  }
  if (chess.inCheck()) board.addMarker(CHECK, chess.findPiece({ type: 'k', color: chess.turn() })[0])
  // The two text fields keep what the player is typing there.
  if (document.activeElement !== $('fen')) $('fen').value = game.fen
  if (document.activeElement !== $('pgn')) $('pgn').value = game.pgn()
  showStatus(chess)
  showMoves()
  showClocks()
  showLines()
  $('analyse').disabled = !engineReady || mode === 'analyse'
  $('stop').disabled = mode !== 'analyse'
  $('engine-move').disabled = !engineReady || mode === 'analyse' || game.over || !game.atEnd
  $('take-back').disabled = game.moves.length === 0
  $('first').disabled = $('back').disabled = game.ply === 0
  $('last').disabled = $('forward').disabled = game.atEnd
  $('movetime-label').hidden = clocks !== null
  $('variant').value = game.variant
  $('chess960-choice').hidden = game.variant !== 'chess960'
  save()
}

function showStatus (chess) {
  const result = game.result
  let text
  if (result && game.atEnd) text = `${result.reason} ${result.result}`
  else if (!game.atEnd) text = `Move ${Math.ceil(game.ply / 2)} of the game shown; ${game.moves.length - game.ply} more.`
  else if (thinking) text = 'The engine is thinking…'
  else text = (chess.turn() === 'w' ? 'White' : 'Black') + ' to move' + (chess.inCheck() ? ', in check.' : '.')
  if (result && !game.atEnd) text = `${result.reason} ${result.result} ` + text
  $('game-status').textContent = text
}

function showMoves () {
  const list = $('moves')
  list.replaceChildren()
  for (let i = 0; i < game.moves.length; i += 2) {
    const item = document.createElement('li')
    for (const ply of [i + 1, i + 2]) {
      if (ply > game.moves.length) break
      const button = document.createElement('button')
      button.className = 'move' + (ply === game.ply ? ' current' : '')
      button.textContent = game.moves[ply - 1].san
      button.dataset.ply = ply
      button.setAttribute('aria-current', ply === game.ply ? 'step' : 'false')
      button.addEventListener('click', () => goTo(ply))
      item.appendChild(button)
    }
    // A game from a position with Black to move: its first move stands after "1…".
    if (i === 0 && game.turnAt(0) === 'b') item.classList.add('black-first')
    list.appendChild(item)
  }
  list.start = Number(game.startFen.split(' ')[5]) || 1
  const current = list.querySelector('.current')
  if (current) current.scrollIntoView({ block: 'nearest' })
}

function showClocks () {
  for (const id of ['clock-top', 'clock-bottom']) $(id).hidden = clocks === null
  if (!clocks) return
  const bottom = board.getOrientation()
  for (const [id, side] of [['clock-bottom', bottom], ['clock-top', bottom === 'w' ? 'b' : 'w']]) {
    const element = $(id)
    element.querySelector('.clock-name').textContent = side === 'w' ? game.headers.White : game.headers.Black
    element.querySelector('.clock-time').textContent = Clocks.text(clocks.remaining(side))
    element.classList.toggle('running', clocks.running === side)
    element.classList.toggle('low', clocks.remaining(side) < 10000)
  }
}

function showSearchInfo () {
  if (!lines) return ($('search-info').textContent = '')
  const nps = lines.nps ? `, ${lines.nps.toLocaleString('en')} nodes per second` : ''
  $('search-info').textContent = lines.depth ? `depth ${lines.depth}, ${lines.nodes.toLocaleString('en')} nodes${nps}` : ''
}

// The lines table, the best move's arrow and the evaluation bar, for the shown position.
function showLines () {
  const body = $('lines').tBodies[0]
  const shown = lines && lines.fen === game.fen ? lines : null
  board.removeArrows()
  showSearchInfo()
  const list = shown ? shown.list(mode === 'analyse' ? Number($('multipv').value) : 1) : []
  body.replaceChildren(...list.map(line => {
    const row = document.createElement('tr')
    const san = sanLine(shown.fen, line.pv, game.variant)
    const text = san.map((m, i) => (m.color === 'w' ? m.number + '. ' : i === 0 ? m.number + '… ' : '') + m.san).join(' ')
    for (const cell of [String(line.multipv || 1), scoreText(line.white), String(line.depth), text]) {
      const td = document.createElement('td')
      td.textContent = cell
      row.appendChild(td)
    }
    return row
  }))
  const best = shown && shown.best
  if (best && best.pv.length > 0 && /^[a-h][1-8][a-h][1-8]/.test(best.pv[0])) {
    board.addArrow(ARROW_TYPE.info, best.pv[0].slice(0, 2), best.pv[0].slice(2, 4))
  }
  const score = best ? best.white : null
  const share = barShare(score)
  $('eval-white').style.height = (share * 100).toFixed(1) + '%'
  $('eval-text').textContent = score ? scoreText(score).replace(/^\+/, '') : ''
  $('eval-bar').classList.toggle('white-ahead', share >= 0.5)
  $('eval-bar').setAttribute('aria-valuenow', String(Math.round(share * 100)))
  $('eval-bar').setAttribute('aria-valuetext', score ? scoreText(score) : 'no evaluation')
}

function showMessage (text) { $('message').textContent = text }

// ---- what the page keeps across a reload
let restoring = true
function save () {
  if (restoring) return
  const data = {
    game: game.toJSON(),
    engineSide,
    control: clocks ? clocks.toJSON() : null,
    side: $('side').value,
    timeControl: $('time-control').value,
    movetime: $('movetime').value,
    multipv: $('multipv').value,
    level: Number($('strength').value || 0),
    orientation
  }
  try {
    localStorage.setItem(STORE, JSON.stringify(data))
  } catch (e) {}
}

let stored = {}
function restore () {
  try {
    stored = JSON.parse(localStorage.getItem(STORE) || '{}') || {}
    if (!stored.game) return
    game = Game.fromJSON(stored.game)
    engineSide = stored.engineSide === undefined ? 'b' : stored.engineSide
    for (const id of ['side', 'time-control', 'movetime', 'multipv']) {
      const key = id === 'time-control' ? 'timeControl' : id
      if (stored[key] !== undefined) $(id).value = stored[key]
    }
    const control = stored.control && parseControl(stored.control.control)
    if (control) {
      clocks = new Clocks(control)
      clocks.left = { w: stored.control.left.w, b: stored.control.left.b }
      if (game.moves.length > 0 && !game.over) clocks.start(game.turnAt(game.moves.length))
    }
    if (stored.orientation) orient(stored.orientation)
  } catch (e) {
    game = new Game()
  }
}

// ---- input
board.enableMoveInput(event => {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      const piece = game.chessAt().get(event.squareFrom)
      if (!piece || piece.color !== game.turnAt() || !canMove()) return false
      const moves = game.chessAt().moves({ square: event.squareFrom, verbose: true })
      // A Chess960 castling is marked on the rook and on the king's target square.
      const targets = moves.filter(m => m.kingTo && m.kingTo !== m.from && !moves.some(o => o.to === m.kingTo)).map(m => ({ to: m.kingTo }))
      board.addLegalMovesMarkers(moves.concat(targets))
      return true
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const chess = game.chessAt()
      const all = chess.moves({ square: event.squareFrom, verbose: true })
      // In Chess960 the king castles onto its own rook, or onto its target square where it has no
      // plain move.
      let moves = all.filter(m => m.to === event.squareTo)
      if (moves.length === 0) moves = all.filter(m => m.kingTo === event.squareTo)
      if (moves.length === 0) return false
      if (moves[0].promotion) {
        // The board shows the pawn on its square until a piece is chosen.
        board.showPromotionDialog(event.squareTo, moves[0].color, result => {
          if (result && result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            playerMove({ from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1) })
          }
          update()
        })
        return true
      }
      return playerMove({ from: event.squareFrom, to: event.squareTo })
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers()
      return true
    default:
      return true
  }
})

$('move-form').addEventListener('submit', e => {
  e.preventDefault()
  const text = $('move-input').value.trim()
  if (!text) return
  const chess = game.chessAt()
  const uci = /^[a-h][1-8][a-h][1-8][nbrq]?$/.test(text) ? tryMove(chess, text) : null
  const move = uci ? { from: uci.from, to: uci.to, promotion: uci.promotion } : text
  if (!canMove()) showMessage('Not your move now.')
  else if (playerMove(move)) $('move-input').value = ''
  else showMessage(`${text} is not a legal move here.`)
})

// A new game of the chosen variant; in Chess960 from the position whose number is given (0 to
// 959), else from a random one.
function newGameOfVariant () {
  if ($('variant').value !== 'chess960') return newGame()
  const text = $('chess960-number').value.trim()
  const number = text === '' ? Math.floor(Math.random() * 960) : Number(text)
  if (!Number.isInteger(number) || number < 0 || number > 959) return showMessage('A Chess960 position is a number from 0 to 959.')
  newGame(chess960Start(number), false, 'chess960')
  game.headers.Event = `Casual game, Chess960 position ${number}`
  update()
}
$('new-game').addEventListener('click', newGameOfVariant)
$('variant').addEventListener('change', newGameOfVariant)
$('chess960-random').addEventListener('click', () => {
  $('chess960-number').value = ''
  newGameOfVariant()
})
$('chess960-number').addEventListener('keydown', e => { if (e.key === 'Enter') newGameOfVariant() })
$('side').addEventListener('change', () => {
  engineSide = $('side').value === 'w' ? 'b' : 'w'
  setPlayers()
  orient(engineSide === 'w' ? COLOR.black : COLOR.white)
  update()
  next()
})
$('time-control').replaceChildren(new Option('none', ''), ...TIME_CONTROLS.map(c => new Option(c, c)))
$('analyse').addEventListener('click', () => {
  mode = 'analyse'
  thinking = false
  if (clocks) clocks.stop()
  analyse()
})
$('stop').addEventListener('click', () => {
  mode = 'play'
  client.stop() // the analysis' lines stay; its bestmove is not played
  update()
})
$('engine-move').addEventListener('click', () => {
  if (thinking) return client.stop() // move now: the bestmove is played
  engineSide = game.turnAt()
  $('side').value = engineSide === 'w' ? 'b' : 'w'
  setPlayers()
  orient(engineSide === 'w' ? COLOR.black : COLOR.white)
  next()
})
$('multipv').addEventListener('change', () => { if (mode === 'analyse') analyse() })
$('flip').addEventListener('click', () => {
  orient(orientation === COLOR.white ? COLOR.black : COLOR.white).then(() => update())
})
$('take-back').addEventListener('click', takeBack)
$('first').addEventListener('click', () => goTo(0))
$('back').addEventListener('click', () => goTo(game.ply - 1))
$('forward').addEventListener('click', () => goTo(game.ply + 1))
$('last').addEventListener('click', () => goTo(game.moves.length))
document.addEventListener('keydown', e => {
  if (e.target.closest('input, textarea, select') || e.altKey || e.ctrlKey || e.metaKey) return
  const keys = { ArrowLeft: game.ply - 1, ArrowRight: game.ply + 1, Home: 0, End: game.moves.length }
  if (e.key in keys) {
    e.preventDefault()
    goTo(keys[e.key])
  } else if (e.key === 'f') {
    $('flip').click()
  }
})

$('set-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim().replace(/\s+/g, ' ')
  const error = fenError(fen, $('variant').value)
  if (error) return showMessage('Invalid FEN: ' + error)
  newGame(fen, true)
  $('fen').value = game.fen
})
$('fen').addEventListener('keydown', e => { if (e.key === 'Enter') $('set-fen').click() })
$('load-pgn').addEventListener('click', () => {
  let loaded
  try {
    loaded = Game.fromPgn($('pgn').value)
  } catch (e) {
    return showMessage(e.message)
  }
  client.cancel()
  thinking = false
  game = loaded
  engineSide = null // the player goes through the game; Analyse or Engine, move now from here
  mode = 'play'
  clocks = null
  if (engineReady) client.command('ucinewgame')
  showMessage('')
  $('pgn').blur()
  update()
})
$('copy-pgn').addEventListener('click', () => {
  const text = game.pgn()
  const done = () => showMessage('The PGN is copied.')
  if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, () => {})
  else {
    $('pgn').value = text
    $('pgn').select()
    document.execCommand('copy')
    done()
  }
})
$('download-pgn').addEventListener('click', () => {
  const link = document.createElement('a')
  link.href = URL.createObjectURL(new Blob([game.pgn() + '\n'], { type: 'application/x-chess-pgn' }))
  // The players and the date, as far as the headers know them: Tal-Botvinnik.pgn,
  // You-Zelvan-2027-01-04.pgn.
  const known = ['White', 'Black', 'Date'].map(h => game.headers[h]).filter(v => v && !/^[?.\s-]*$/.test(v))
  const name = known.map(v => v.replace(/\./g, '-').replace(/[^\w-]+/g, '_')).join('-')
  link.download = (name || 'game') + '.pgn'
  link.click()
  setTimeout(() => URL.revokeObjectURL(link.href), 1000)
})

// The test's hand on the page: a move in UCI text as the player's, and the state.
record.playerMove = uci => playerMove({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] })
record.fen = () => game.fen
record.searching = () => client.busy
record.thinking = () => thinking
record.orientation = () => board.getOrientation()
record.setClock = (side, ms) => {
  if (!clocks) return
  clocks.left[side] = ms
  if (clocks.running === side) clocks.since = performance.now()
}
record.state = () => ({ ply: game.ply, moves: game.moves.map(uciOf), mode, engineSide, over: game.over, result: game.result, clocks: clocks && clocks.toJSON() })

restore()
if (!stored.game) newGame()
restoring = false
update()
startEngine()
