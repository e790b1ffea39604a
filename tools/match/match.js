#!/usr/bin/env node
'use strict';
/*
 * match.js - plays a UCI engine against other UCI engines (Debian's engines in /usr/games by
 * default) under a wall-clock time control kept by this script, with chess.js as the referee.
 *
 * Set-up (once):   cd tools/match && npm ci        (or: npm install)
 *
 * Usage:
 *   node tools/match/match.js --engine /tmp/build-match/engine64 --opponent stockfish --skill 3 \
 *        --games 20 --tc 10+0.1 --concurrency 4 --pgn out.pgn
 *
 *   Several engines and/or opponents in one invocation (every engine meets every opponent, one
 *   match after the other):
 *   node tools/match/match.js --engine build/engine64 --engine build/engine32 \
 *        --opponent toga2,gnuchess --games 100 --tc 10+0.1 --concurrency 4 --out /tmp/run1
 *
 * Options:
 *   --engine PATH          engine under test (repeatable)
 *   --opponent NAME|PATH   stockfish, toga2, glaurung, ethereal-chess, gnuchess (run with --uci),
 *                          or a path to any UCI engine; comma-separated or repeated
 *   --games N              games per match (engine x opponent), default 20
 *   --tc BASE+INC          seconds, default 10+0.1
 *   --tc MOVES/BASE[+INC]  a repeating control: BASE seconds for every MOVES moves of a side; each
 *                          go line carries movestogo (the moves left in the side's current period)
 *   --inc-first            credit the increment when a move starts, not when it ends: the move may
 *                          use the clock plus the increment, and the go line still shows the clock
 *                          before the credit (wtime 0 winc 1000 on the first move of a 0+1 game).
 *                          On by default when BASE is 0, where every first move would lose otherwise.
 *   --opp-clock-floor MS   the go lines sent to opponents show each clock as at least MS (default 0;
 *                          the referee's clocks are unchanged): stockfish reads wtime 0 and btime 0
 *                          as no clock at all and searches until stopped, which a 0+1 game sends
 *                          on White's first move.
 *   --concurrency N        games played at once, default: number of cores / 2
 *   --skill N              "Skill Level" for opponents that have it (stockfish)
 *   --hash MB              Hash for the engine under test (default: its own default)
 *   --option N=V           setoption for the engine under test, when it has option N (repeatable),
 *                          e.g. --option UCI_LimitStrength=true --option UCI_Elo=1600
 *   --opp-hash MB          Hash for opponents, default 16
 *   --opp-option N=V       extra setoption for opponents that have option N (repeatable)
 *   --opp-book             leave the opponents' own opening books on (default: OwnBook false)
 *   --max-moves N          adjudicate a draw after N full moves (default: no limit)
 *   --tolerance MS         latency allowance before a flag falls, default 50
 *   --hang-factor F        no bestmove within F x the remaining time: a hang, default 5
 *   --out DIR              results folder (default tools/match/results/<date-time>)
 *   --pgn FILE             PGN file of all games (default DIR/games.pgn)
 *   --log-io               also write every engine's complete I/O to DIR/io/
 *   --quiet                no line per finished game
 *   --chess960             Chess960 games: each pair of games starts from one of the 960 start
 *                          positions (game pair p from number (389 p + 518) mod 960, so the first
 *                          is the standard one), sent as "position fen START moves ..." with
 *                          UCI_Chess960 true for every engine that has it; castling is the king
 *                          taking its own rook, and chessops (which knows Chess960) referees
 *                          instead of chess.js. No --ponder with it.
 *   --ponder               the engine under test ponders (Ponder true): after each of its moves
 *                          that names a ponder move it gets "go ponder" on that move while the
 *                          opponent thinks, then "ponderhit" when the opponent plays it (its clock
 *                          runs from the ponderhit) or "stop" when not (the stop's answer is
 *                          charged to its clock, then it searches the real move). A bestmove
 *                          before ponderhit or stop is counted as an early bestmove.
 *
 * Results (in DIR): games.pgn, summary.txt, summary.json, moves.jsonl (one record per engine
 * move: clock, wall time, processor time of the engine's process, and waitMs, the time its
 * threads were ready to run but had no processor, which shows the machine's load),
 * events.jsonl (illegal moves, crashes, hangs, time losses, self-check lines, warnings, stray
 * lines), and for each game with such an event a transcript of the engine's I/O plus a UCI
 * script to replay the game's commands; for each search of the engine under test that printed a
 * self-check line, a UCI script in selfchecks/ with just that search's position and go command.
 * Feed either to the engine with: node tools/match/replay.js ENGINE SCRIPT.uci [--repeat N]
 * Clock use of the engine under test: node tools/match/analyze.js DIR.
 * summary.txt also tells this script's own load per match ("referee:"): how late its timers
 * fired (the event-loop delay: a reply that arrives while the script is busy is read that much
 * later and charged to the engine's clock), its main thread's processor time and time spent
 * waiting for a processor, and on a virtual machine the share of processor time its host took
 * (steal: it lengthens every search's wall time, and no process counts it as its own).
 *
 * Rules applied:
 *   - Each side's clock is wall-clock time from the write of "go" to the reading of "bestmove"
 *     (the arrival of the piece of output that holds it).
 *     A move that takes longer than the remaining time plus the tolerance loses on time (a draw
 *     if the opponent has a bare king); a move within the tolerance leaves the clock at 0; if no
 *     bestmove comes within hang-factor x the remaining time (at least 1 s) the engine is also
 *     counted as hung, is sent "stop", then killed and restarted for the next game.
 *   - A bestmove that is not a legal move in chess.js's view loses (illegal move).
 *   - An engine process that exits during a game loses (crash); it is restarted.
 *   - Checkmate, stalemate, threefold repetition, the fifty-move rule and insufficient
 *     material end a game as chess.js judges them; --max-moves adds a draw by move limit.
 *   - One process per engine per concurrent slot, kept for all the games of that slot
 *     ("ucinewgame" + "isready" between games); opponents get Threads 1 (or "Number of
 *     Threads" 1), Ponder false and OwnBook false where they have those options.
 *   - Openings: a built-in list of short lines; game 2k and 2k+1 play line k with colours
 *     swapped, the engine under test having white in the even games.
 *   - Output lines are sorted into: UCI replies (id, option, uciok, readyok, info, bestmove),
 *     empty lines, a start-up banner (lines before the first UCI reply), warnings (lines
 *     starting "WARNING !"), self-check lines (starting "ERROR" or "white test_") and stray
 *     lines (everything else). Standard error is counted apart.
 */

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { monitorEventLoopDelay } = require('perf_hooks');
const { Chess } = require('chess.js');
// chessops, the referee of Chess960 games: an ES module, loaded by main when --chess960 asks.
let chessops = null;

