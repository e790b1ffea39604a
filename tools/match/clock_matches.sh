#!/usr/bin/env bash
# clock_matches.sh - the matches that measure the engine's use of its clock, and one table of
# their results.
#
# Usage: tools/match/clock_matches.sh BUILD_DIR OUT_DIR [set|load|all|table]
#
#   set    (default) engine64 and engine32 from BUILD_DIR, each at 10+0.1 and at 3+0.03,
#          against stockfish (Skill Level 5) and glaurung (toga2 when glaurung is missing),
#          CONCURRENCY games at once: one match.js run per engine x opponent x time control,
#          each into its own folder OUT_DIR/<engine>-<opponent>-<tc>.
#   load   one run with more engine processes than cores: LOAD_GAMES games of engine64
#          against stockfish at 3+0.03, LOAD_CONCURRENCY games at once (two processes each),
#          into OUT_DIR/load-<engine>-<opponent>-<tc>-c<N>.
#   all    set, then load.
#   table  only print the table of the runs already in OUT_DIR.
#
# After the runs, the table of every OUT_DIR/*/summary.json is printed and written to
# OUT_DIR/table.txt: engine, opponent, time control, games, W/D/L, Elo, and for the engine under
# test its losses on time, illegal moves, crashes, hangs and stray lines; the opponent's losses
# on time are shown too, as a sign of an overloaded machine.
#
# Environment (defaults in brackets):
#   GAMES [50]            games per engine x opponent x time control (8 runs: 200 per build)
#   GAMES_10, GAMES_3     games at 10+0.1 and at 3+0.03 [GAMES]
#   CONCURRENCY [7]       games at once in the set (two processes each)
#   ENGINES               ["engine64 engine32"], names of binaries in BUILD_DIR
#   OPPONENTS             ["stockfish glaurung"], or toga2 in glaurung's place if it is missing
#   SKILL [5]             stockfish's Skill Level
#   LOAD_GAMES [40], LOAD_CONCURRENCY [20], LOAD_TC [3+0.03]
#   LOAD_ENGINE [engine64], LOAD_OPPONENT [stockfish]
#   MATCH_ARGS            extra arguments for every match.js run (e.g. "--log-io")
#
# Set-up once: cd tools/match && npm ci; apt-get install stockfish glaurung toga2.
# Exit status: 0 when every run finished and no engine under test moved illegally or crashed,
# 1 when one did, 2 on a usage error or a run that failed to finish.
set -u

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  sed -n '5,15p' "$0" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "clock_matches: no folder $1" >&2; exit 2; }
mkdir -p "$2" && out=$(cd "$2" && pwd) || exit 2
mode=${3:-set}
case $mode in set|load|all|table) ;; *) echo "clock_matches: unknown mode $mode" >&2; exit 2 ;; esac

games=${GAMES:-50}
games10=${GAMES_10:-$games}
games3=${GAMES_3:-$games}
concurrency=${CONCURRENCY:-7}
engines=${ENGINES:-engine64 engine32}
skill=${SKILL:-5}
if [ -n "${OPPONENTS:-}" ]; then
  opponents=$OPPONENTS
elif [ -x /usr/games/glaurung ]; then
  opponents="stockfish glaurung"
else
  opponents="stockfish toga2"
fi
load_games=${LOAD_GAMES:-40}
load_concurrency=${LOAD_CONCURRENCY:-20}
load_tc=${LOAD_TC:-3+0.03}
load_engine=${LOAD_ENGINE:-engine64}
load_opponent=${LOAD_OPPONENT:-stockfish}
extra=${MATCH_ARGS:-}

if [ ! -d "$here/node_modules/chess.js" ]; then
  echo "clock_matches: chess.js is missing: run (cd $here && npm ci)" >&2
  exit 2
fi

# Every binary is checked before the first game, not when its turn comes in a long run.
need=()
case $mode in set|all) for e in $engines; do need+=("$build/$e"); done
                      for o in $opponents; do need+=("/usr/games/$o"); done ;; esac
