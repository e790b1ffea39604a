#!/usr/bin/env node
'use strict';
/*
 * analyze.js - looks at the clock use of the engine under test in one or more results folders
 * written by match.js (moves.jsonl, events.jsonl).
 *
 * Usage: node tools/match/analyze.js RESULTS_DIR [RESULTS_DIR...]
 *
 * Per match it prints: the losses on time with the clock before the move, the wall time and
 * the processor time of the move; how the engine's move times relate to its remaining clock,
 * in bands of remaining time; how much wall time exceeds processor time (machine load or
 * pipe latency, which the engine's own processor-time clock does not see), split, where
 * match.js recorded it, into the time the engine waited for a processor and the rest, with the
 * referee's own event-loop delay; and every self-check line with the search that produced it.
 *
 * It also sets each move beside the engine's documented clock rule: a budget
 * B = (increment + time / N) / 3 with N = 80 - moves played (at least 20); deepening stops
 * after an iteration of depth 4 or more that took longer than B, and a single iteration is
 * cut off at 30 B. A move whose 30 B exceeds the remaining clock is "at risk": one long
 * iteration may then lose on time whatever the engine's own clock says.
 */
const fs = require('fs');
const path = require('path');

const readJsonl = (f) => (fs.existsSync(f) ? fs.readFileSync(f, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []);
const pct = (a, p) => (a.length ? a[Math.min(a.length - 1, Math.floor(p * a.length))] : NaN);
const f0 = (x) => (Number.isFinite(x) ? x.toFixed(0) : '-');

function eloOf(x) { return x <= 0 ? -Infinity : x >= 1 ? Infinity : -400 * Math.log10(1 / x - 1); }
const fe = (x) => (Number.isFinite(x) ? (x >= 0 ? '+' : '') + x.toFixed(0) : (x > 0 ? '+inf' : '-inf'));

// W/D/L of the engine under test per match from games.pgn, with the Elo estimate match.js prints.
function pgnScores(dir) {
  const f = path.join(dir, 'games.pgn');
  const out = {};
  if (!fs.existsSync(f)) return out;
  for (const g of fs.readFileSync(f, 'utf8').split(/\n\n(?=\[Event )/)) {
    const tag = (k) => { const m = new RegExp(`\\[${k} "(.*)"\\]`).exec(g); return m ? m[1] : ''; };
    const ev = tag('Event'), res = tag('Result');
    if (!ev) continue;
    const ours = ev.split(' vs ')[0];
    const r = out[ev] || (out[ev] = { w: 0, d: 0, l: 0 });
    if (res === '1/2-1/2') r.d++;
    else if ((res === '1-0') === (tag('White') === ours)) r.w++;
    else r.l++;
  }
  for (const r of Object.values(out)) {
    const n = r.w + r.d + r.l, sc = (r.w + r.d / 2) / n;
    const se = Math.sqrt((r.w * (1 - sc) ** 2 + r.d * (0.5 - sc) ** 2 + r.l * sc ** 2) / n / n);
    r.elo = eloOf(sc);
    r.lo = eloOf(Math.max(0, sc - 1.96 * se)); r.hi = eloOf(Math.min(1, sc + 1.96 * se));
    if (r.w + r.d === 0) r.hi = eloOf(1 - Math.pow(0.05, 1 / n));
    if (r.l + r.d === 0) r.lo = eloOf(Math.pow(0.05, 1 / n));
    r.text = `+${r.w} =${r.d} -${r.l} (${(100 * sc).toFixed(1)}%), Elo ${fe(r.elo)} (95%: ${fe(r.lo)} .. ${fe(r.hi)})`;
  }
  return out;
}

// The referee's load per match, from summary.json (match.js records it from this version on).
function refereeLoads(dir) {
  const f = path.join(dir, 'summary.json');
  const out = {};
  if (!fs.existsSync(f)) return out;
  try {
    for (const s of JSON.parse(fs.readFileSync(f, 'utf8')).summaries || []) if (s.referee) out[s.match] = s.referee;
  } catch (e) { /* a summary being written: no referee lines */ }
  return out;
}

function analyze(dir) {
  const scores = pgnScores(dir);
  const referee = refereeLoads(dir);
  const moves = readJsonl(path.join(dir, 'moves.jsonl'));
  const events = readJsonl(path.join(dir, 'events.jsonl'));
  const matches = [...new Set(moves.map((m) => m.match))];
  for (const match of matches) {
    const ours = moves.filter((m) => m.match === match && m.role === 'ours');
    const theirs = moves.filter((m) => m.match === match && m.role === 'theirs');
    const ev = events.filter((e) => e.match === match);
    const games = new Set(moves.filter((m) => m.match === match).map((m) => m.game)).size;
    console.log(`=== ${match} (${dir}): ${games} games, ${ours.length} moves of the engine`);
    if (scores[match]) console.log(`  result: ${scores[match].text}`);
    const tl = ev.filter((e) => (e.kind === 'time-loss' || e.kind === 'hang'));
    const tlOurs = tl.filter((e) => e.role === 'ours'), tlTheirs = tl.filter((e) => e.role === 'theirs');
    console.log(`  losses on time: engine ${tlOurs.length}, opponent ${tlTheirs.length}; hangs ${ev.filter((e) => e.kind === 'hang').length}`);
    const byCpu = tlOurs.filter((e) => e.cpuMs != null && e.cpuMs > e.remainingMs).length;
    console.log(`    of the engine's: ${byCpu} with processor time alone over the clock (lost on an idle machine too), ` +
      `${tlOurs.length - byCpu} with processor time within the clock but wall time over it (machine load)`);
    for (const e of tlOurs) {
      console.log(`    game ${e.game} ply ${e.ply}: clock ${e.remainingMs} ms, took ${e.elapsedMs} ms wall / ${e.cpuMs} ms cpu ` +
        `(${(e.elapsedMs / Math.max(1, e.remainingMs)).toFixed(1)}x the clock), depth ${e.lastInfo && e.lastInfo.depth}; ${e.go}`);
    }
    const bands = [[0, 250], [250, 500], [500, 1000], [1000, 2000], [2000, 5000], [5000, 1e9]];
    console.log('  engine move time by remaining clock:   band        moves  median  p99     max   >50%  >clock   (ms)');
    for (const [lo, hi] of bands) {
      const b = ours.filter((m) => m.remainingMs >= lo && m.remainingMs < hi);
      if (!b.length) continue;
      const el = b.map((m) => m.elapsedMs).sort((x, y) => x - y);
      const over = b.filter((m) => m.elapsedMs > m.remainingMs).length;
      const half = b.filter((m) => m.elapsedMs > m.remainingMs / 2).length;
      const name = hi >= 1e9 ? `>=${lo}` : `${lo}-${hi}`;
      console.log(`  ${' '.repeat(38)}${name.padEnd(11)} ${String(b.length).padStart(6)} ${f0(pct(el, 0.5)).padStart(7)} ` +
        `${f0(pct(el, 0.99)).padStart(5)} ${f0(el[el.length - 1]).padStart(7)} ${String(half).padStart(6)} ${String(over).padStart(7)}`);
    }
    const budget = (m) => {
      const n = Math.max(20, 80 - Math.floor((m.ply - 1) / 2));
      return (m.incMs + m.remainingMs / n) / 3;
    };
    const atRisk = ours.filter((m) => 30 * budget(m) > m.remainingMs);
    const lostAtRisk = atRisk.filter((m) => m.late).length;
    const longIter = ours.filter((m) => m.elapsedMs > 5 * budget(m));
    console.log(`  moves "at risk" (30 x budget > remaining clock): ${atRisk.length} of ${ours.length}; ` +
      `${lostAtRisk} of them lost on time; moves that took more than 5 x budget: ${longIter.length}` +
      `; largest move time / budget: ${f0(Math.max(...ours.map((m) => m.elapsedMs / budget(m))))}`);
    for (const e of tlOurs) {
      const m = ours.find((x) => x.game === e.game && x.ply === e.ply);
      if (m) {
        const b = budget(m);
        console.log(`    time loss game ${e.game} ply ${e.ply}: budget B ${f0(b)} ms, cut-off 30 B ${f0(30 * b)} ms, ` +
          `clock ${m.remainingMs} ms, move took ${f0(m.elapsedMs)} ms = ${(m.elapsedMs / b).toFixed(1)} B`);
      }
    }
    for (const lim of [1000, 2000]) {
      const low = ours.filter((m) => m.remainingMs < lim);
      if (!low.length) continue;
      const mean = low.reduce((a, m) => a + m.elapsedMs, 0) / low.length;
      console.log(`  with less than ${lim} ms on its clock the engine spends on average ${f0(mean)} ms a move ` +
        `against an increment of ${low[0].incMs} ms (${low.length} moves)`);
    }
    const lowClock = ours.filter((m) => m.remainingMs < 2000).length;
    console.log(`  engine moves made with less than 2 s on its clock: ${lowClock} (${(100 * lowClock / Math.max(1, ours.length)).toFixed(1)}%); ` +
      `opponent: ${theirs.filter((m) => m.remainingMs < 2000).length} of ${theirs.length}`);
    const gap = ours.filter((m) => m.cpuMs != null).map((m) => m.elapsedMs - m.cpuMs).sort((x, y) => x - y);
    if (gap.length) {
      console.log(`  wall minus processor time per engine move: median ${pct(gap, 0.5).toFixed(1)} ms, p99 ${pct(gap, 0.99).toFixed(1)} ms, max ${gap[gap.length - 1].toFixed(1)} ms`);
    }
    // match.js records how long the engine waited for a processor (waitMs); what is left of the
    // gap is the pipes, the referee's own latency, and on a virtual machine the time its host took
    // (steal), which grows with the length of the search
    const withWait = ours.filter((m) => m.cpuMs != null && m.waitMs != null);
    if (withWait.length) {
      const wait = withWait.map((m) => m.waitMs).sort((x, y) => x - y);
      const rest = withWait.map((m) => m.elapsedMs - m.cpuMs - m.waitMs).sort((x, y) => x - y);
      console.log(`    of it waiting for a processor (machine load): median ${pct(wait, 0.5).toFixed(1)} ms, p99 ${pct(wait, 0.99).toFixed(1)} ms, ` +
        `max ${wait[wait.length - 1].toFixed(1)} ms; the rest (pipes, referee, steal): median ${pct(rest, 0.5).toFixed(1)} ms, ` +
        `p99 ${pct(rest, 0.99).toFixed(1)} ms, max ${rest[rest.length - 1].toFixed(1)} ms`);
    }
    const rf = referee[match];
    if (rf && rf.loopDelayMs) {
      console.log(`  referee: event-loop delay median ${rf.loopDelayMs.median} ms, p99 ${rf.loopDelayMs.p99} ms, max ${rf.loopDelayMs.max} ms` +
        `; its main thread waited ${rf.waitMs == null ? '?' : (rf.waitMs / 1000).toFixed(1)} s for a processor` +
        (rf.stealPct == null ? '' : `; steal ${rf.stealPct}% of the machine's processor time`));
    }
    const sc = ev.filter((e) => e.kind === 'selfcheck');
    const byText = {};
    for (const e of sc) byText[e.line.trim()] = (byText[e.line.trim()] || 0) + 1;
    console.log(`  self-check lines: ${sc.length}` + (sc.length ? ' (' + Object.entries(byText).map(([k, v]) => `"${k}" x${v}`).join(', ') + ')' : ''));
    for (const e of sc) {
      const mv = ours.find((m) => m.game === e.game && m.ply === e.ply);
      console.log(`    game ${e.game} ply ${e.ply} ${e.searching ? 'during' : 'after'} the search: "${e.line.trim()}"; fen ${e.fen}; ${e.go}` +
        (mv ? `; that search took ${f0(mv.elapsedMs)} ms with ${mv.remainingMs} ms on the clock, depth ${mv.depth}` : ''));
    }
    for (const k of ['illegal', 'crash', 'stray', 'warning', 'no-readyok', 'exit-status']) {
      const x = ev.filter((e) => e.kind === k);
      if (x.length) console.log(`  ${k}: ${x.length}; first: ${JSON.stringify(x[0]).slice(0, 400)}`);
    }
  }
}

const dirs = process.argv.slice(2);
if (!dirs.length) { console.error('usage: node tools/match/analyze.js RESULTS_DIR...'); process.exit(2); }
for (const d of dirs) analyze(d);