// ---------------------------------------------------------------- openings
const OPENINGS = [
  ['Ruy Lopez', 'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6'],
  ['Ruy Lopez, Berlin', 'e2e4 e7e5 g1f3 b8c6 f1b5 g8f6'],
  ['Italian', 'e2e4 e7e5 g1f3 b8c6 f1c4 f8c5'],
  ['Two Knights', 'e2e4 e7e5 g1f3 b8c6 f1c4 g8f6'],
  ['Evans Gambit', 'e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4 c5b4'],
  ['Scotch', 'e2e4 e7e5 g1f3 b8c6 d2d4 e5d4'],
  ['Four Knights', 'e2e4 e7e5 g1f3 b8c6 b1c3 g8f6'],
  ['Petrov', 'e2e4 e7e5 g1f3 g8f6 f3e5 d7d6'],
  ['Philidor', 'e2e4 e7e5 g1f3 d7d6 d2d4 g8f6'],
  ['Vienna', 'e2e4 e7e5 b1c3 g8f6 f2f4 d7d5'],
  ["King's Gambit", 'e2e4 e7e5 f2f4 e5f4 g1f3 g7g5'],
  ['Sicilian, Najdorf', 'e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6'],
  ['Sicilian, Dragon', 'e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 g7g6'],
  ['Sicilian, Sveshnikov', 'e2e4 c7c5 g1f3 b8c6 d2d4 c5d4 f3d4 g8f6 b1c3 e7e5'],
  ['Sicilian, Taimanov', 'e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 b8c6'],
  ['Sicilian, Kan', 'e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 a7a6'],
  ['Sicilian, Rossolimo', 'e2e4 c7c5 g1f3 b8c6 f1b5 g7g6'],
  ['Sicilian, Alapin', 'e2e4 c7c5 c2c3 g8f6 e4e5 f6d5'],
  ['Sicilian, Closed', 'e2e4 c7c5 b1c3 b8c6 g2g3 g7g6'],
  ['French, Winawer', 'e2e4 e7e6 d2d4 d7d5 b1c3 f8b4'],
  ['French, Tarrasch', 'e2e4 e7e6 d2d4 d7d5 b1d2 g8f6'],
  ['French, Advance', 'e2e4 e7e6 d2d4 d7d5 e4e5 c7c5'],
  ['Caro-Kann, Classical', 'e2e4 c7c6 d2d4 d7d5 b1c3 d5e4 c3e4 c8f5'],
  ['Caro-Kann, Advance', 'e2e4 c7c6 d2d4 d7d5 e4e5 c8f5'],
  ['Caro-Kann, Panov', 'e2e4 c7c6 d2d4 d7d5 e4d5 c6d5 c2c4 g8f6'],
  ['Scandinavian', 'e2e4 d7d5 e4d5 d8d5 b1c3 d5a5'],
  ['Alekhine', 'e2e4 g8f6 e4e5 f6d5 d2d4 d7d6'],
  ['Pirc', 'e2e4 d7d6 d2d4 g8f6 b1c3 g7g6'],
  ['Modern', 'e2e4 g7g6 d2d4 f8g7 b1c3 d7d6'],
  ["Queen's Gambit Declined", 'd2d4 d7d5 c2c4 e7e6 b1c3 g8f6'],
  ["Queen's Gambit Declined, Exchange", 'd2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c4d5 e6d5'],
  ["Queen's Gambit Accepted", 'd2d4 d7d5 c2c4 d5c4 g1f3 g8f6'],
  ['Slav', 'd2d4 d7d5 c2c4 c7c6 g1f3 g8f6'],
  ['Semi-Slav', 'd2d4 d7d5 c2c4 c7c6 g1f3 g8f6 b1c3 e7e6'],
  ['Nimzo-Indian', 'd2d4 g8f6 c2c4 e7e6 b1c3 f8b4'],
  ["Queen's Indian", 'd2d4 g8f6 c2c4 e7e6 g1f3 b7b6'],
  ["King's Indian", 'd2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6'],
  ['Gruenfeld', 'd2d4 g8f6 c2c4 g7g6 b1c3 d7d5'],
  ['Benoni', 'd2d4 g8f6 c2c4 c7c5 d4d5 e7e6'],
  ['Benko Gambit', 'd2d4 g8f6 c2c4 c7c5 d4d5 b7b5'],
  ['Budapest Gambit', 'd2d4 g8f6 c2c4 e7e5 d4e5 f6g4'],
  ['Catalan', 'd2d4 g8f6 c2c4 e7e6 g2g3 d7d5'],
  ['Dutch', 'd2d4 f7f5 c2c4 g8f6 g2g3 e7e6'],
  ['London', 'd2d4 d7d5 c1f4 g8f6 e2e3 c7c5'],
  ['Trompowsky', 'd2d4 g8f6 c1g5 e7e6 e2e4 h7h6'],
  ['English, Symmetrical', 'c2c4 c7c5 b1c3 b8c6 g2g3 g7g6'],
  ['English, Reversed Sicilian', 'c2c4 e7e5 b1c3 g8f6 g2g3 d7d5'],
  ['Reti', 'g1f3 d7d5 c2c4 e7e6 g2g3 g8f6'],
  ['Bird', 'f2f4 d7d5 g1f3 g8f6 e2e3 g7g6'],
  ['Larsen', 'b2b3 e7e5 c1b2 b8c6 e2e3 d7d5'],
].map(([name, line]) => ({ name, moves: line.split(' ') }));

// ---------------------------------------------------------------- command line
// The time control as PGN writes it: BASE+INC, or MOVES/BASE with +INC when there is one.
function tcText(o) {
  return o.movesPerPeriod ? `${o.movesPerPeriod}/${o.base}${o.inc ? '+' + o.inc : ''}` : `${o.base}+${o.inc}`;
}

function usage(msg) {
  if (msg) console.error('match.js: ' + msg);
  console.error('usage: node tools/match/match.js --engine PATH --opponent NAME [--games N] ' +
    '[--tc BASE+INC] [--concurrency N] [--skill N] [--pgn FILE] [--out DIR] (see the top of the script)');
  process.exit(2);
}

function parseArgs(argv) {
  const o = {
    engines: [], opponents: [], games: 20, base: 10, inc: 0.1,
    concurrency: Math.max(1, Math.floor(os.cpus().length / 2)),
    skill: null, hash: null, oppHash: 16, options: [], oppOptions: [], oppBook: false, maxMoves: 0,
    tolerance: 50, hangFactor: 5, out: null, pgn: null, logIo: false, quiet: false, incFirst: null, oppClockFloor: 0,
    ponder: false, chess960: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const val = () => { if (i + 1 >= argv.length) usage('missing value for ' + a); return argv[++i]; };
    const num = () => { const v = Number(val()); if (!Number.isFinite(v)) usage('bad number for ' + a); return v; };
    switch (a) {
      case '--engine': o.engines.push(val()); break;
      case '--opponent': case '--opponents': o.opponents.push(...val().split(',').filter(Boolean)); break;
      case '--games': o.games = num(); break;
      case '--tc': {
        const m = /^(?:(\d+)\/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(val());
        if (!m || m[1] === '0') usage('--tc wants BASE+INC or MOVES/BASE+INC in seconds, e.g. 10+0.1 or 40/10');
        o.movesPerPeriod = m[1] ? Number(m[1]) : 0;
        o.base = Number(m[2]); o.inc = m[3] ? Number(m[3]) : 0; break;
      }
      case '--concurrency': o.concurrency = num(); break;
      case '--skill': o.skill = num(); break;
      case '--hash': o.hash = num(); break;
      case '--opp-hash': o.oppHash = num(); break;
      case '--option': {
        const v = val(); const k = v.indexOf('=');
        if (k < 1) usage('--option wants NAME=VALUE');
        o.options.push([v.slice(0, k), v.slice(k + 1)]); break;
      }
      case '--opp-option': {
        const v = val(); const k = v.indexOf('=');
        if (k < 1) usage('--opp-option wants NAME=VALUE');
        o.oppOptions.push([v.slice(0, k), v.slice(k + 1)]); break;
      }
      case '--opp-book': o.oppBook = true; break;
      case '--max-moves': o.maxMoves = num(); break;
      case '--tolerance': o.tolerance = num(); break;
      case '--hang-factor': o.hangFactor = num(); break;
      case '--out': o.out = val(); break;
      case '--pgn': o.pgn = val(); break;
      case '--log-io': o.logIo = true; break;
      case '--quiet': o.quiet = true; break;
      case '--ponder': o.ponder = true; break;
      case '--chess960': o.chess960 = true; break;
      case '--inc-first': o.incFirst = true; break;
      case '--opp-clock-floor': o.oppClockFloor = num(); break;
      case '-h': case '--help': usage();
      default: usage('unknown argument ' + a);
    }
  }
  if (o.incFirst === null) o.incFirst = o.base === 0;
  if (!o.engines.length) usage('no --engine');
  if (!o.opponents.length) usage('no --opponent');
  if (o.games < 1 || o.concurrency < 1) usage('--games and --concurrency must be at least 1');
  if (o.chess960 && o.ponder) usage('--ponder is not played in Chess960 games');
  return o;
}

// ---------------------------------------------------------------- helpers
const nowMs = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const stamp = () => new Date().toISOString().replace(/[:T]/g, '-').replace(/\..*/, '');

function resolveCommand(def) {
  const known = { gnuchess: ['/usr/games/gnuchess', ['--uci']] };
  if (known[def]) return { name: def, cmd: known[def][0], args: known[def][1] };
  if (def.includes('/')) {
    const abs = path.resolve(def);
    return { name: path.basename(abs), cmd: abs, args: [] };
  }
  return { name: def, cmd: '/usr/games/' + def, args: [] };
}

// Reads the process's processor time and the time its threads were ready to run but waited for a
// processor (ns) from /proc: the sums of its threads' schedstat; without schedstat, the processor
// time from stat's utime+stime (clock ticks) and no waiting time. cpu null if not readable.
function schedNs(pid) {
  try {
    let cpu = 0, wait = 0;
    for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
      const f = fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ');
      cpu += Number(f[0]); wait += Number(f[1]);
    }
    return { cpu, wait };
  } catch (e) { /* fall through */ }
  try {
    const st = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
    return { cpu: (Number(f[11]) + Number(f[12])) * 1e7, wait: null };
  } catch (e) { return { cpu: null, wait: null }; }
}

