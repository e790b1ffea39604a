#!/usr/bin/env node
'use strict';
/*
 * replay.js - feeds a UCI script to an engine the way a GUI does: one line at a time, waiting
 * for "bestmove" after each "go" and for "readyok" after each "isready" (the engine drops
 * other input while it searches, so a script cannot simply be piped in).
 *
 * Usage: node tools/match/replay.js ENGINE SCRIPT.uci [--all] [--repeat N]
 *   SCRIPT.uci: one UCI command a line, e.g. the gameN-replay.uci files match.js writes, or
 *     uci
 *     ucinewgame
 *     isready
 *     position fen 8/8/8/8/6pp/6k1/8/5K2 w - - 0 80
 *     go wtime 57 btime 150 winc 100 binc 100
 *     quit
 * Prints, for each "go", the bestmove, the wall time it took and the last depth reached, and
 * every self-check line (starting "ERROR" or "white test_"), warning and stray line with the
 * go command it followed. --all prints every line the engine writes. --repeat N runs the
 * script N times, each in a new process, and tells in how many runs self-check lines came
 * (searches on a clock stop at a time, not at a node count, so a run may differ from the next).
 */
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = process.argv.slice(2);
const all = args.includes('--all');
const ri = args.indexOf('--repeat');
const repeat = ri >= 0 ? Number(args[ri + 1]) : 1;
const [engineArg, script] = args.filter((a, k) => !a.startsWith('--') && !(ri >= 0 && k === ri + 1));
if (!engineArg || !script || !(repeat >= 1)) {
  console.error('usage: node tools/match/replay.js ENGINE SCRIPT.uci [--all] [--repeat N]');
  process.exit(2);
}
const engine = path.resolve(engineArg);
const cmds = fs.readFileSync(script, 'utf8').split('\n').map((l) => l.replace(/\r$/, '')).filter((l) => l.trim());

function run(onDone) {
  // run in the temporary folder: every search of the engine touches a file in its working folder
  const p = spawn(engine, [], { cwd: os.tmpdir(), stdio: ['pipe', 'pipe', 'inherit'] });
  p.stdin.on('error', () => {});
  let buf = '', i = 0, waiting = null, t0 = 0, lastGo = '', lastDepth = null, count = 0;

  function next() {
    while (i < cmds.length && !waiting) {
      const c = cmds[i++];
      const w = c.trim().split(/\s+/)[0];
      if (w === 'go') { waiting = 'bestmove'; lastGo = c; lastDepth = null; t0 = process.hrtime.bigint(); }
      else if (w === 'isready') waiting = 'readyok';
      else if (w === 'uci') waiting = 'uciok';
      p.stdin.write(c + '\n');
      if (w === 'quit') { p.stdin.end(); return; }
    }
    if (i >= cmds.length && !waiting) p.stdin.end();
  }

  p.stdout.on('data', (d) => {
    buf += d.toString('latin1');
    let k;
    while ((k = buf.indexOf('\n')) >= 0) {
      const l = buf.slice(0, k).replace(/\r$/, ''); buf = buf.slice(k + 1);
      const w = l.trim().split(/\s+/);
      if (all) console.log('< ' + l);
      const m = / depth (\d+)/.exec(l);
      if (w[0] === 'info' && m && !l.includes('currmove')) lastDepth = Number(m[1]);
      if (l.startsWith('ERROR') || l.startsWith('white test_')) { count++; console.log(`SELF-CHECK "${l}" after: ${lastGo}`); }
      else if (l.startsWith('WARNING')) console.log(`WARNING "${l}" after: ${lastGo}`);
      else if (l.trim() && !['id', 'option', 'uciok', 'readyok', 'info', 'bestmove'].includes(w[0])) console.log(`STRAY "${l}"`);
      if (waiting && w[0] === waiting) {
        if (waiting === 'bestmove') {
          const ms = Number(process.hrtime.bigint() - t0) / 1e6;
          console.log(`${lastGo} -> ${l.trim()}  ${ms.toFixed(0)} ms, depth ${lastDepth}`);
        }
        waiting = null;
        next();
      }
    }
  });
  p.on('exit', (code, sig) => {
    console.log(`engine exited: code ${code} signal ${sig}; self-check lines: ${count}`);
    onDone(count);
  });
  next();
}

let runs = 0, withChecks = 0;
const again = (count) => {
  if (count > 0) withChecks++;
  if (++runs < repeat) { console.log(`--- run ${runs + 1}`); run(again); }
  else if (repeat > 1) console.log(`${withChecks} of ${repeat} runs printed self-check lines`);
};
run(again);
