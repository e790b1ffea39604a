// The web page and the Worker in a real browser: Debian's Chromium, headless, through
// puppeteer-core (tools/web/browser/chromium.js). usage: node check.js PAGE_DIR [SCREENSHOT_DIR]
// PAGE_DIR is served on 127.0.0.1 plainly (no cross-origin isolation, as most static hosts) and,
// for the shared ring, cross-origin isolated. It checks, failing on any console error, page error
// or failed request:
//  1. every session of tests/sessions through the Worker (engine64's protocol, the raw input
//     and output bytes, the exit status and the files left), with each input the page can pick:
//     JSPI, the Asyncify module and the ring;
//  2. the page with the input it picks itself (JSPI in this Chromium): the first uciok within 2 s;
//     a game against the engine begun with the mouse (legal-move marks, last-move marks, the move
//     list), take-back, the move list by keyboard and by click, flip; games to a result:
//     checkmate (the move typed, the check mark), stalemate, insufficient material, the fifty-move
//     rule, threefold repetition, a loss on time in a game with a clock (go wtime btime winc
//     binc), each with its PGN result and headers; a promotion chosen in the dialog; analysis
//     with 3 lines, the best move's arrow and the evaluation bar, lines that follow the shown
//     position, Stop (bestmove within 200 ms); a bad FEN; PGN import, a bad PGN, export, copy and
//     download; the game kept across a reload;
//  3. strength levels from zelvan's own strength options (UCI_LimitStrength, UCI_Elo): the
//     levels offered and set before the engine's move;
//  4. the page at phone width: the board across it, the controls below, a move by touch;
//  5. the page forced to the Asyncify module and, cross-origin isolated, to the ring: a move
//     answered, an analysis and its Stop;
//  6. the promise API by a script tag in a page;
//  7. Chess960: start positions by number (0, 518, 959 against their known back ranks) and at
//     random; a game with a long castling each side, White's king dragged onto its target square
//     and Black's onto its own rook, and a short one, the engine told UCI_Chess960 and given the
//     castlings as king takes rook, its lines and its move legal in Chess960; a mate with its
//     PGN (Variant, SetUp, FEN) read back; the game kept across a reload; a Shredder-FEN set and
//     a castling right without its rook refused.
// With SCREENSHOT_DIR it writes web-page.png (desktop, analysing) and web-page-phone.png there.
'use strict'
const fs = require('fs')
const os = require('os')
const path = require('path')
const { serve, launch } = require('./chromium.js')
const { Chess } = require(path.join(__dirname, '../../../web/page/node_modules/chess.js'))

const root = path.resolve(process.argv[2] || '')
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null
if (shots) fs.mkdirSync(shots, { recursive: true })
const repo = path.join(__dirname, '..', '..', '..')
const sessionsDir = path.join(repo, 'tests', 'sessions')

// A worker that is zelvan without its strength options: it leaves them out of the answer to uci.
const NO_STRENGTH_WORKER = `
const post = self.postMessage.bind(self)
self.postMessage = message => {
  if (typeof message === 'string' && /^option name (UCI_LimitStrength|UCI_Elo|Skill Level) /.test(message)) return
  post(message)
}
importScripts('zelvan.worker.js')
`

// An empty page (without a request for a favicon) to load the promise API into.
const BLANK = '<!doctype html><link rel="icon" href="data:,"><title>zelvan</title>'

const problems = []
function watch (page, what) {
  page.on('console', msg => { if (msg.type() === 'error') problems.push(`${what}: console error: ${msg.text()}`) })
  page.on('pageerror', error => problems.push(`${what}: page error: ${error.message}`))
  page.on('requestfailed', request => problems.push(`${what}: request failed: ${request.url()}`))
  page.on('response', response => { if (response.status() >= 400) problems.push(`${what}: HTTP ${response.status()}: ${response.url()}`) })
  return page
}

const ok = text => console.log('ok: ' + text)
function expect (condition, text) {
  if (!condition) throw new Error(text)
}
const pause = ms => new Promise(resolve => setTimeout(resolve, ms))