// The same for this script's main thread, the one that reads the engines' replies.
function mainThreadSchedNs() {
  try {
    const f = fs.readFileSync('/proc/thread-self/schedstat', 'utf8').split(' ');
    return { cpu: Number(f[0]), wait: Number(f[1]) };
  } catch (e) { return { cpu: null, wait: null }; }
}

// The machine's processor time so far from /proc/stat (ticks): all of it, and the part that a
// virtual machine's host gave to others (steal), which stretches every search's wall time while
// no process counts it as its own or as waiting. null if not readable.
function machineTicks() {
  try {
    const f = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1, 9).map(Number);
    return { total: f.reduce((a, b) => a + b, 0), steal: f[7] || 0 };
  } catch (e) { return null; }
}

const UCI_WORDS = new Set(['id', 'option', 'uciok', 'readyok', 'info', 'bestmove']);

// The first word of a line (after leading white space), '' for a blank line.
const FIRST_WORD = /^\s*(\S*)/;
const firstWord = (line) => FIRST_WORD.exec(line)[1];

function classify(line, word = firstWord(line)) {
  if (word === '') return 'empty';
  if (line.startsWith('ERROR') || line.startsWith('white test_')) return 'selfcheck';
  if (line.startsWith('WARNING !')) return 'warning';
  if (UCI_WORDS.has(word)) return 'uci';
  return 'stray';
}

// The transcript and I/O log format: one line per line of I/O, "SECONDS DIR TEXT".
function formatNotes(t, dir, lines) {
  const p = `${(t / 1000).toFixed(3)} ${dir} `;
  return p + lines.join('\n' + p) + '\n';
}

// The lines of a transcript record: its text as read, less the carriage returns that end an
// engine's output lines (as the lines are judged without them).
function recordLines(r) {
  const lines = r.text.split('\n');
  if (r.dir === '<') for (let i = 0; i < lines.length; i++) if (lines[i].endsWith('\r')) lines[i] = lines[i].slice(0, -1);
  return lines;
}

// The last N lines of I/O of an engine, for reports: a ring, so that keeping them costs the same
// for any number of lines.
class Recent {
  constructor(n) { this.a = new Array(n); this.n = 0; }
  push(x) { this.a[this.n++ % this.a.length] = x; }
  last(k) {
    const m = Math.min(k, this.n, this.a.length), r = [];
    for (let i = this.n - m; i < this.n; i++) r.push(this.a[i % this.a.length]);
    return r;
  }
}

// Plays MOVE (coordinate notation, as a UCI engine writes it) if it is a legal move in the
// position, and returns chess.js's record of it; returns null and leaves the position as it was
// otherwise. The move must be written exactly as chess.js writes it ("e7e8q", "e1g1"): a missing
// promotion piece or one on a move that is no promotion makes it illegal. (chess.js's list of
// legal moves with details costs a move generation per move, too slow for every move of seven
// games at once.)
function playMove(chess, move) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move)) return null;
  let mv;
  try {
    mv = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  } catch (e) { return null; }
  if (mv.lan !== move) { chess.undo(); return null; }
  return mv;
}

// ---------------------------------------------------------------- Chess960
// The back rank of start position `number` (0..959) in Scharnagl's numbering (518: RNBQKBNR).
function chess960Rank(number) {
  const knights = ['NN---', 'N-N--', 'N--N-', 'N---N', '-NN--', '-N-N-', '-N--N', '--NN-', '--N-N', '---NN'];
  const rank = Array(8).fill(null);
  const free = () => rank.map((p, f) => (p ? -1 : f)).filter((f) => f >= 0);
  rank[2 * (number % 4) + 1] = 'B'; number = Math.floor(number / 4);
  rank[2 * (number % 4)] = 'B'; number = Math.floor(number / 4);
  rank[free()[number % 6]] = 'Q'; number = Math.floor(number / 6);
  const places = free();
  [...knights[number]].forEach((c, i) => { if (c === 'N') rank[places[i]] = 'N'; });
  free().forEach((f, i) => { rank[f] = 'RKR'[i]; });
  return rank.join('');
}

function chess960Fen(number) {
  const back = chess960Rank(number);
  return `${back.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${back} w KQkq - 0 1`;
}

// The referee of a Chess960 game, with what this script asks of chess.js's Chess: move, undo,
// fen, turn, board and the ends of a game. Castling is the king taking its own rook ("e1h1"),
// as UCI's Chess960 convention writes it; chessops knows no other form in Chess960.
class Chess960Game {
  constructor(fen) {
    this.pos = chessops.chess.Chess.fromSetup(chessops.fen.parseFen(fen).unwrap()).unwrap();
    this.before = [];
    this.keys = [this.key()];
  }

  // The position without its move counters, for repetitions.
  key() { return chessops.fen.makeFen(this.pos.toSetup()).split(' ').slice(0, 4).join(' '); }

  move({ from, to, promotion }) {
    const lan = from + to + (promotion || '');
    const m = chessops.util.parseUci(lan);
    if (!m || !this.pos.isLegal(m)) throw new Error(`illegal move ${lan}`);
    const san = chessops.san.makeSan(this.pos, m);
    this.before.push(this.pos.clone());
    this.pos.play(m);
    this.keys.push(this.key());
    return { san, lan };
  }

  undo() { this.pos = this.before.pop(); this.keys.pop(); }
  fen() { return chessops.fen.makeFen(this.pos.toSetup()); }
  turn() { return this.pos.turn === 'white' ? 'w' : 'b'; }
  board() {
    const rows = [];
    for (let rank = 7; rank >= 0; rank--) {
      const row = [];
      for (let file = 0; file < 8; file++) {
        const piece = this.pos.board.get(8 * rank + file);
        row.push(piece ? { color: piece.color === 'white' ? 'w' : 'b', type: piece.role } : null);
      }
      rows.push(row);
    }
    return rows;
  }

  isCheckmate() { return this.pos.isCheckmate(); }
  isStalemate() { return this.pos.isStalemate(); }
  isInsufficientMaterial() { return this.pos.isInsufficientMaterial(); }
  isThreefoldRepetition() { return this.keys.filter((k) => k === this.keys[this.keys.length - 1]).length >= 3; }
  isDrawByFiftyMoves() { return this.pos.halfmoves >= 100; }
  isGameOver() {
    return this.isCheckmate() || this.isStalemate() || this.isInsufficientMaterial() ||
      this.isThreefoldRepetition() || this.isDrawByFiftyMoves();
  }
}

// ---------------------------------------------------------------- statistics per engine
class Counters {
  constructor() {
    this.illegal = 0; this.crash = 0; this.hang = 0; this.timeLoss = 0;
    this.ponderHits = 0; this.ponderMisses = 0; this.ponderEarly = 0;
    this.stray = 0; this.warning = 0; this.selfcheck = 0; this.stderr = 0; this.banner = 0;
    this.warningTexts = {}; this.examples = { stray: [], selfcheck: [], stderr: [], warning: [] };
    this.moves = 0; this.wallMs = 0; this.cpuMs = 0; this.maxUseOfClock = 0;
  }
  example(kind, item) { if (this.examples[kind].length < 10) this.examples[kind].push(item); }
}

// ---------------------------------------------------------------- one UCI process
class UciEngine {
  constructor(def, opts, role, label, dir, logIo) {
    this.def = def; this.opts = opts; this.role = role; this.label = label;
    this.dir = dir; this.logIo = logIo; this.counters = null; this.onEvent = null;
  }

