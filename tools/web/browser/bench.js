// The bench in Chromium: node bench.js PAGE_DIR [DEPTH]. Serves PAGE_DIR (the page built by
// tools/web/page.sh, which carries index.js and the engine) on 127.0.0.1, and in headless
// Chromium searches the bench's positions to DEPTH (9) through the promise API with engine64's
// protocol, one at a time after ucinewgame, as tools/web/bench.js does in Node; prints the node
// sum (the signature), the time from each go to its bestmove, summed, and the speed.
'use strict'
const fs = require('fs')
const os = require('os')
const path = require('path')
const { execFileSync } = require('child_process')
const http = require('http')
const puppeteer = require('puppeteer-core')

const root = path.resolve(process.argv[2] || '')
const depth = parseInt(process.argv[3] || '9', 10)
const repo = path.join(__dirname, '..', '..', '..')
const sourceFile = ['src/session/bench_positions.h', 'tools/bench.cpp'].map(f => path.join(repo, f)).find(f => fs.existsSync(f))
const FEN = /^[1-8pnbrqkPNBRQK]+(\/[1-8pnbrqkPNBRQK]+){7} [wb] [-KQkq]+ [-a-h1-8]+ \d+ \d+$/
const positions = [...fs.readFileSync(sourceFile, 'utf8').matchAll(/"([^"]+)"/g)].map(m => m[1]).filter(f => FEN.test(f))
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }

async function main () {
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(req.url.split('?')[0]))
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404)
      return res.end()
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' })
    fs.createReadStream(file).pipe(res)
  })
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve))
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-chromium-'))
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`]
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox')
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim()
  const browser = await puppeteer.launch({ executablePath, headless: true, args })
  try {
    const page = await browser.newPage()
    await page.goto(`http://127.0.0.1:${server.address().port}/index.js`)
    await page.addScriptTag({ url: 'index.js' })
    const result = await page.evaluate(async (positions, depth) => {
      const engine = await window.zelvan.createEngine({ exact: true, workerUrl: 'zelvan.worker.js' })
      let nodes = 0
      engine.onLine(line => {
        if (line.startsWith('info  nps ')) nodes += parseInt(/ nodes (\d+)/.exec(line)[1], 10)
      })
      let ms = 0
      for (const fen of positions) {
        engine.send('ucinewgame')
        engine.send('position fen ' + fen)
        await engine.ready()
        const done = engine.waitFor('bestmove')
        const start = performance.now()
        engine.send('go depth ' + depth)
        await done
        ms += performance.now() - start
      }
      engine.terminate()
      return { nodes, ms }
    }, positions, depth)
    console.log(`positions ${positions.length} depth ${depth}`)
    console.log(`nodes ${result.nodes} time_ms ${Math.floor(result.ms)} nps ${Math.floor(result.nodes * 1000 / result.ms)}`)
  } finally {
    await browser.close()
    server.close()
    fs.rmSync(profile, { recursive: true, force: true })
  }
}
main().catch(error => {
  console.error('browser bench failed: ' + error.message)
  process.exit(1)
})