// ---- 1. the sessions through the Worker
async function sessions (browser, server, input) {
  const page = watch(await browser.newPage(), `sessions (${input})`)
  await page.goto(server.url('blank.html'))
  await page.addScriptTag({ url: 'index.js' })
  const names = fs.readdirSync(sessionsDir).filter(f => f.endsWith('.uci')).map(f => f.slice(0, -4)).sort()
  let failed = 0
  const started = Date.now()
  for (const name of names) {
    const bytes = [...fs.readFileSync(path.join(sessionsDir, name + '.uci'))]
    const result = await page.evaluate(async (input, bytes) => {
      const engine = window.zelvan.openEngine({ exact: true, input, rawOutput: true })
      const output = []
      engine.onOutput(chunk => output.push(...chunk))
      const exited = new Promise(resolve => engine.onExit((status, files) => resolve({ status, files })))
      engine.write(new Uint8Array(bytes))
      engine.end()
      const timeout = new Promise(resolve => setTimeout(() => resolve({ status: 'no exit within 60 s', files: [] }), 60000))
      const end = await Promise.race([exited, timeout])
      engine.terminate()
      return { input: engine.input, output, ...end }
    }, input, bytes)
    expect(result.input === input, `sessions: asked for ${input}, ran ${result.input}`)
    let text = Buffer.from(result.output).toString('latin1').replace(/ nps -?[0-9]+/g, ' nps <nps>')
    text += `#### exit status ${result.status}\n`
    for (const [file, size] of result.files || []) text += `#### file ${file} ${size} bytes\n`
    const want = fs.readFileSync(path.join(sessionsDir, name + '.out'), 'latin1')
    if (text !== want) {
      failed++
      console.log(`DIFFERS (${input}): ${name}`)
      const got = text.split('\n')
      const wanted = want.split('\n')
      const i = got.findIndex((line, k) => line !== wanted[k])
      console.log(`  line ${i + 1}: want ${JSON.stringify(wanted[i])}\n  got ${JSON.stringify(got[i])}`)
    }
  }
  await page.close()
  expect(failed === 0, `${failed} of ${names.length} sessions differ through the Worker (${input})`)
  ok(`${names.length} of ${names.length} sessions match through the Worker (${input}) in ${((Date.now() - started) / 1000).toFixed(1)} s`)
}

// ---- the page
async function openPage (browser, url, what, viewport) {
  const page = watch(await browser.newPage(), what)
  if (viewport) await page.setViewport(viewport)
  await page.goto(url, { waitUntil: 'load' })
  await page.waitForFunction(() => window.zelvanPage && window.zelvanPage.uciokMs !== null, { timeout: 10000 })
  await page.waitForFunction(() => / ready$/.test(document.getElementById('engine-status').textContent), { timeout: 10000 })
  return page
}

const state = page => page.evaluate(() => window.zelvanPage.state())
const pageFen = page => page.evaluate(() => window.zelvanPage.fen())
// Whether the page draws the element (the hidden attribute is not enough: a rule may override it).
const shown = (page, selector) => page.$eval(selector, e => e.getClientRects().length > 0)
const statusText = page => page.$eval('#game-status', e => e.textContent)
const message = page => page.$eval('#message', e => e.textContent)
const engineMoves = page => page.evaluate(() => window.zelvanPage.engineMoves.length)
const waitEngineMove = (page, count) => page.waitForFunction(n => window.zelvanPage.engineMoves.length > n &&
  !window.zelvanPage.thinking(), { timeout: 15000 }, count)

async function squareCentre (page, square) {
  const box = await (await page.$(`#board [data-square='${square}']`)).boundingBox()
  return [box.x + box.width / 2, box.y + box.height / 2]
}

async function setFen (page, fen) {
  await page.click('#fen', { clickCount: 3 })
  await page.keyboard.press('Backspace')
  await page.type('#fen', fen)
  await page.click('#set-fen')
  try {
    await page.waitForFunction(f => window.zelvanPage.fen() === f, { timeout: 5000 }, fen)
  } catch (e) {
    const seen = await page.evaluate(() => [document.getElementById('fen').value, window.zelvanPage.fen(), document.getElementById('message').textContent])
    throw new Error(`Set FEN ${fen}: the field holds ${seen[0]}, the game ${seen[1]}, the message "${seen[2]}"`)
  }
}

async function select (page, id, value) {
  await page.select('#' + id, value)
}

// Every SAN line of the lines table is legal from fen.
async function linesOf (page) {
  return page.$$eval('#lines tbody tr', rows => rows.map(r => [...r.cells].map(c => c.textContent)))
}
function legalLine (fen, text) {
  const chess = new Chess(fen)
  for (const word of text.split(/\s+/)) {
    if (/^\d+\.+$|^\d+…$|^\d+\.$/.test(word) || word === '') continue
    try {
      chess.move(word)
    } catch (e) {
      return false
    }
  }
  return true
}