  async start() {
    fs.mkdirSync(this.dir, { recursive: true });
    this.child = spawn(this.def.cmd, this.def.args, { cwd: this.dir, stdio: ['pipe', 'pipe', 'pipe'] });
    this.pid = this.child.pid;
    this.alive = true; this.exitInfo = null; this.gotUci = false;
    this.buf = ''; this.errBuf = ''; this.waiter = null;
    this.recent = new Recent(40); // last lines, for reports
    this.optionNames = new Set();
    this.transcript = null;      // I/O of the current game: {t, dir, text} records
    this.ioLog = this.logIo ? fs.createWriteStream(path.join(this.dir, `io-${this.pid}.log`)) : null;
    this.searching = false; this.lastPosition = ''; this.lastGo = ''; this.lastInfo = null;
    this.context = null;         // {game, ply, fen} of the current search
    this.child.stdin.on('error', () => {});
    this.child.stdout.on('data', (d) => this._data(d));
    this.child.stderr.on('data', (d) => this._err(d));
    this.child.on('error', (e) => this._exit(null, null, e));
    this.child.on('exit', (code, sig) => this._exit(code, sig));
    await this._handshake();
  }

  // Notes lines of I/O: the last ones for reports, the I/O log, and for the game's transcript one
  // record per batch, with the batch's text in one string (TEXT, the lines joined by newlines),
  // split and formatted only when the transcript is written.
  _note(dir, lines, t = nowMs(), text = null) {
    for (let i = Math.max(0, lines.length - 40); i < lines.length; i++) this.recent.push(`${dir} ${lines[i]}`);
    if (this.transcript) this.transcript.push({ t, dir, text: text == null ? lines.join('\n') : text });
    if (this.ioLog) this.ioLog.write(formatNotes(t, dir, lines));
  }

  send(text) {
    this._note('>', text.split('\n'), nowMs(), text);
    if (this.alive) this.child.stdin.write(text + '\n');
  }

  // The complete lines in a piece of output, {text, lines}, carrying a partial last line over to
  // the next piece. Engines print hundreds of lines per search, so a piece is split once, not
  // line by line.
  _lines(d, bufKey) {
    const s = d.toString('latin1');
    const end = s.lastIndexOf('\n');
    if (end < 0) { this[bufKey] += s; return null; }
    const text = this[bufKey] + s.slice(0, end);
    this[bufKey] = s.slice(end + 1);
    return { text, lines: text.split('\n') };
  }

  // Every line of a piece counts as read when the piece arrived: the clock stops then.
  _data(d) {
    const t = nowMs();
    const got = this._lines(d, 'buf');
    if (!got) return;
    const lines = got.lines;
    for (let i = 0; i < lines.length; i++) if (lines[i].endsWith('\r')) lines[i] = lines[i].slice(0, -1);
    this._note('<', lines, t, got.text);
    for (const line of lines) this._line(line, t);
  }

  _err(d) {
    const got = this._lines(d, 'errBuf');
    if (!got) return;
    const lines = got.lines;
    this._note('2<', lines, nowMs(), got.text);
    if (this.counters) {
      for (const line of lines) {
        this.counters.stderr++;
        this.counters.example('stderr', line);
      }
    }
  }

  _line(line, t) {
    const word = firstWord(line);
    let kind = classify(line, word);
    if (kind === 'uci') this.gotUci = true;
    else if (kind === 'stray' && !this.gotUci) kind = 'banner';
    const c = this.counters;
    if (c) {
      if (kind === 'banner') c.banner++;
      else if (kind === 'stray' || kind === 'warning' || kind === 'selfcheck') {
        c[kind]++;
        if (kind === 'warning') c.warningTexts[line.trim()] = (c.warningTexts[line.trim()] || 0) + 1;
        const ev = {
          kind, engine: this.label, role: this.role, pid: this.pid, line,
          searching: this.searching, position: this.lastPosition, go: this.lastGo,
          lastInfo: this.lastInfo, ...(this.context || {}),
        };
        c.example(kind, ev);
        if (this.onEvent) this.onEvent(ev);
      }
    }
    if (kind === 'uci') {
      if (word === 'option') {
        const m = /^\s*option\s+name\s+(.*?)\s+type\s/.exec(line);
        if (m) this.optionNames.add(m[1]);
      }
      if (word === 'bestmove') this.searching = false;   // lines after it belong to no search
      if (word === 'info' && this.searching) {
        const w = line.trim().split(/\s+/);
        const info = this.lastInfo || {};
        for (let i = 1; i < w.length; i++) {
          if (w[i] === 'depth') info.depth = Number(w[i + 1]);
          else if (w[i] === 'score' && (w[i + 1] === 'cp' || w[i + 1] === 'mate')) {
            info.score = `${w[i + 1]} ${w[i + 2]}`;
          } else if (w[i] === 'nodes') info.nodes = Number(w[i + 1]);
        }
        this.lastInfo = info;
      }
      if (this.waiter && this.waiter.word === word) {
        const wt = this.waiter; this.waiter = null; wt.resolve({ type: 'line', line: line.trim(), t });
      }
    }
  }

  _exit(code, sig, err) {
    if (!this.alive) return;
    this.alive = false;
    this.exitInfo = { code, signal: sig, error: err ? String(err) : undefined };
    this._note('#', [`process exited code=${code} signal=${sig}${err ? ' error=' + err : ''}`]);
    if (this.ioLog) this.ioLog.end();
    if (this.waiter) { const wt = this.waiter; this.waiter = null; wt.resolve({ type: 'exit', t: nowMs() }); }
  }

  waitFor(word, timeoutMs) {
    return new Promise((resolve) => {
      if (!this.alive) { resolve({ type: 'exit', t: nowMs() }); return; }
      let timer = null;
      this.waiter = { word, resolve: (r) => { if (timer) clearTimeout(timer); resolve(r); } };
      if (timeoutMs != null) {
        timer = setTimeout(() => {
          if (this.waiter && this.waiter.word === word) { this.waiter = null; resolve({ type: 'timeout', t: nowMs() }); }
        }, Math.max(0, timeoutMs));
      }
    });
  }

  async _handshake() {
    this.send('uci');
    const r = await this.waitFor('uciok', 15000);
    if (r.type !== 'line') throw new Error(`${this.label}: no uciok (${r.type})`);
    const names = this.optionNames;
    for (const [n, v] of this.opts(names)) this.send(`setoption name ${n} value ${v}`);
    await this.ready(15000);
  }

  async ready(timeoutMs) {
    this.send('isready');
    const r = await this.waitFor('readyok', timeoutMs);
    if (r.type !== 'line') throw new Error(`${this.label}: no readyok (${r.type})`);
  }

  async newGame() {
    this.send('ucinewgame');
    await this.ready(15000);
  }

  // Starts a search; resolves with {type:'bestmove', move, elapsed, late, cpuMs, waitMs} |
  // {type:'exit'} | {type:'hang'}. flagMs: remaining time + tolerance; hangMs: limit for a hang.
  // cpuMs: the process's processor time in the search; waitMs: the time its threads were ready
  // to run but had no processor (the machine's load).
  async search(positionCmd, goCmd, flagMs, hangMs) {
    this.lastPosition = positionCmd; this.lastGo = goCmd; this.lastInfo = null;
    this.searching = true;
    const s0 = schedNs(this.pid);
    const t0 = nowMs();
    this.send(positionCmd + '\n' + goCmd);
    const r = await this.waitFor('bestmove', hangMs);
    this.searching = false;
    const result = this.searchResult(r, t0, s0);
    if (result.type === 'bestmove') result.late = result.elapsed > flagMs;
    return result;
  }

  // What a search's end r was: its bestmove, or the engine's exit or hang, with the time from t0
  // and the processor and wait time since the scheduler figures s0.
  searchResult(r, t0, s0) {
    const elapsed = r.t - t0;
    const s1 = this.alive ? schedNs(this.pid) : { cpu: null, wait: null };
    const cpuMs = s0.cpu != null && s1.cpu != null ? (s1.cpu - s0.cpu) / 1e6 : null;
    const waitMs = s0.wait != null && s1.wait != null ? (s1.wait - s0.wait) / 1e6 : null;
    if (r.type === 'exit') return { type: 'exit', elapsed, cpuMs, waitMs };
    if (r.type === 'timeout') return { type: 'hang', elapsed, cpuMs, waitMs };
    const w = r.line.split(/\s+/);
    return { type: 'bestmove', move: w[1] || '', line: r.line, elapsed, cpuMs, waitMs };
  }