case $mode in load|all) need+=("$build/$load_engine" "/usr/games/$load_opponent") ;; esac
for f in "${need[@]}"; do
  [ -x "$f" ] || { echo "clock_matches: $f is missing" >&2; exit 2; }
done

status=0
# run LABEL ENGINE OPPONENT TC GAMES CONCURRENCY: one match.js run into OUT_DIR/LABEL.
run() {
  local dir=$out/$1 engine=$build/$2 opp=$3 tc=$4 n=$5 c=$6
  if [ ! -x "$engine" ]; then echo "clock_matches: no engine $engine" >&2; status=2; return; fi
  local cmd=(node "$here/match.js" --engine "$engine" --opponent "$opp" --games "$n" --tc "$tc"
             --concurrency "$c" --out "$dir" --quiet)
  [ "$opp" = stockfish ] && cmd+=(--skill "$skill")
  # shellcheck disable=SC2206
  [ -n "$extra" ] && cmd+=($extra)
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$(date +%T) ${cmd[*]}"
  local t0=$SECONDS rc=0
  "${cmd[@]}" > "$dir/match.log" 2>&1 || rc=$?
  echo "$(date +%T)   done in $((SECONDS - t0)) s, status $rc (log $dir/match.log)"
  if [ $rc -eq 1 ]; then
    [ $status -eq 0 ] && status=1
  elif [ $rc -ne 0 ] || [ ! -s "$dir/summary.json" ]; then
    tail -5 "$dir/match.log" >&2
    status=2
  fi
}

if [ "$mode" = set ] || [ "$mode" = all ]; then
  for e in $engines; do
    for tc in 10+0.1 3+0.03; do
      n=$games10; [ "$tc" = 3+0.03 ] && n=$games3
      for opp in $opponents; do
        run "$e-$opp-$tc" "$e" "$opp" "$tc" "$n" "$concurrency"
      done
    done
  done
fi
if [ "$mode" = load ] || [ "$mode" = all ]; then
  run "load-$load_engine-$load_opponent-$load_tc-c$load_concurrency" "$load_engine" \
      "$load_opponent" "$load_tc" "$load_games" "$load_concurrency"
fi

node - "$out" <<'EOF' | tee "$out/table.txt"
const fs = require('fs');
const path = require('path');
const out = process.argv[2];
const rows = [['engine', 'opponent', 'tc', 'conc', 'games', 'W/D/L', 'Elo', 'time', 'illegal',
  'crash', 'hang', 'stray', 'opp time']];
const dirs = fs.readdirSync(out).filter((d) => fs.existsSync(path.join(out, d, 'summary.json'))).sort();
for (const d of dirs) {
  const { options: o, summaries } = JSON.parse(fs.readFileSync(path.join(out, d, 'summary.json'), 'utf8'));
  for (const s of summaries) {
    const opp = s.match.split(' vs ').slice(1).join(' vs ');
    let elo;
    if (s.elo === null || s.elo === undefined) elo = s.score >= 1 ? '+inf' : s.score <= 0 ? '-inf' : '?';
    else elo = (s.elo >= 0 ? '+' : '') + s.elo.toFixed(0) +
      (Number.isFinite(s.eloErr) ? ' +/-' + s.eloErr.toFixed(0) : '');
    rows.push([path.basename(s.engine), opp, `${o.base}+${o.inc}`, String(o.concurrency),
      String(s.games) + (s.interrupted ? '*' : ''), `${s.wins}/${s.draws}/${s.losses}`, elo,
      s.ours.timeLoss, s.ours.illegal, s.ours.crash, s.ours.hang, s.ours.stray, s.theirs.timeLoss]
      .map(String));
  }
}
if (rows.length === 1) { console.log(`no summary.json under ${out}`); process.exit(0); }
const w = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
for (const r of rows) console.log(r.map((x, i) => (i < 3 ? x.padEnd(w[i]) : x.padStart(w[i]))).join('  ').trimEnd());
console.log('time, illegal, crash, hang, stray: the engine under test; opp time: the opponent\'s losses on time' +
  (rows.some((r) => r[4].endsWith('*')) ? '; * an interrupted run' : ''));
EOF
exit $status