async function playsAndEnds (page) {
  await select(page, 'time-control', '')
  await select(page, 'movetime', '200')
  await select(page, 'side', 'w')
  await page.click('#new-game')
  // The first move with the mouse: e2 shows its two moves, e4 makes one; the engine answers.
  const before = await engineMoves(page)
  await page.mouse.click(...await squareCentre(page, 'e2'))
  const hints = await page.$$eval('#board .marker-dot', m => m.length)
  expect(hints === 2, `a click on e2 marks ${hints} squares, not e3 and e4`)
  await page.mouse.click(...await squareCentre(page, 'e4'))
  await waitEngineMove(page, before)
  const first = await state(page)
  expect(first.moves[0] === 'e2e4' && first.moves.length === 2, `the mouse move: ${JSON.stringify(first.moves)}`)
  expect(await page.$$eval('#board .marker-last-move', m => m.length) === 2, 'no marks on the last move')
  const list = await page.$$eval('#moves .move', m => m.map(b => b.textContent))
  expect(list[0] === 'e4' && list.length === 2, `the move list: ${list}`)
  ok(`a move with the mouse (2 squares marked), answered by the engine: ${list.join(' ')}`)

  // Random legal moves against the engine; every engine move legal.
  let seed = 28
  const next = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x80000000
  while ((await state(page)).moves.length < 12) {
    const chess = new Chess(await pageFen(page))
    if (chess.isGameOver()) break
    const moves = chess.moves({ verbose: true })
    const move = moves[Math.floor(next() * moves.length)]
    const count = await engineMoves(page)
    expect(await page.evaluate(uci => window.zelvanPage.playerMove(uci), move.from + move.to + (move.promotion || '')),
      `the page refused the legal move ${move.san}`)
    chess.move(move)
    if (!chess.isGameOver()) await waitEngineMove(page, count)
  }
  for (const { fen, move } of await page.evaluate(() => window.zelvanPage.engineMoves)) {
    const chess = new Chess(fen)
    let made = null
    try {
      made = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] })
    } catch (e) {}
    expect(made, `the engine's move ${move} is not legal in ${fen}`)
  }
  ok(`${(await state(page)).moves.length} moves of a game against the engine, every engine move legal`)

  // Take-back: the engine's move and the player's go; White to move again.
  const played = (await state(page)).moves
  await page.click('#take-back')
  const back = await state(page)
  expect(back.moves.length === played.length - 2 && back.moves.join() === played.slice(0, -2).join() &&
    (await pageFen(page)).split(' ')[1] === 'w', `take-back: ${played.length} moves, then ${back.moves.length}`)
  ok('take-back: the last two moves taken back, White to move')

  // The move list by keyboard and by click.
  await page.focus('#moves')
  await page.keyboard.press('Home')
  expect((await state(page)).ply === 0, 'Home: not at the start')
  expect((await pageFen(page)).startsWith('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w'), 'Home: the board is not the start')
  await page.keyboard.press('ArrowRight')
  await page.keyboard.press('ArrowRight')
  expect((await state(page)).ply === 2, 'two right arrows: not after the second move')
  await page.keyboard.press('ArrowLeft')
  expect((await state(page)).ply === 1, 'left arrow: not after the first move')
  await page.click('#moves .move[data-ply="4"]')
  expect((await state(page)).ply === 4, 'a click on the fourth move does not show it')
  await page.keyboard.press('End')
  expect((await state(page)).ply === back.moves.length, 'End: not at the end')
  ok('the move list: Home, right and left arrows, a click, End')

  // Flip, by button and by key.
  await page.click('#flip')
  await page.waitForFunction(() => window.zelvanPage.orientation() === 'b', { timeout: 5000 })
  await page.focus('#moves')
  await page.keyboard.press('f')
  await page.waitForFunction(() => window.zelvanPage.orientation() === 'w', { timeout: 5000 })
  ok('flip: by the button and by the f key')

  // Games to a result, each from a set-up position.
  const ends = [
    // checkmate by a move typed into the move field
    { fen: '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1', typed: 'Ra8#', status: /Checkmate: White wins\. 1-0/, result: '1-0', check: true },
    { fen: '7k/8/5K2/8/8/8/8/6Q1 w - - 0 1', move: 'g1g6', status: /stalemate\. 1\/2-1\/2/, result: '1/2-1/2' },
    { fen: 'k7/8/8/8/8/8/6r1/K3N3 w - - 0 1', move: 'e1g2', status: /insufficient material\. 1\/2-1\/2/, result: '1/2-1/2' },
    { fen: '6k1/8/8/8/8/8/8/K6R w - - 99 80', move: 'h1h2', status: /fifty-move rule\. 1\/2-1\/2/, result: '1/2-1/2' }
  ]
  for (const end of ends) {
    await setFen(page, end.fen)
    if (end.typed) {
      await page.type('#move-input', end.typed)
      await page.keyboard.press('Enter')
    } else {
      expect(await page.evaluate(uci => window.zelvanPage.playerMove(uci), end.move), `the move ${end.move} was refused`)
    }
    await page.waitForFunction(() => window.zelvanPage.state().over, { timeout: 3000 })
    const text = await statusText(page)
    expect(end.status.test(text), `after ${end.typed || end.move} in ${end.fen}: "${text}"`)
    const pgn = await page.$eval('#pgn', e => e.value)
    const headers = ['Event', 'Site', 'Date', 'White', 'Black'].every(h => new RegExp(`^\\[${h} "[^"?]+"\\]$`, 'm').test(pgn))
    expect(headers && pgn.includes(`[Result "${end.result}"]`) && pgn.includes('[SetUp "1"]') && pgn.includes(`[FEN "${end.fen}"]`) &&
      pgn.trim().endsWith(end.result) && /\[Date "\d{4}\.\d\d\.\d\d"\]/.test(pgn), `the PGN after ${end.status}:\n${pgn}`)
    if (end.check) expect(await page.$$eval('#board .marker-check', m => m.length) === 1, 'no mark on the king in check')
    const reloaded = new Chess()
    reloaded.loadPgn(pgn)
    ok(`${text} (the PGN has its result and headers${end.check ? '; the mated king marked' : ''})`)
  }

  // Threefold repetition, both sides moved by the player in an analysis.
  await select(page, 'side', 'w')
  await page.click('#new-game')
  await page.click('#analyse')
  for (const uci of ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8']) {
    expect(await page.evaluate(u => window.zelvanPage.playerMove(u), uci), `the move ${uci} was refused in the analysis`)
  }
  await page.waitForFunction(() => window.zelvanPage.state().over, { timeout: 3000 })
  expect(/threefold repetition\. 1\/2-1\/2/.test(await statusText(page)), `threefold: "${await statusText(page)}"`)
  await page.click('#stop')
  ok(await statusText(page))

  // A clock game: 3+2, the engine told both clocks and increments; then 1+0 lost on time.
  await select(page, 'time-control', '3+2')
  await page.click('#new-game')
  expect(await shown(page, '#clock-top') && await shown(page, '#clock-bottom') && !await shown(page, '#movetime-label'),
    'no clocks in a game with a clock')
  let count = await engineMoves(page)
  await page.evaluate(() => window.zelvanPage.playerMove('d2d4'))
  await waitEngineMove(page, count)
  const go = (await page.evaluate(() => window.zelvanPage.sent)).filter(l => l.startsWith('go ')).pop()
  expect(/^go wtime \d+ btime \d+ winc 2000 binc 2000$/.test(go), `the engine's go in a 3+2 game: ${go}`)
  const running = await page.$eval('#clock-bottom', e => e.classList.contains('running') && /^\d:\d\d$/.test(e.querySelector('.clock-time').textContent))
  expect(running, 'the player\'s clock does not run after the engine\'s move')
  ok(`a 3+2 game: ${go}; the player's clock runs`)
  await select(page, 'time-control', '1+0')
  await page.click('#new-game')
  count = await engineMoves(page)
  await page.evaluate(() => window.zelvanPage.playerMove('e2e4'))
  await waitEngineMove(page, count)
  await page.evaluate(() => window.zelvanPage.setClock('w', 300))
  await page.waitForFunction(() => window.zelvanPage.state().over, { timeout: 3000 })
  const flagged = await statusText(page)
  const flagPgn = await page.$eval('#pgn', e => e.value)
  expect(/White lost on time\. 0-1/.test(flagged) && flagPgn.includes('[Result "0-1"]') && flagPgn.includes('[TimeControl "60+0"]') &&
    flagPgn.includes('[Termination "time forfeit"]'), `a loss on time: "${flagged}"\n${flagPgn}`)
  ok(`${flagged} (Result, TimeControl and Termination in the PGN)`)
  await select(page, 'time-control', '')
  await page.click('#new-game')
  expect(!await shown(page, '#clock-top') && !await shown(page, '#clock-bottom') && await shown(page, '#movetime-label'),
    'the clocks stay on the page in a game without a clock')

  // A promotion chosen in the board's dialog.
  await setFen(page, '8/P6k/8/8/8/8/8/K7 w - - 0 1')
  await page.mouse.click(...await squareCentre(page, 'a7'))
  await page.mouse.click(...await squareCentre(page, 'a8'))
  await page.waitForSelector('.promotion-dialog-button-group[data-piece="wn"]', { visible: true, timeout: 3000 })
  await page.click('.promotion-dialog-button-group[data-piece="wn"] rect')
  await page.waitForFunction(() => window.zelvanPage.state().moves[0] === 'a7a8n', { timeout: 3000 })
  const promoted = await page.$$eval('#moves .move', m => m.map(b => b.textContent))
  expect(promoted[0] === 'a8=N', `the promotion in the move list: ${promoted}`)
  ok('a promotion to a knight chosen in the dialog: a8=N')
}