  // Starts a ponder search; its bestmove, due only after ponderhit or stop, resolves p.done.
  startPonder(positionCmd, goCmd, move) {
    this.lastPosition = positionCmd; this.lastGo = goCmd; this.lastInfo = null;
    this.searching = true;
    const p = { move, result: null };
    p.done = this.waitFor('bestmove', null).then((r) => { p.result = r; return r; });
    this.send(positionCmd + '\n' + goCmd);
    return p;
  }

  // The bestmove of a ponder search after `command` (ponderhit or stop), timed from its write.
  async endPonder(p, command, hangMs) {
    const s0 = schedNs(this.pid);
    const t0 = nowMs();
    this.send(command);
    const r = await Promise.race([p.done, sleep(hangMs).then(() => ({ type: 'timeout', t: nowMs() }))]);
    if (r.type === 'timeout') this.waiter = null;
    this.searching = false;
    return this.searchResult(r, t0, s0);
  }

  // The answer to the opponent's move after pondering: ponderhit when it is the ponder move,
  // else stop and a search of the real position, the stop's wait charged to the clock.
  async answerAfterPonder(p, lastMove, positionCmd, goCmd, flagMs, hangMs) {
    const c = this.counters;
    if (p.result) {
      c.ponderEarly++;
      if (this.onEvent) this.onEvent({ kind: 'ponder-early', engine: this.label, line: p.result.line, go: this.lastGo });
      return this.search(positionCmd, goCmd, flagMs, hangMs);
    }
    if (lastMove === p.move) {
      c.ponderHits++;
      const r = await this.endPonder(p, 'ponderhit', hangMs);
      if (r.type === 'bestmove') r.late = r.elapsed > flagMs;
      return r;
    }
    c.ponderMisses++;
    const stopped = await this.endPonder(p, 'stop', hangMs);
    if (stopped.type !== 'bestmove') return stopped;
    const r = await this.search(positionCmd, goCmd, flagMs - stopped.elapsed, hangMs);
    r.elapsed += stopped.elapsed;
    if (r.type === 'bestmove') r.late = r.elapsed > flagMs;
    return r;
  }

  async stop(ms) {
    if (!this.alive) return;
    this.send('stop');
    const r = await this.waitFor('bestmove', ms);
    return r.type === 'line';
  }

  async quit() {
    if (!this.alive) return this.exitInfo;
    this.send('quit');
    const exited = new Promise((res) => this.child.once('exit', () => res(true)));
    if (await Promise.race([exited, sleep(3000).then(() => false)])) return this.exitInfo;
    try { this.child.stdin.end(); } catch (e) { /* ignore */ }
    if (await Promise.race([exited, sleep(2000).then(() => false)])) return this.exitInfo;
    await this.kill();
    return this.exitInfo;
  }

  // SIGKILL to this process (by its pid) and wait for its exit, so that a restart follows.
  async kill() {
    if (!this.alive) return;
    const exited = new Promise((res) => this.child.once('exit', () => res(true)));
    try { process.kill(this.pid, 'SIGKILL'); } catch (e) { /* gone */ }
    await Promise.race([exited, sleep(5000)]);
    this.alive = false;
  }
}

// ---------------------------------------------------------------- Elo
function eloOf(s) { return s <= 0 ? -Infinity : s >= 1 ? Infinity : -400 * Math.log10(1 / s - 1); }
function eloEstimate(w, d, l) {
  const n = w + d + l;
  if (!n) return { elo: 0, lo: 0, hi: 0, err: 0, score: 0 };
  const s = (w + d / 2) / n;
  const variance = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * (0 - s) ** 2) / n;
  const se = Math.sqrt(variance / n);
  // 95% interval of the score by the normal approximation; with no point at all (or every point)
  // the variance is zero, so the exact binomial bound for "no success in n games" is used there
  let lo = eloOf(Math.max(0, s - 1.96 * se)), hi = eloOf(Math.min(1, s + 1.96 * se));
  if (w + d === 0) hi = eloOf(1 - Math.pow(0.05, 1 / n));
  if (l + d === 0) lo = eloOf(Math.pow(0.05, 1 / n));
  return { score: s, elo: eloOf(s), lo, hi, err: (hi - lo) / 2 };
}
const fmtElo = (x) => (Number.isFinite(x) ? (x >= 0 ? '+' : '') + x.toFixed(0) : (x > 0 ? '+inf' : '-inf'));

// ---------------------------------------------------------------- PGN
function pgnGame(g) {
  const tags = [
    ['Event', g.event], ['Site', os.hostname()], ['Date', g.date], ['Round', String(g.round)],
    ['White', g.white], ['Black', g.black], ['Result', g.result], ['TimeControl', g.tc],
    ['Opening', g.opening], ['PlyCount', String(g.sans.length)], ['Termination', g.termination],
  ];
  if (g.start) tags.push(['Variant', 'Chess960'], ['SetUp', '1'], ['FEN', g.start]);
  let out = tags.map(([k, v]) => `[${k} "${String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"]`).join('\n') + '\n\n';
  const toks = [];
  const last = g.sans.length - 1;
  g.sans.forEach((san, i) => {
    if (i % 2 === 0) toks.push(`${i / 2 + 1}.`);
    toks.push(san);
    const cm = i === last ? [g.comments[i], g.reason].filter(Boolean).join('; ') : g.comments[i];
    if (cm) toks.push(`{${cm.replace(/[{}]/g, '')}}`);
  });
  if (last < 0) toks.push(`{${g.reason}}`);
  toks.push(g.result);
  let line = '';
  for (const t of toks) {
    if (line.length + t.length + 1 > 79) { out += line + '\n'; line = t; } else line = line ? line + ' ' + t : t;
  }
  return out + line + '\n\n';
}

// ---------------------------------------------------------------- a match
class Match {
  constructor(o, engineDef, oppDef, outDir, pgnStream, index) {
    this.o = o; this.engineDef = engineDef; this.oppDef = oppDef; this.outDir = outDir;
    this.pgn = pgnStream; this.index = index;
    this.label = `${engineDef.name} vs ${oppDef.name}`;
    this.tag = `m${index}-${engineDef.name}-${oppDef.name}`.replace(/[^\w.-]/g, '_');
    this.ours = new Counters(); this.theirs = new Counters();
    this.results = []; this.events = []; this.timeLosses = []; this.selfchecks = [];
    this.terminations = {};
    this.eventsFile = fs.createWriteStream(path.join(outDir, 'events.jsonl'), { flags: 'a' });
    this.movesFile = fs.createWriteStream(path.join(outDir, 'moves.jsonl'), { flags: 'a' });
    this.nextGame = 0; this.done = 0;
    this.usage = [];   // fraction of the remaining clock used per move by the engine under test
    // How late this script's own timers fire: the time an engine's reply may wait before it is
    // read, which the clocks charge to the engine.
    this.loopDelay = monitorEventLoopDelay({ resolution: 2 });
    this.sched0 = null; this.sched1 = null; this.ticks0 = null; this.ticks1 = null;
  }

  ourOptions() {
    const o = this.o;
    return (names) => {
      const r = [];
      if (o.hash != null && names.has('Hash')) r.push(['Hash', o.hash]);
      if (o.ponder && names.has('Ponder')) r.push(['Ponder', 'true']);
      if (o.chess960 && names.has('UCI_Chess960')) r.push(['UCI_Chess960', 'true']);
      for (const [n, v] of o.options) if (names.has(n)) r.push([n, v]);
      return r;
    };
  }

