// The web page in a real browser: Debian's Chromium, headless, driven through puppeteer-core.
// usage: node check.js PAGE_DIR [SCREENSHOT.png]
// Serves PAGE_DIR on 127.0.0.1 (a plain static server, without cross-origin isolation), loads the
// page and checks: the engine's first uciok (within 2 s); a game of at least 10 engine moves against random
// legal moves (the first one made with the mouse on the board), every engine move legal for
// chess.js; an analysis that shows lines within 2 s and prints bestmove within 200 ms of Stop; a
// FEN set and a bad FEN refused with a message; and no console error anywhere.
'use strict'
const http = require('http')
const fs = require('fs')
const os = require('os')
const path = require('path')
const { execFileSync } = require('child_process')
const puppeteer = require('puppeteer-core')
const { Chess } = require(path.join(__dirname, '../../../web/page/node_modules/chess.js'))

const root = path.resolve(process.argv[2] || '')
const screenshot = process.argv[3]
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.wasm': 'application/wasm', '.png': 'image/png' }

function serve () {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0])
    const file = path.join(root, url.endsWith('/') ? url + 'index.html' : url)
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404)
      return res.end('not found')
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' })
    fs.createReadStream(file).pipe(res)
  })
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)))
}

function chromiumPath () {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim()
    } catch (e) {}
  }
  throw new Error('chromium not found on PATH (apt-get install chromium)')
}

// A small fixed-seed generator, so that a failing game can be replayed.
function random (seed) {
  return () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff
    return seed / 0x80000000
  }
}