async function analyses (page) {
  await select(page, 'side', 'w')
  await page.click('#new-game')
  await select(page, 'multipv', '3')
  const started = Date.now()
  await page.click('#analyse')
  await page.waitForFunction(() => document.querySelectorAll('#lines tbody tr').length === 3, { timeout: 3000 })
  ok(`3 analysis lines after ${Date.now() - started} ms`)
  await pause(1500)
  const start = await pageFen(page)
  // The lines and the bar read at one moment: the search updates them as it goes.
  const seen = await page.evaluate(() => ({
    rows: [...document.querySelectorAll('#lines tbody tr')].map(r => [...r.cells].map(c => c.textContent)),
    bar: [document.getElementById('eval-bar').getAttribute('aria-valuenow'), document.getElementById('eval-text').textContent]
  }))
  let rows = seen.rows
  const bar = seen.bar
  expect(rows.every(r => legalLine(start, r[3]) && /^1\. /.test(r[3])), `lines not of the start position: ${JSON.stringify(rows)}`)
  expect(await page.$$eval('#board .arrow', a => a.length) === 1, 'no arrow for the best move')
  expect(/^\d+$/.test(bar[0]) && /^-?(\d+\.\d\d|M\d+)$|^0\.00$/.test(bar[1]) && rows[0][1].replace(/^\+/, '') === bar[1],
    `the evaluation bar ${bar} against the first line's score ${rows[0][1]}`)
  ok(`the best move's arrow, the bar at ${bar[1]}, 3 lines: ${rows.map(r => r[1] + ' ' + r[3].split(' ').slice(0, 3).join(' ')).join(' | ')}`)
  if (shots) {
    await page.screenshot({ path: path.join(shots, 'web-page.png') })
    ok('screenshot web-page.png')
  }
  record.nps = await page.evaluate(() => window.zelvanPage.lastNps)

  // The lines follow the shown position: a move, a step back, a FEN set during the analysis.
  await page.evaluate(() => window.zelvanPage.playerMove('e2e4'))
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#lines tbody tr')]
    return rows.length === 3 && rows.every(r => r.cells[3].textContent.startsWith('1… '))
  }, { timeout: 5000 })
  rows = await linesOf(page)
  const after = await pageFen(page)
  expect(rows.every(r => legalLine(after, r[3])), `lines after 1. e4 not legal there: ${JSON.stringify(rows)}`)
  await page.focus('#moves')
  await page.keyboard.press('ArrowLeft')
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('#lines tbody tr')]
    return rows.length === 3 && rows.every(r => r.cells[3].textContent.startsWith('1. '))
  }, { timeout: 5000 })
  const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3'
  await setFen(page, fen)
  // None of the last position's lines stays on the table.
  expect((await linesOf(page)).every(r => legalLine(fen, r[3]) && r[3].startsWith('3. ')), 'the lines of the last position stayed after Set FEN')
  await page.waitForFunction(() => document.querySelectorAll('#lines tbody tr').length === 3, { timeout: 5000 })
  expect((await linesOf(page)).every(r => legalLine(fen, r[3]) && r[3].startsWith('3. ')), 'lines after Set FEN not of its position')
  ok('the lines follow the shown position: after 1. e4, a step back, and a FEN set')

  const stops = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.length)
  await pause(500)
  await page.click('#stop')
  await page.waitForFunction(n => window.zelvanPage.stopToBestmoveMs.length > n, { timeout: 2000 }, stops)
  record.stopMs = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.slice(-1)[0])
  expect(record.stopMs <= 200, `bestmove ${record.stopMs} ms after Stop`)
  ok(`bestmove ${record.stopMs} ms after Stop`)
}