  oppOptions() {
    const o = this.o;
    return (names) => {
      const r = [];
      if (names.has('Threads')) r.push(['Threads', 1]);
      if (names.has('Number of Threads')) r.push(['Number of Threads', 1]);
      if (names.has('Hash')) r.push(['Hash', o.oppHash]);
      if (names.has('Ponder')) r.push(['Ponder', 'false']);
      if (!o.oppBook && names.has('OwnBook')) r.push(['OwnBook', 'false']);
      if (o.skill != null && names.has('Skill Level')) {
        r.push(['Skill Level', o.skill]);
        if (!this.label.includes('skill')) this.label += ` (skill ${o.skill})`;
      }
      for (const [n, v] of o.oppOptions) if (names.has(n)) r.push([n, v]);
      if (o.chess960 && names.has('UCI_Chess960')) r.push(['UCI_Chess960', 'true']);
      return r;
    };
  }

  event(ev) {
    this.events.push(ev);
    this.eventsFile.write(JSON.stringify({ match: this.label, ...ev }) + '\n');
  }

  async makeEngine(which, slot) {
    const ours = which === 'ours';
    const def = ours ? this.engineDef : this.oppDef;
    const e = new UciEngine(def, ours ? this.ourOptions() : this.oppOptions(), which,
      def.name, path.join(this.outDir, 'wd', this.tag, `slot${slot}-${which}`), this.o.logIo);
    e.counters = ours ? this.ours : this.theirs;
    e.onEvent = (ev) => {
      this.event(ev);
      if (ev.kind === 'selfcheck' && ours) {
        this.selfchecks.push(ev);
        // a UCI script with the position and the go command of that search
        const dir = path.join(this.outDir, 'selfchecks');
        const f = path.join(dir, `${this.tag}-game${ev.game}-ply${ev.ply}.uci`);
        if (!fs.existsSync(f)) {
          fs.mkdirSync(dir, { recursive: true });
          fs.writeFileSync(f, ['uci', 'ucinewgame', 'isready', ev.position, ev.go, 'isready', 'quit'].join('\n') + '\n');
        }
      }
      if (e.gameState) e.gameState.flagged = true;
    };
    await e.start();
    return e;
  }

  async run() {
    const n = Math.min(this.o.concurrency, this.o.games);
    const slots = [];
    this.sched0 = mainThreadSchedNs(); this.ticks0 = machineTicks(); this.loopDelay.enable();
    for (let s = 0; s < n; s++) slots.push(this.slot(s));
    await Promise.all(slots);
    this.loopDelay.disable(); this.sched1 = mainThreadSchedNs(); this.ticks1 = machineTicks();
    this.eventsFile.end(); this.movesFile.end();
  }

  async slot(s) {
    let ours = null, theirs = null;
    try {
      while (this.nextGame < this.o.games) {
        const g = this.nextGame++;
        if (!ours || !ours.alive) ours = await this.makeEngine('ours', s);
        if (!theirs || !theirs.alive) theirs = await this.makeEngine('theirs', s);
        const res = await this.playGame(g, ours, theirs);
        this.results[g] = res;
        this.done++;
        if (!this.o.quiet) {
          const sc = this.scoreSoFar();
          console.log(`[${this.label}] game ${g + 1}/${this.o.games}: ${res.white} - ${res.black} ${res.result} ` +
            `(${res.reason}) | +${sc.w} =${sc.d} -${sc.l}`);
        }
      }
    } finally {
      for (const e of [ours, theirs]) {
        if (!e) continue;
        const x = await e.quit();
        if (x && !(x.code === 0 || x.code === 1) && e.counters) {
          this.event({ kind: 'exit-status', engine: e.label, role: e.role, exit: x });
        }
      }
    }
  }

  scoreSoFar() {
    let w = 0, d = 0, l = 0;
    for (const r of this.results) {
      if (!r) continue;
      if (r.ourScore === 1) w++; else if (r.ourScore === 0) l++; else d++;
    }
    return { w, d, l };
  }