async function main () {
  const server = await serve()
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-chromium-'))
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`]
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox')
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: { width: 1100, height: 760 } })
  const problems = []
  const report = {}
  try {
    const page = await browser.newPage()
    page.on('console', msg => { if (msg.type() === 'error') problems.push('console error: ' + msg.text()) })
    page.on('pageerror', error => problems.push('page error: ' + error.message))
    page.on('requestfailed', request => problems.push('request failed: ' + request.url()))
    page.on('response', response => { if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`) })
    const url = `http://127.0.0.1:${server.address().port}/index.html`
    await page.goto(url, { waitUntil: 'load' })
    await page.waitForFunction(() => window.zelvanPage && window.zelvanPage.uciokMs !== null, { timeout: 10000 })
    report.uciokMs = await page.evaluate(() => window.zelvanPage.uciokMs)
    // 1 s is the aim on a developer's machine; twice that on a loaded CI machine still fails a
    // regression (a loader that compiles the .wasm twice, a blocking fetch).
    if (report.uciokMs > 2000) throw new Error(`first uciok ${report.uciokMs} ms after the page's start`)
    console.log(`ok: first uciok ${report.uciokMs} ms after the page's start`)
    await page.waitForFunction(() => document.getElementById('engine-status').textContent === 'engine ready', { timeout: 10000 })

    // A game: the player (White) moves at random, the engine answers in 0.2 s.
    await page.select('#movetime', '200')
    const next = random(28)
    const idle = () => page.waitForFunction(() => !window.zelvanPage.searching(), { timeout: 10000 })
    // The first move with the mouse: a click on e2, then on e4.
    const centre = async square => {
      const box = await (await page.$(`#board [data-square='${square}']`)).boundingBox()
      return [box.x + box.width / 2, box.y + box.height / 2]
    }
    await page.mouse.click(...await centre('e2'))
    await page.mouse.click(...await centre('e4'))
    await page.waitForFunction(() => window.zelvanPage.engineMoves.length >= 1, { timeout: 10000 })
    if (!(await page.evaluate(() => window.zelvanPage.engineMoves[0].fen)).startsWith('rnbqkbnr/pppppppp/8/8/4P3/')) {
      throw new Error('the mouse move e2e4 did not reach the game')
    }
    console.log('ok: a move made with the mouse, answered by the engine')
    while ((await page.evaluate(() => window.zelvanPage.engineMoves.length)) < 12) {
      await idle()
      const fen = await page.evaluate(() => window.zelvanPage.fen())
      const chess = new Chess(fen)
      if (chess.isGameOver()) {
        await page.click('#new-game')
        await idle()
        continue
      }
      const moves = chess.moves({ verbose: true })
      const move = moves[Math.floor(next() * moves.length)]
      const count = await page.evaluate(() => window.zelvanPage.engineMoves.length)
      if (!(await page.evaluate(uci => window.zelvanPage.playerMove(uci), move.from + move.to + (move.promotion || '')))) {
        throw new Error(`the page refused the legal move ${move.san} in ${fen}`)
      }
      const after = new Chess(fen)
      after.move(move)
      if (after.isGameOver()) continue
      await page.waitForFunction(n => window.zelvanPage.engineMoves.length > n, { timeout: 10000 }, count)
    }
    const engineMoves = await page.evaluate(() => window.zelvanPage.engineMoves)
    for (const { fen, move } of engineMoves) {
      const chess = new Chess(fen)
      let made = null
      try {
        made = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] })
      } catch (e) {}
      if (!made) throw new Error(`the engine's move ${move} is not legal in ${fen}`)
    }
    console.log(`ok: ${engineMoves.length} engine moves, every one legal`)

    // Analysis: lines within 2 s, bestmove within 200 ms of Stop.
    await idle()
    await page.click('#new-game')
    await idle()
    const rowsBefore = await page.evaluate(() => window.zelvanPage.infoLines)
    const started = Date.now()
    await page.click('#analyse')
    await page.waitForFunction(n => window.zelvanPage.infoLines > n && document.querySelectorAll('#lines tbody tr').length > 0,
      { timeout: 2000 }, rowsBefore)
    console.log(`ok: analysis lines after ${Date.now() - started} ms`)
    await new Promise(resolve => setTimeout(resolve, 1500))
    if (screenshot) {
      await page.screenshot({ path: screenshot })
      console.log(`ok: screenshot ${screenshot}`)
    }
    report.nps = await page.evaluate(() => window.zelvanPage.lastNps)
    const stops = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.length)
    await page.click('#stop')
    await page.waitForFunction(n => window.zelvanPage.stopToBestmoveMs.length > n, { timeout: 2000 }, stops)
    report.stopMs = await page.evaluate(() => window.zelvanPage.stopToBestmoveMs.slice(-1)[0])
    if (report.stopMs > 200) throw new Error(`bestmove ${report.stopMs} ms after Stop`)
    console.log(`ok: bestmove ${report.stopMs} ms after Stop; ${report.nps} nodes per second in the analysis`)
    // The page answers while the engine searches: clicks are taken during an analysis.
    await page.click('#analyse')
    const t0 = Date.now()
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())))
    if (Date.now() - t0 > 500) throw new Error('the page did not draw during an analysis')
    await page.click('#stop')
    await idle()

    // FEN: a good one is set, a bad one refused with a message.
    const fen = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3'
    await page.click('#fen', { clickCount: 3 })
    await page.type('#fen', fen)
    await page.click('#set-fen')
    await page.waitForFunction(f => window.zelvanPage.fen() === f || window.zelvanPage.engineMoves.slice(-1)[0].fen === f,
      { timeout: 5000 }, fen)
    if (await page.$eval('#message', e => e.textContent) !== '') throw new Error('a message after a good FEN')
    console.log('ok: FEN set')
    await idle()
    const before = await page.evaluate(() => window.zelvanPage.fen())
    await page.click('#fen', { clickCount: 3 })
    await page.type('#fen', 'rnbqkbnr/pppppppp/8/8 w KQkq - 0 1')
    await page.click('#set-fen')
    const message = await page.$eval('#message', e => e.textContent)
    if (!/Invalid FEN/.test(message)) throw new Error(`no message for a bad FEN: "${message}"`)
    if (await page.evaluate(() => window.zelvanPage.fen()) !== before) throw new Error('a bad FEN changed the game')
    console.log(`ok: bad FEN refused: ${message}`)

    // The promise API in the page (index.js by a script tag), beside the page's own engine.
    await page.addScriptTag({ url: 'index.js' })
    const api = await page.evaluate(async () => {
      const engine = await window.zelvan.createEngine({ exact: true })
      const lines = []
      engine.onLine(line => lines.push(line))
      engine.send('position startpos')
      engine.send('go depth 6')
      const best = await engine.waitFor('bestmove')
      await engine.ready()
      engine.terminate()
      return { best, iterations: lines.filter(l => l.startsWith('info  nps ')).length }
    })
    if (!/^bestmove [a-h][1-8][a-h][1-8]$/.test(api.best) || api.iterations !== 6) throw new Error(`promise API: ${JSON.stringify(api)}`)
    console.log(`ok: the promise API in the page: ${api.best} after ${api.iterations} iterations`)
    await page.close()
  } finally {
    await browser.close()
    server.close()
    fs.rmSync(profile, { recursive: true, force: true })
  }
  if (problems.length > 0) throw new Error(problems.join('\n'))
  console.log(`browser check passed: uciok ${report.uciokMs} ms, nps ${report.nps}, bestmove ${report.stopMs} ms after Stop`)
}

main().catch(error => {
  console.error('browser check failed: ' + error.message)
  process.exit(1)
})