async function fenAndPgn (page, browser) {
  // A bad FEN is refused with its reason, and the game stays.
  const before = await state(page)
  await page.click('#fen', { clickCount: 3 })
  await page.type('#fen', 'rnbqkbnr/pppppppp/8/8 w KQkq - 0 1')
  await page.click('#set-fen')
  const refused = await message(page)
  expect(/^Invalid FEN: /.test(refused) && JSON.stringify(await state(page)) === JSON.stringify(before), `a bad FEN: "${refused}"`)
  ok(`a bad FEN refused: ${refused}`)

  // PGN import, and a bad PGN.
  const pgn = '[Event "Import"]\n[White "Tal"]\n[Black "Botvinnik"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *'
  await page.$eval('#pgn', (e, text) => { e.value = text }, pgn)
  await page.click('#load-pgn')
  const loaded = await state(page)
  const exported = await page.$eval('#pgn', e => e.value)
  expect(loaded.moves.join(' ') === 'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6' && exported.includes('[White "Tal"]') && exported.includes('3. Bb5 a6'),
    `the PGN import: ${loaded.moves} / ${exported}`)
  ok('a PGN imported: its moves and headers')
  await page.$eval('#pgn', e => { e.value = '1. e4 e5 2. Qxf7 Ke7 *' })
  await page.click('#load-pgn')
  const bad = await message(page)
  expect(/^Invalid PGN/.test(bad) && (await state(page)).moves.length === 6, `a bad PGN: "${bad}"`)
  ok(`a bad PGN refused: ${bad}`)

  // Copy (the clipboard holds the game) and download (a .pgn file with it).
  const origin = new URL(page.url()).origin
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write'])
  await page.click('#copy-pgn')
  await page.waitForFunction(() => document.getElementById('message').textContent === 'The PGN is copied.', { timeout: 2000 })
  const copied = await page.evaluate(() => navigator.clipboard.readText())
  expect(copied.includes('[White "Tal"]') && copied.includes('3. Bb5 a6'), `the clipboard: ${copied}`)
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-downloads-'))
  const cdp = await page.createCDPSession()
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads })
  await page.click('#download-pgn')
  let file = null
  for (let i = 0; i < 50 && !file; i++) {
    await pause(100)
    file = fs.readdirSync(downloads).find(f => f.endsWith('.pgn'))
  }
  expect(file === 'Tal-Botvinnik.pgn' && fs.readFileSync(path.join(downloads, file), 'utf8').includes('3. Bb5 a6'), `no PGN downloaded as Tal-Botvinnik.pgn (${file})`)
  fs.rmSync(downloads, { recursive: true, force: true })
  ok(`the PGN copied and downloaded (${file})`)

  // The game is kept across a reload.
  await page.click('#moves .move[data-ply="3"]')
  const kept = await state(page)
  await page.reload({ waitUntil: 'load' })
  await page.waitForFunction(() => window.zelvanPage && window.zelvanPage.uciokMs !== null, { timeout: 10000 })
  const restored = await state(page)
  expect(restored.moves.join() === kept.moves.join() && restored.ply === 3, `after a reload: ${JSON.stringify(restored)}`)
  const restoredPgn = await page.$eval('#pgn', e => e.value)
  expect(restoredPgn.includes('[White "Tal"]'), 'the headers lost in the reload')
  ok('the game kept across a reload: its moves, headers and the shown move')
}