  async playGame(g, ours, theirs) {
    const o = this.o;
    const number960 = (389 * Math.floor(g / 2) + 518) % 960;
    const start960 = o.chess960 ? chess960Fen(number960) : null;
    const op = o.chess960 ? { name: `Chess960 #${number960}`, moves: [] } : OPENINGS[Math.floor(g / 2) % OPENINGS.length];
    const oursWhite = g % 2 === 0;
    const white = oursWhite ? ours : theirs, black = oursWhite ? theirs : ours;
    const state = { game: g + 1, flagged: false };
    for (const e of [ours, theirs]) {
      e.transcript = [];
      e.gameState = state;
      // the context stays that of the engine's last search until its first search of this game,
      // so that lines which come late are laid to the search they belong to
      if (!e.context) e.context = { game: g + 1, match: this.label };
    }
    const chess = o.chess960 ? new Chess960Game(start960) : new Chess();
    const uciMoves = [], sans = [], comments = [];
    for (const m of op.moves) {
      const mv = chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
      uciMoves.push(m); sans.push(mv.san); comments.push('');
    }
    if (comments.length) comments[comments.length - 1] = 'opening';
    let result = null, reason = '', termination = 'normal';
    const clock = { w: o.base * 1000, b: o.base * 1000 };
    const incMs = Math.round(o.inc * 1000);
    // With a repeating control, the side to move after `plies` half-moves has made floor(plies / 2)
    // moves of its own; its period ends after a multiple of movesPerPeriod of them.
    const toGo = (plies) => o.movesPerPeriod - (Math.floor(plies / 2) % o.movesPerPeriod);
    const toGoWords = (plies) => (o.movesPerPeriod ? ` movestogo ${toGo(plies)}` : '');
    const loses = (side) => (side === 'w' ? '0-1' : '1-0');
    const sideName = (side) => (side === 'w' ? 'White' : 'Black');

    try {
      await ours.newGame();
      await theirs.newGame();
    } catch (e) {
      // a dead process is judged at its first move below; a live one that did not answer is noted
      this.event({ kind: 'no-readyok', game: g + 1, error: String(e.message || e) });
      state.flagged = true;
    }

    let pondering = null;  // the engine under test's ponder search, while the opponent thinks
    while (!result) {
      if (chess.isCheckmate()) { result = loses(chess.turn()); reason = `${sideName(chess.turn())} is mated`; break; }
      if (chess.isStalemate()) { result = '1/2-1/2'; reason = 'stalemate'; break; }
      if (chess.isInsufficientMaterial()) { result = '1/2-1/2'; reason = 'insufficient material'; break; }
      if (chess.isThreefoldRepetition()) { result = '1/2-1/2'; reason = 'threefold repetition'; break; }
      if (chess.isDrawByFiftyMoves()) { result = '1/2-1/2'; reason = 'fifty-move rule'; break; }
      if (o.maxMoves && sans.length >= 2 * o.maxMoves) {
        result = '1/2-1/2'; reason = `move limit (${o.maxMoves} moves)`; termination = 'adjudication'; break;
      }
      const side = chess.turn();
      const e = side === 'w' ? white : black;
      const isOurs = e === ours;
      const c = e.counters;
      const fen = chess.fen();
      const ply = sans.length + 1;
      e.context = { game: g + 1, ply, fen, match: this.label };
      // The time this move may take: the clock, and the increment too when it is credited first.
      const remaining = clock[side] + (o.incFirst ? incMs : 0);
      const posCmd = (o.chess960 ? `position fen ${start960}` : 'position startpos') +
        (uciMoves.length || !o.chess960 ? ' moves ' + uciMoves.join(' ') : '');
      const floor = isOurs ? 0 : o.oppClockFloor;
      const goCmd = `go wtime ${Math.max(floor, Math.floor(clock.w))} btime ${Math.max(floor, Math.floor(clock.b))} ` +
        `winc ${incMs} binc ${incMs}${toGoWords(sans.length)}`;
      const flagMs = remaining + o.tolerance;
      const hangMs = Math.max(o.hangFactor * remaining, 1000, flagMs);
      let r;
      if (!e.alive) r = { type: 'exit', elapsed: 0, cpuMs: null };
      else if (isOurs && pondering) {
        r = await e.answerAfterPonder(pondering, uciMoves[uciMoves.length - 1], posCmd, goCmd, flagMs, hangMs);
        pondering = null;
      } else r = await e.search(posCmd, goCmd, flagMs, hangMs);

      const base = { game: g + 1, ply, fen, position: posCmd, go: goCmd, engine: e.label, role: e.role,
        remainingMs: Math.round(remaining), elapsedMs: Math.round(r.elapsed), cpuMs: r.cpuMs == null ? null : Math.round(r.cpuMs),
        lastInfo: e.lastInfo, recent: e.recent.last(15) };
      if (r.type === 'exit') {
        c.crash++;
        result = loses(side); reason = `${sideName(side)} (${e.label}) crashed: exit ${JSON.stringify(e.exitInfo)}`;
        termination = 'abandoned';
        this.event({ kind: 'crash', ...base, exit: e.exitInfo });
        state.flagged = true;
        break;
      }
      // an opponent with a bare king cannot win: then a flag is a draw
      const bare = chess.board().flat().filter((q) => q && q.color !== side).length === 1;
      if (r.type === 'hang') {
        c.hang++; c.timeLoss++;
        result = bare ? '1/2-1/2' : loses(side);
        reason = `${sideName(side)} (${e.label}) hangs: no bestmove within ${(r.elapsed / 1000).toFixed(2)} s ` +
          `with ${(remaining / 1000).toFixed(2)} s on the clock` + (bare ? '; drawn, as the opponent has a bare king' : '');
        termination = 'time forfeit';
        const answered = await e.stop(2000);
        this.event({ kind: 'hang', ...base, answeredStop: answered });
        this.timeLosses.push({ ...base, hang: true });
        await e.kill();
        state.flagged = true;
        break;
      }
      c.moves++; c.wallMs += r.elapsed; if (r.cpuMs != null) c.cpuMs += r.cpuMs;
      c.maxUseOfClock = Math.max(c.maxUseOfClock, r.elapsed / Math.max(1, remaining));
      if (isOurs) this.usage.push(r.elapsed / Math.max(1, remaining));
      this.movesFile.write(JSON.stringify({ match: this.label, game: g + 1, ply, engine: e.label, role: e.role,
        remainingMs: Math.round(remaining), incMs, elapsedMs: +r.elapsed.toFixed(1),
        cpuMs: r.cpuMs == null ? null : +r.cpuMs.toFixed(1), depth: e.lastInfo && e.lastInfo.depth,
        move: r.move, late: r.late, waitMs: r.waitMs == null ? null : +r.waitMs.toFixed(1) }) + '\n');
      if (r.late) {
        c.timeLoss++;
        result = bare ? '1/2-1/2' : loses(side);
        reason = `${sideName(side)} (${e.label}) loses on time: ${(r.elapsed / 1000).toFixed(3)} s used with ` +
          `${(remaining / 1000).toFixed(3)} s on the clock (tolerance ${o.tolerance} ms)` +
          (bare ? '; drawn, as the opponent has a bare king' : '');
        termination = 'time forfeit';
        this.event({ kind: 'time-loss', ...base, bestmove: r.line });
        this.timeLosses.push({ ...base, bestmove: r.line });
        state.flagged = true;
        break;
      }
      const mv = playMove(chess, r.move);
      if (!mv) {
        c.illegal++;
        result = loses(side);
        reason = `${sideName(side)} (${e.label}) plays an illegal move "${r.move}" in ${fen}`;
        termination = 'rules infraction';
        this.event({ kind: 'illegal', ...base, bestmove: r.line });
        state.flagged = true;
        break;
      }
      uciMoves.push(r.move); sans.push(mv.san);
      let cm = '';
      if (e.lastInfo && e.lastInfo.score) {
        const [k, v] = e.lastInfo.score.split(' ');
        cm = k === 'cp' ? ((Number(v) >= 0 ? '+' : '') + (Number(v) / 100).toFixed(2)) : (Number(v) >= 0 ? '+M' : '-M') + Math.abs(Number(v));
        if (e.lastInfo.depth != null) cm += '/' + e.lastInfo.depth;
        cm += ' ';
      }
      comments.push(cm + (r.elapsed / 1000).toFixed(3) + 's');
      // a move within the tolerance past the flag leaves the clock at zero, not below
      clock[side] = Math.max(0, remaining - r.elapsed) + (o.incFirst ? 0 : incMs);
      // the last move of a period brings the next period's time
      if (o.movesPerPeriod && toGo(sans.length - 1) === 1) clock[side] += o.base * 1000;
      // The engine under test ponders on the reply its line names, when that is legal.
      const named = r.line && /\sponder\s+(\S+)/.exec(r.line);
      if (isOurs && o.ponder && named && !chess.isGameOver() && e.alive) {
        const trial = new Chess(chess.fen());
        if (playMove(trial, named[1])) {
          const pc = 'position startpos moves ' + [...uciMoves, named[1]].join(' ');
          const gc = `go ponder wtime ${Math.floor(clock.w)} btime ${Math.floor(clock.b)} winc ${incMs} binc ${incMs}${toGoWords(sans.length + 1)}`;
          pondering = e.startPonder(pc, gc, named[1]);
        }
      }
    }
    if (pondering) {
      // the game ended while the engine pondered: stop it before the next game
      const r = await ours.endPonder(pondering, 'stop', 5000);
      if (r.type !== 'bestmove') this.event({ kind: 'no-bestmove-after-stop', game: g + 1, engine: ours.label });
      pondering = null;
    }

    for (const e of [ours, theirs]) { e.gameState = null; }
    const ourScore = result === '1/2-1/2' ? 0.5 : ((result === '1-0') === oursWhite ? 1 : 0);
    const key = reason.replace(/\(.*?\)|[\d.]+ s|".*?"| in .*$|:.*$/g, '').replace(/\s+/g, ' ').trim();
    this.terminations[key] = (this.terminations[key] || 0) + 1;
    const rec = {
      event: `${this.label}`, date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'), round: g + 1,
      white: white.label, black: black.label, result, reason, termination, opening: op.name, start: start960,
      tc: tcText(o), sans, comments, ourScore, oursWhite,
    };
    this.pgn.write(pgnGame(rec));
    const transcripts = [ours, theirs].map((e) => e.transcript);
    for (const e of [ours, theirs]) e.transcript = null;
    if (state.flagged) await this.saveTranscripts(g + 1, ours, theirs, transcripts);
    return rec;
  }

  // For a game with an event: the I/O of both engines and, for the engine under test, a UCI
  // script that replays its commands of this game. A transcript holds tens of thousands of
  // lines, so it is written a part at a time, letting the other games' I/O be read in between.
  async saveTranscripts(game, ours, theirs, [oursT, theirsT]) {
    const dir = path.join(this.outDir, 'games', this.tag);
    fs.mkdirSync(dir, { recursive: true });
    for (const [e, tr] of [[ours, oursT], [theirs, theirsT]]) {
      if (!tr) continue;
      const ws = fs.createWriteStream(path.join(dir, `game${game}-${e.role}-${e.label}.io.txt`));
      const done = new Promise((res) => { ws.on('finish', res); ws.on('error', res); });
      let n = 0;
      for (const r of tr) {
        const lines = recordLines(r);
        ws.write(formatNotes(r.t, r.dir, lines));
        n += lines.length;
        if (n >= 2000) { n = 0; await new Promise((res) => setImmediate(res)); }
      }
      ws.end();
      await done;
    }
    const cmds = oursT ? oursT.filter((r) => r.dir === '>').flatMap(recordLines)
      .filter((l) => /^(position|go|ucinewgame|setoption)/.test(l)) : [];
    fs.writeFileSync(path.join(dir, `game${game}-replay.uci`), ['uci', ...cmds.filter((l) => l.startsWith('setoption')),
      'isready', ...cmds.filter((l) => !l.startsWith('setoption')), 'isready', 'quit'].join('\n') + '\n');
  }

  summary() {
    const { w, d, l } = this.scoreSoFar();
    const el = eloEstimate(w, d, l);
    const u = this.usage.slice().sort((a, b) => a - b);
    const q = (p) => (u.length ? u[Math.min(u.length - 1, Math.floor(p * u.length))] : 0);
    return {
      match: this.label, engine: this.engineDef.cmd, opponent: this.oppDef.cmd + (this.oppDef.args.length ? ' ' + this.oppDef.args.join(' ') : ''),
      games: w + d + l, wins: w, draws: d, losses: l, score: el.score, elo: el.elo, eloLow: el.lo, eloHigh: el.hi, eloErr: el.err,
      terminations: this.terminations, ours: this.ours, theirs: this.theirs,
      clockUse: { moves: u.length, median: q(0.5), p90: q(0.9), p99: q(0.99), max: u.length ? u[u.length - 1] : 0,
        over50pc: u.filter((x) => x > 0.5).length },
      timeLosses: this.timeLosses, selfchecks: this.selfchecks,
      referee: this.refereeLoad(),
    };
  }

