// The page's engine: the package's promise API (index.js, loaded by a script tag as the global
// zelvan) with one search at a time. Every go that is sent gets one bestmove, in order, so the
// lines that come in belong to the oldest search still waiting for its bestmove; a search that
// is cancelled still gets its bestmove, but its lines and its move reach no one. Commands
// (setoption, ucinewgame) are sent only between searches, as UCI asks.

export class EngineClient {
  // options: createEngine's (input, workerUrl); record: what the browser test reads.
  constructor (record) {
    this.record = record
    this.engine = null
    this.searches = [] // sent, waiting for their bestmove: { handlers, cancelled, stopAt }
    this.waiting = [] // commands and searches to send once no search runs
    this.listeners = []
  }

  async start (options) {
    this.engine = await window.zelvan.createEngine(options)
    this.engine.onLine(line => this.onLine(line))
    return this.engine
  }

  get options () { return this.engine ? this.engine.options : [] }
  get id () { return this.engine ? this.engine.id : {} }
  get busy () { return this.searches.length > 0 }
  // The search whose lines come in now, if it is still wanted.
  get current () { return this.searches.find(s => !s.cancelled) || null }

  send (line) {
    this.record.sent.push(line)
    this.engine.send(line)
  }

  // Sends the commands now, or after the running search.
  command (...lines) {
    this.waiting.push({ lines })
    this.pump()
  }

  // Cancels what runs and is queued, then searches: position is the position command, go the go
  // line; handlers: onInfo(line), onBestmove(move, ponder).
  search (position, go, handlers) {
    this.cancel()
    this.waiting.push({ search: { position, go, handlers, cancelled: false } })
    this.pump()
  }

  // Ends the running search; its bestmove still reaches its handler (a move now, an analysis
  // stopped) unless cancel is true.
  stop (cancel = false) {
    for (const s of this.searches) {
      if (cancel) s.cancelled = true
      if (s.stopAt === undefined) {
        s.stopAt = performance.now()
        this.send('stop')
      }
    }
  }

  // Drops the queued searches and cancels the running one.
  cancel () {
    this.waiting = this.waiting.filter(w => !w.search)
    this.stop(true)
  }

  pump () {
    while (!this.busy && this.waiting.length > 0) {
      const next = this.waiting.shift()
      if (next.lines) {
        for (const line of next.lines) this.send(line)
      } else {
        this.searches.push(next.search)
        this.send(next.search.position)
        this.send(next.search.go)
      }
    }
  }

  onLine (line) {
    const search = this.searches[0]
    if (line.startsWith('bestmove')) {
      if (!search) return
      this.searches.shift()
      if (search.stopAt !== undefined) this.record.stopToBestmoveMs.push(Math.round(performance.now() - search.stopAt))
      const words = line.split(/\s+/)
      if (!search.cancelled && search.handlers.onBestmove) search.handlers.onBestmove(words[1], words[3])
      this.pump()
    } else if (line.startsWith('info ') && search && !search.cancelled && search.handlers.onInfo) {
      search.handlers.onInfo(line)
    }
  }
}

// The engine's strength options, when it has them: UCI_LimitStrength with UCI_Elo, or Skill
// Level. Returns the levels to offer ({label, commands}), the first the full strength; none when
// the engine has neither, and the page offers the time per move alone.
export function strengthLevels (options) {
  const find = name => options.find(o => o.name.toLowerCase() === name.toLowerCase())
  const limit = find('UCI_LimitStrength')
  const elo = find('UCI_Elo')
  const skill = find('Skill Level')
  const steps = (min, max, count) => {
    const list = []
    for (let i = 0; i < count; i++) list.push(Math.round(min + (max - min) * i / (count - 1)))
    return [...new Set(list)]
  }
  if (limit && elo && elo.type === 'spin' && Number.isFinite(elo.min) && Number.isFinite(elo.max)) {
    const full = { label: 'Full strength', commands: [`setoption name ${limit.name} value false`] }
    // The ends as the engine gives them, the levels between on round figures (1450, not 1429).
    const ratings = steps(elo.min, elo.max, 8).map((v, i, all) => i === 0 || i === all.length - 1 ? v : Math.round(v / 50) * 50)
    return [full, ...[...new Set(ratings)].reverse().map(v => ({
      label: `Elo ${v}`,
      commands: [`setoption name ${limit.name} value true`, `setoption name ${elo.name} value ${v}`]
    }))]
  }
  if (skill && skill.type === 'spin' && Number.isFinite(skill.min) && Number.isFinite(skill.max)) {
    const count = Math.min(skill.max - skill.min + 1, 11)
    return steps(skill.min, skill.max, count).reverse().map((v, i) => ({
      label: i === 0 ? `Level ${v} (full strength)` : `Level ${v}`,
      commands: [`setoption name ${skill.name} value ${v}`]
    }))
  }
  return []
}