async function strength (browser, server) {
  const page = await openPage(browser, server.url('index.html'), 'strength levels')
  const levels = await page.$$eval('#strength option', o => o.map(x => x.textContent))
  expect(await shown(page, '#strength-label') && levels[0] === 'Full strength' && levels.some(l => /^Elo 1350$/.test(l)),
    `the levels offered: ${levels}`)
  await select(page, 'time-control', '')
  await select(page, 'side', 'w')
  await page.click('#new-game')
  await page.select('#strength', String(levels.indexOf('Elo 1350')))
  const count = await engineMoves(page)
  await page.evaluate(() => window.zelvanPage.playerMove('e2e4'))
  await waitEngineMove(page, count)
  const sent = await page.evaluate(() => window.zelvanPage.sent)
  const go = sent.map((l, i) => [l, i]).filter(([l]) => l.startsWith('go ')).pop()[1]
  const limit = sent.lastIndexOf('setoption name UCI_LimitStrength value true')
  const elo = sent.lastIndexOf('setoption name UCI_Elo value 1350')
  expect(limit >= 0 && elo > limit && go > elo, `the strength options before the engine's go: ${sent.join(' | ')}`)
  await page.close()
  ok(`strength levels offered (${levels.length}: ${levels[0]}, ${levels[1]} ... ${levels[levels.length - 1]}), Elo 1350 set before the engine's move`)
  // Without the options, the page offers none.
  const plain = await openPage(browser, server.url('index.html?worker=no-strength.worker.js'), 'no strength options')
  expect(!await shown(plain, '#strength-label') && await shown(plain, '#movetime-label'),
    'levels offered by an engine without strength options')
  await plain.close()
  ok('no levels offered where the engine has no strength options, the time per move instead')
}

async function phone (browser, server) {
  const page = await openPage(browser, server.url('index.html'), 'phone width',
    { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 })
  await select(page, 'time-control', '')
  await select(page, 'side', 'w')
  await page.click('#new-game')
  const board = await (await page.$('#board')).boundingBox()
  const panel = await (await page.$('#panel')).boundingBox()
  expect(board.width >= 390 * 0.85 && panel.y >= board.y + board.height, `the phone layout: board ${JSON.stringify(board)}, panel ${JSON.stringify(panel)}`)
  const count = await engineMoves(page)
  await page.touchscreen.tap(...await squareCentre(page, 'd2'))
  await page.touchscreen.tap(...await squareCentre(page, 'd4'))
  await waitEngineMove(page, count)
  expect((await state(page)).moves[0] === 'd2d4', 'the touch move d2d4 did not reach the game')
  await page.click('#analyse')
  await page.waitForFunction(() => document.querySelectorAll('#lines tbody tr').length >= 1, { timeout: 3000 })
  await pause(1000)
  if (shots) {
    await page.screenshot({ path: path.join(shots, 'web-page-phone.png'), fullPage: true })
    ok('screenshot web-page-phone.png')
  }
  await page.click('#stop')
  await page.close()
  ok(`at phone width: the board ${Math.round(board.width)} px wide of 390, the controls below it, a move by touch`)
}

async function otherInput (browser, server, input) {
  const page = await openPage(browser, server.url(`index.html?engine=${input}`), `the page with ${input}`)
  const chosen = await page.evaluate(() => window.zelvanPage.input)
  expect(chosen === input, `the page asked for ${input} and runs ${chosen}`)
  await select(page, 'time-control', '')
  await select(page, 'movetime', '200')
  await select(page, 'side', 'w')
  await page.click('#new-game')
  const count = await engineMoves(page)
  await page.evaluate(() => window.zelvanPage.playerMove('c2c4'))
  await waitEngineMove(page, count)
  await page.click('#analyse')
  await page.waitForFunction(() => document.querySelectorAll('#lines tbody tr').length >= 1, { timeout: 3000 })
  await pause(500)
  const stops = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.length)
  await page.click('#stop')
  await page.waitForFunction(n => window.zelvanPage.stopToBestmoveMs.length > n, { timeout: 2000 }, stops)
  const ms = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.slice(-1)[0])
  expect(ms <= 200, `${input}: bestmove ${ms} ms after Stop`)
  const nps = await page.evaluate(() => window.zelvanPage.lastNps)
  await page.close()
  ok(`the page with ${input}: a move answered, an analysis (${nps} nodes per second), bestmove ${ms} ms after Stop`)
}

// ---- 7. Chess960
async function drag (page, from, to) {
  await page.mouse.move(...await squareCentre(page, from))
  await page.mouse.down()
  await page.mouse.move(...await squareCentre(page, to), { steps: 8 })
  await page.mouse.up()
}