  // The load of this script in the match: how late its timers fired, and its main thread's
  // processor time and time it was ready to run but had no processor (ms); and the share of the
  // machine's processor time that its host took (steal, %).
  refereeLoad() {
    const h = this.loopDelay, ms = (ns) => +(ns / 1e6).toFixed(1);
    const s0 = this.sched0, s1 = this.sched1 || mainThreadSchedNs();
    const k0 = this.ticks0, k1 = this.ticks1 || machineTicks();
    return {
      loopDelayMs: h.count ? { median: ms(h.percentile(50)), p99: ms(h.percentile(99)), max: ms(h.max) } : null,
      cpuMs: s0 && s0.cpu != null && s1.cpu != null ? ms(s1.cpu - s0.cpu) : null,
      waitMs: s0 && s0.wait != null && s1.wait != null ? ms(s1.wait - s0.wait) : null,
      stealPct: k0 && k1 && k1.total > k0.total ? +(100 * (k1.steal - k0.steal) / (k1.total - k0.total)).toFixed(1) : null,
    };
  }
}

function formatSummary(s, o) {
  const L = [];
  const c = s.ours, t = s.theirs;
  L.push(`=== ${s.match}: ${s.games} games at ${tcText(o)} s${o.incFirst ? " (increment credited when the move starts)" : ""} (wall clock, flag tolerance ${o.tolerance} ms, hang = no bestmove within ${o.hangFactor}x the remaining time)`);
  L.push(`  engine ${s.engine}  opponent ${s.opponent}`);
  L.push(`  result for the engine: +${s.wins} =${s.draws} -${s.losses}  score ${(100 * s.score).toFixed(1)}%  ` +
    `Elo ${fmtElo(s.elo)} ${Number.isFinite(s.eloErr) ? '+/- ' + s.eloErr.toFixed(0) : ''} (95%: ${fmtElo(s.eloLow)} .. ${fmtElo(s.eloHigh)})`);
  L.push('  terminations: ' + Object.entries(s.terminations).map(([k, v]) => `${k}: ${v}`).join('; '));
  for (const [who, x] of [['engine', c], ['opponent', t]]) {
    L.push(`  ${who}: illegal ${x.illegal}, crashes ${x.crash}, hangs ${x.hang}, losses on time ${x.timeLoss}, ` +
      `stray lines ${x.stray}, warnings ${x.warning}, self-check lines ${x.selfcheck}, stderr lines ${x.stderr}` +
      (x.ponderHits + x.ponderMisses + x.ponderEarly ? `, ponder hits ${x.ponderHits}, misses ${x.ponderMisses}, early bestmoves ${x.ponderEarly}` : '') +
      `; ${x.moves} moves, wall ${(x.wallMs / 1000).toFixed(1)} s, cpu ${(x.cpuMs / 1000).toFixed(1)} s, max share of clock in one move ${(100 * x.maxUseOfClock).toFixed(0)}%`);
    for (const [txt, n] of Object.entries(x.warningTexts)) L.push(`    warning x${n}: ${txt}`);
    for (const kind of ['selfcheck', 'stray', 'stderr']) {
      for (const ex of x.examples[kind].slice(0, 5)) {
        if (typeof ex === 'string') L.push(`    ${kind}: ${ex}`);
        else L.push(`    ${kind}: "${ex.line}" game ${ex.game} ply ${ex.ply} ${ex.searching ? 'during' : 'after the bestmove of'} ${ex.go}; fen ${ex.fen}`);
      }
    }
  }
  const u = s.clockUse;
  L.push(`  engine's clock use per move (wall time / remaining time): median ${(100 * u.median).toFixed(1)}%, ` +
    `90th pct ${(100 * u.p90).toFixed(1)}%, 99th pct ${(100 * u.p99).toFixed(1)}%, max ${(100 * u.max).toFixed(1)}%, moves over 50%: ${u.over50pc}`);
  const rf = s.referee;
  if (rf && rf.loopDelayMs) {
    L.push(`  referee: event-loop delay median ${rf.loopDelayMs.median} ms, 99th pct ${rf.loopDelayMs.p99} ms, ` +
      `max ${rf.loopDelayMs.max} ms; processor time ${rf.cpuMs == null ? '?' : (rf.cpuMs / 1000).toFixed(1)} s, ` +
      `waiting for a processor ${rf.waitMs == null ? '?' : (rf.waitMs / 1000).toFixed(1)} s (main thread)` +
      (rf.stealPct == null ? '' : `; the machine's processor time taken by its host (steal): ${rf.stealPct}%`));
  }
  for (const tl of s.timeLosses) {
    L.push(`  time loss: ${tl.engine} game ${tl.game} ply ${tl.ply}: ${tl.elapsedMs} ms wall (${tl.cpuMs} ms cpu) ` +
      `with ${tl.remainingMs} ms left${tl.hang ? ' [hang]' : ''}; ${tl.go}; last info depth ${tl.lastInfo && tl.lastInfo.depth}`);
  }
  return L.join('\n');
}

// ---------------------------------------------------------------- main
async function main() {
  const o = parseArgs(process.argv.slice(2));
  if (o.chess960) {
    chessops = {};
    for (const part of ['chess', 'fen', 'util', 'san']) chessops[part] = await import(`chessops/${part}`);
  }
  for (const op of OPENINGS) {
    const c = new Chess();
    for (const m of op.moves) {
      if (!playMove(c, m)) throw new Error(`opening ${op.name}: bad move ${m}`);
    }
  }
  const outDir = path.resolve(o.out || path.join(__dirname, 'results', stamp()));
  fs.mkdirSync(outDir, { recursive: true });
  const pgnPath = path.resolve(o.pgn || path.join(outDir, 'games.pgn'));
  const pgn = fs.createWriteStream(pgnPath, { flags: 'a' });
  const engines = o.engines.map((e) => resolveCommand(e));
  const opps = o.opponents.map((e) => resolveCommand(e));
  for (const s of [...engines, ...opps]) {
    if (!fs.existsSync(s.cmd)) { console.error(`match.js: ${s.cmd} does not exist`); process.exit(2); }
  }
  console.log(`results in ${outDir}; PGN ${pgnPath}; ${o.games} games per match at ${tcText(o)} s, ` +
    `concurrency ${o.concurrency}, flag tolerance ${o.tolerance} ms, ${OPENINGS.length} openings`);
  const summaries = [];
  let idx = 0;
  const texts = [];
  let current = null;
  const finish = () => {
    fs.writeFileSync(path.join(outDir, 'summary.txt'), texts.join('\n\n') + '\n');
    fs.writeFileSync(path.join(outDir, 'summary.json'), JSON.stringify({ options: o, summaries }, null, 1));
  };
  for (const sig of ['SIGINT', 'SIGTERM']) {
    process.on(sig, () => {
      // Interrupted: summarise the finished games; the engines see their input close and exit.
      if (current) {
        const s = current.summary();
        s.interrupted = true;
        summaries.push(s);
        texts.push('(interrupted)\n' + formatSummary(s, o));
        console.log('\n(interrupted)\n' + formatSummary(s, o));
      }
      finish();
      process.exit(130);
    });
  }
  for (const e of engines) {
    for (const p of opps) {
      const m = new Match(o, e, p, outDir, pgn, ++idx);
      current = m;
      await m.run();
      current = null;
      const s = m.summary();
      summaries.push(s);
      const text = formatSummary(s, o);
      texts.push(text);
      console.log('\n' + text + '\n');
    }
  }
  await new Promise((r) => pgn.end(r));
  finish();
  const bad = summaries.some((s) => s.ours.illegal || s.ours.crash);
  process.exitCode = bad ? 1 : 0;
}

main().catch((e) => { console.error(e && e.stack || e); process.exit(3); });
