// What the browser check and the browser bench share: a static server of a folder on 127.0.0.1
// (plain, or cross-origin isolated: the two headers that let a page share memory with its
// workers) and Debian's Chromium, headless, through puppeteer-core.
'use strict'
const fs = require('fs')
const os = require('os')
const path = require('path')
const http = require('http')
const { execFileSync } = require('child_process')
const puppeteer = require('puppeteer-core')

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json'
}

// Serves root; extra files (url path -> text) are served too (a test's own worker). Resolves to
// the server; its url(path) gives the address of a file.
function serve (root, { isolated = false, extra = {} } = {}) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0])
    const headers = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {}
    if (url in extra) {
      res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(url)] || 'text/plain' })
      return res.end(extra[url])
    }
    const file = path.join(root, url.endsWith('/') ? url + 'index.html' : url)
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404)
      return res.end('not found')
    }
    res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' })
    fs.createReadStream(file).pipe(res)
  })
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => {
    server.url = p => `http://127.0.0.1:${server.address().port}/${p}`
    resolve(server)
  }))
}

function chromiumPath () {
  if (process.env.CHROMIUM) return process.env.CHROMIUM
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim()
    } catch (e) {}
  }
  throw new Error('chromium not found on PATH (apt-get install chromium; or set CHROMIUM)')
}

// Chromium with a fresh profile, without the background connections that this machine's closed
// network refuses; --no-sandbox only as root, where Chromium does not start without it.
async function launch (viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvan-chromium-'))
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`]
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox')
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: viewport || null })
  const close = browser.close.bind(browser)
  browser.close = async () => {
    await close()
    fs.rmSync(profile, { recursive: true, force: true })
  }
  return browser
}

module.exports = { serve, launch }
