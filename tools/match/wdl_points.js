#!/usr/bin/env node
'use strict';
/*
 * wdl_points.js - turns the games of match.js (games.pgn, with the score of every move in its
 * comment) into the data points of the win/draw/loss model (tools/wdl/fit_wdl.py): one JSON line
 * per move of the named engine that carries a centipawn score, with the position's material
 * before the move (pawn 1, knight and bishop 3, rook 5, queen 9, both sides: 78 at the start),
 * its ply, the score from the mover's side, and the game's result from the mover's side
 * (1 won, 0.5 drawn, 0 lost). Games decided by a time loss, an illegal move or a crash are left
 * out: their result does not come from the position.
 *
 * Usage: node tools/match/wdl_points.js NAMES GAMES.pgn... > points.jsonl
 *        (NAMES: the PGN's White or Black names, comma-separated, of the engines whose scores
 *        are kept: both names in a game of an engine against itself)
 */

const fs = require('fs');
const { Chess } = require('chess.js');

const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };

function material(chess) {
  let sum = 0;
  for (const row of chess.board()) for (const sq of row) if (sq) sum += VALUE[sq.type];
  return sum;
}

function* games(text) {
  const parts = text.split(/\n(?=\[Event )/);
  for (const part of parts) {
    if (!part.trim()) continue;
    const tags = {};
    for (const m of part.matchAll(/^\[(\w+) "([^"]*)"\]$/gm)) tags[m[1]] = m[2];
    const body = part.replace(/^\[.*\]$/gm, '').trim();
    yield { tags, body };
  }
}

// The movetext's moves, each with the comment that follows it (or null).
function movesOf(body) {
  const out = [];
  const re = /\{([^}]*)\}|(\d+\.(?:\.\.)?)|(1-0|0-1|1\/2-1\/2|\*)|([^\s{}]+)/g;
  for (const m of body.matchAll(re)) {
    if (m[1] != null) { if (out.length) out[out.length - 1].comment = m[1]; } else if (m[4] != null) out.push({ san: m[4], comment: null });
  }
  return out;
}

function main() {
  const [nameList, ...files] = process.argv.slice(2);
  if (!nameList || !files.length) {
    console.error('usage: node tools/match/wdl_points.js NAMES GAMES.pgn...');
    process.exit(2);
  }
  const names = new Set(nameList.split(','));
  let gameId = 0, kept = 0, skipped = 0;
  for (const file of files) {
    for (const { tags, body } of games(fs.readFileSync(file, 'utf8'))) {
      gameId++;
      const sides = (names.has(tags.White) ? 'w' : '') + (names.has(tags.Black) ? 'b' : '');
      const result = { '1-0': 1, '0-1': 0, '1/2-1/2': 0.5 }[tags.Result];
      if (!sides || result == null || (tags.Termination && tags.Termination !== 'normal')) { skipped++; continue; }
      const chess = new Chess();
      let ply = 0;
      for (const { san, comment } of movesOf(body)) {
        const mover = chess.turn();
        const m = comment && /^([+-]\d+\.\d+)\/\d+/.exec(comment);
        if (sides.includes(mover) && m) {
          const score = Math.round(Number(m[1]) * 100);
          const outcome = mover === 'w' ? result : 1 - result;
          process.stdout.write(JSON.stringify({ game: gameId, ply, material: material(chess), score, result: outcome }) + '\n');
        }
        if (!chess.move(san)) throw new Error(`${file}: game ${gameId}: not a legal move: ${san}`);
        ply++;
      }
      kept++;
    }
  }
  console.error(`${kept} games kept, ${skipped} left out`);
}

main();