async function chess960 (browser, server) {
  const { Chess960, startFen } = await import(require('url').pathToFileURL(path.join(root, 'chess960.js')))
  const legal960 = (fen, text) => {
    const chess = new Chess960(fen)
    for (const word of text.split(/\s+/)) {
      if (/^\d+\.+$|^\d+…$/.test(word) || word === '') continue
      try {
        chess.move(word)
      } catch (e) {
        return false
      }
    }
    return true
  }
  const page = await openPage(browser, server.url('index.html'), 'Chess960')
  await select(page, 'time-control', '')
  await select(page, 'movetime', '200')
  await select(page, 'side', 'w')
  await select(page, 'variant', 'chess960') // a new game from a random start position
  expect(await shown(page, '#chess960-number'), 'no field for the Chess960 position')
  const random = await pageFen(page)
  expect(/^([bnrqk]{8})\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/([BNRQK]{8}) w KQkq - 0 1$/.test(random), `a random Chess960 start: ${random}`)
  const newAt = async number => {
    await page.click('#chess960-number', { clickCount: 3 })
    await page.keyboard.press('Backspace')
    await page.type('#chess960-number', String(number))
    await page.click('#new-game')
    await page.waitForFunction(f => window.zelvanPage.fen() === f, { timeout: 5000 }, startFen(number))
    await pause(400) // the board shows the new position
  }
  for (const [number, rank] of [[0, 'BBQNNRKR'], [518, 'RNBQKBNR'], [959, 'RKRNNQBB']]) {
    await newAt(number)
    const fen = await pageFen(page)
    expect(fen === `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w KQkq - 0 1`, `Chess960 position ${number}: ${fen}`)
  }

  // Position 3, BQNNRKRB: the knights out, then O-O-O by each side; the player moves both in an
  // analysis.
  await newAt(3)
  const start = startFen(3)
  await page.click('#analyse')
  // Each move once the board has shown the one before it.
  const made = n => page.waitForFunction(n => window.zelvanPage.state().moves.length === n, { timeout: 3000 }, n).then(() => pause(300))
  for (const [i, [from, to]] of [['c1', 'b3'], ['c8', 'b6'], ['d1', 'e3'], ['d8', 'e6']].entries()) {
    await page.mouse.click(...await squareCentre(page, from))
    await page.mouse.click(...await squareCentre(page, to))
    await made(i + 1)
  }
  await drag(page, 'f1', 'c1') // the king onto its target square
  await made(5)
  await drag(page, 'f8', 'e8') // the king onto its own rook
  await made(6).catch(() => {})
  const moves = (await state(page)).moves
  expect(moves.join(' ') === 'c1b3 c8b6 d1e3 d8e6 f1e1 f8e8', `the Chess960 game's moves: ${moves.join(' ')}`)
  const after = new Chess960(start)
  for (const m of moves) after.move(m)
  expect(await pageFen(page) === 'bqkr2rb/pppppppp/1n2n3/8/8/1N2N3/PPPPPPPP/BQKR2RB w - - 6 4' && after.fen() === await pageFen(page),
    `the position after both castlings: ${await pageFen(page)}`)
  const sent = await page.evaluate(() => window.zelvanPage.sent)
  const positionLine = `position fen ${start} moves ${moves.join(' ')}`
  expect(sent.includes('setoption name UCI_Chess960 value true') && sent.includes(positionLine),
    `the engine was not told UCI_Chess960 or the castlings as king takes rook: ${JSON.stringify(sent.slice(-6))}`)
  await page.waitForFunction(() => document.querySelectorAll('#lines tbody tr').length >= 1, { timeout: 5000 })
  await pause(500)
  const rows = await linesOf(page)
  expect(rows.every(r => legal960(after.fen(), r[3])), `Chess960 lines not legal: ${JSON.stringify(rows)}`)
  await page.click('#stop')
  const count = await engineMoves(page)
  await page.click('#engine-move')
  await waitEngineMove(page, count)
  const played = await page.evaluate(() => window.zelvanPage.engineMoves.slice(-1)[0])
  expect(played.fen === after.fen() && (await state(page)).moves.length === 7, `the engine's Chess960 move: ${JSON.stringify(played)}`)
  ok(`Chess960: positions 0, 518, 959 by number and ${random.split(' ')[0].split('/')[7]} at random; O-O-O both sides by dragging the king (target square, own rook), the engine told UCI_Chess960 and f1e1 f8e8; lines ${rows[0][3].split(' ').slice(0, 4).join(' ')}; its move ${played.move}`)

  // O-O in position 3: the king from f1 onto g1, its rook's square and its target at once.
  await select(page, 'side', 'w')
  await newAt(3)
  const before = await engineMoves(page)
  await drag(page, 'f1', 'g1')
  await waitEngineMove(page, before)
  expect((await state(page)).moves[0] === 'f1g1' && (await pageFen(page)).split(' ')[0].endsWith('/BQNNRRKB'), `O-O in Chess960: ${await pageFen(page)}`)

  // A mate in position 518 read as Chess960, its PGN written and read back; then a reload.
  await newAt(518)
  await page.click('#analyse')
  for (const m of ['f2f3', 'e7e5', 'g2g4', 'd8h4']) await page.evaluate(m => window.zelvanPage.playerMove(m), m)
  const ended = await state(page)
  expect(ended.over && ended.result.result === '0-1', `the Chess960 mate: ${JSON.stringify(ended)}`)
  const pgn = await page.$eval('#pgn', e => e.value)
  expect(pgn.includes('[Variant "Chess960"]') && pgn.includes('[SetUp "1"]') && pgn.includes(`[FEN "${startFen(518)}"]`) &&
    /1\. f3 e5 2\. g4 Qh4# 0-1$/.test(pgn), `the Chess960 PGN:\n${pgn}`)
  await page.reload({ waitUntil: 'load' })
  await page.waitForFunction(() => / ready$/.test(document.getElementById('engine-status').textContent), { timeout: 10000 })
  const restored = await state(page)
  expect(restored.moves.join(' ') === 'f2f3 e7e5 g2g4 d8h4' && restored.over && await page.$eval('#variant', e => e.value) === 'chess960',
    `the Chess960 game after a reload: ${JSON.stringify(restored)}`)
  // Set FEN in Chess960 mode: Shredder-FEN read and shown as X-FEN, a castling right without
  // its rook refused with the reason.
  await newAt(3)
  await page.click('#fen', { clickCount: 3 })
  await page.keyboard.press('Backspace')
  await page.type('#fen', 'nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w HEhe - 0 1')
  await page.click('#set-fen')
  await page.waitForFunction(() => window.zelvanPage.fen() === 'nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKBR w KQkq - 0 1', { timeout: 3000 })
  await page.click('#fen', { clickCount: 3 })
  await page.keyboard.press('Backspace')
  await page.type('#fen', 'nnqbrkbr/pppppppp/8/8/8/8/PPPPPPPP/NNQBRKB1 w HEhe - 0 1')
  await page.click('#set-fen')
  await page.waitForFunction(() => /no rook to castle with for "H"/.test(document.getElementById('message').textContent), { timeout: 3000 })
  // The PGN read back into a standard game first, so that the variant comes from the PGN.
  await select(page, 'variant', 'standard')
  await page.$eval('#pgn', (e, text) => { e.value = text }, pgn)
  await page.click('#load-pgn')
  await page.waitForFunction(() => window.zelvanPage.state().moves.length === 4, { timeout: 3000 })
  expect(await page.$eval('#variant', e => e.value) === 'chess960' && (await state(page)).result.result === '0-1', 'the Chess960 PGN read back')
  await select(page, 'variant', 'standard') // the next page starts in standard chess
  await page.close()
  ok('Chess960: O-O by dragging the king onto its rook; a mate with Variant, SetUp and FEN in its PGN, read back; kept across a reload; Shredder-FEN set, a bad castling right refused')
}

async function promiseApi (browser, server) {
  const page = watch(await browser.newPage(), 'the promise API')
  await page.goto(server.url('blank.html'))
  await page.addScriptTag({ url: 'index.js' })
  const api = await page.evaluate(async () => {
    const engine = await window.zelvan.createEngine({ exact: true })
    const lines = []
    engine.onLine(line => lines.push(line))
    engine.send('position startpos')
    engine.send('go depth 6')
    const best = await engine.waitFor('bestmove')
    await engine.ready()
    const status = await engine.quit()
    return { best, status, iterations: lines.filter(l => l.startsWith('info  nps ')).length }
  })
  expect(/^bestmove [a-h][1-8][a-h][1-8]$/.test(api.best) && api.iterations === 6 && api.status === 1, `promise API: ${JSON.stringify(api)}`)
  await page.close()
  ok(`the promise API by a script tag: ${api.best} after ${api.iterations} iterations, quit with status ${api.status}`)
}

const record = {}
async function main () {
  const plain = await serve(root, { extra: { '/no-strength.worker.js': NO_STRENGTH_WORKER, '/blank.html': BLANK } })
  const isolated = await serve(root, { isolated: true, extra: { '/blank.html': BLANK } })
  const browser = await launch({ width: 1100, height: 800 })
  try {
    for (const input of ['jspi', 'asyncify']) await sessions(browser, plain, input)
    await sessions(browser, isolated, 'ring')

    const page = await openPage(browser, plain.url('index.html'), 'the page')
    record.uciokMs = await page.evaluate(() => window.zelvanPage.uciokMs)
    // 1 s is the aim on a developer's machine; twice that on a loaded CI machine still fails a
    // regression (a loader that compiles the .wasm twice, a blocking fetch).
    expect(record.uciokMs <= 2000, `first uciok ${record.uciokMs} ms after the page's start`)
    const input = await page.evaluate(() => window.zelvanPage.input)
    expect(input === 'jspi', `the page picked ${input} in a Chromium with JSPI`)
    ok(`first uciok ${record.uciokMs} ms after the page's start; the page picked ${input}`)
    await playsAndEnds(page)
    await analyses(page)
    await fenAndPgn(page, browser)
    await page.close()

    await strength(browser, plain)
    await phone(browser, plain)
    await otherInput(browser, plain, 'asyncify')
    await otherInput(browser, isolated, 'ring')
    await promiseApi(browser, plain)
    await chess960(browser, plain)
  } finally {
    await browser.close()
    plain.close()
    isolated.close()
  }
  if (problems.length > 0) throw new Error(problems.join('\n'))
  console.log(`browser check passed: uciok ${record.uciokMs} ms, nps ${record.nps}, bestmove ${record.stopMs} ms after Stop`)
}

main().catch(error => {
  console.error('browser check failed: ' + (process.env.CHECK_STACK ? error.stack : error.message))
  if (problems.length > 0) console.error(problems.join('\n'))
  process.exit(1)
})
