#!/usr/bin/env bash
# Plays one short game in xboard, on a virtual X display (Xvfb), between ENGINE (default
# build/engine64) and Debian's stockfish at a low Skill Level, both through the polyglot adapter,
# and checks what a user would see: the game ends with a result, xboard's debug log holds no
# illegal-move or error message, every move of the game is legal (tools/gui/check_game.py replays
# the polyglot logs through stockfish), and the PGN matches the moves the engines sent.
# It saves a screenshot of the board near the end of the game and prints its path.
#
# Usage: tools/gui/xboard_check.sh [ENGINE]
#   GUI_CHECK_COLOR=white|black  the engine's colour (default white)
#   GUI_CHECK_TC=SECONDS         each side's clock, sudden death (default 20)
#   GUI_CHECK_SKILL=N            stockfish's Skill Level (default 3)
#   GUI_CHECK_LAUNCHER=PROGRAM   started by polyglot with the engine as its argument (e.g. wine
#                                for engine64.exe)
#   GUI_CHECK_DIR=DIR            where the PGN, the logs and the screenshot go (default: a new
#                                directory under /tmp)
# Needs the Debian packages xvfb, xboard, polyglot, stockfish, imagemagick and python3. Exit
# status: 0 passed, 1 a fault (listed on standard error), 77 a program is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
PATH=$PATH:/usr/games

missing=()
for tool in Xvfb xboard polyglot stockfish import convert python3 timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "xboard check: missing ${missing[*]} (Debian: apt-get install xvfb xboard polyglot stockfish imagemagick python3)" >&2
  exit 77
fi

engine=$(realpath "${1:-$root/build/engine64}")
if [ ! -x "$engine" ]; then
  echo "xboard check: no engine at $engine (build it first)" >&2
  exit 1
fi
case "$engine" in *[[:space:]]*) echo "xboard check: the engine path must not hold spaces" >&2; exit 1 ;; esac
color=${GUI_CHECK_COLOR:-white}
tc=${GUI_CHECK_TC:-20}
skill=${GUI_CHECK_SKILL:-3}
out=${GUI_CHECK_DIR:-$(mktemp -d /tmp/xboard-check.XXXXXX)}
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/{game.pgn,xboard.debug,engine.log,opponent.log,screen.png,xboard.png,_TEST_DEEPENING.txt}

xvfb_pid=
loop_pid=
cleanup() {
  [ -n "$loop_pid" ] && kill "$loop_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
if [ ! -s "$out/display" ]; then
  echo "xboard check: Xvfb did not start (see $out/xvfb.log)" >&2
  exit 1
fi
display=:$(head -n1 "$out/display")

# The engine runs in $out, where the exact programs' searches create _TEST_DEEPENING.txt.
# GUI_CHECK_LAUNCHER (e.g. wine) goes before the engine in polyglot's engine command.
if [ -n "${GUI_CHECK_LAUNCHER:-}" ]; then
  mine="polyglot -noini -log true -lf $out/engine.log -ec \"$GUI_CHECK_LAUNCHER $engine\""
else
  mine="polyglot -noini -log true -lf $out/engine.log -ec $engine"
fi
theirs="polyglot -noini -log true -lf $out/opponent.log -ec $(command -v stockfish)"
if [ "$color" = white ]; then
  players=(-fcp "$mine" -fd "$out" -scp "$theirs" -sd "$out" -secondOptions "Skill Level=$skill")
else
  players=(-fcp "$theirs" -fd "$out" -firstOptions "Skill Level=$skill" -scp "$mine" -sd "$out")
fi

echo "xboard check: $(basename "$engine") as $color against stockfish (Skill Level $skill), $tc s a side, display $display, files in $out"
start=$(date +%s)
# A separate HOME keeps xboard from reading or writing the user's ~/.xboardrc.
HOME=$out DISPLAY=$display timeout 100 xboard "${players[@]}" \
  -matchGames 1 -timeControl "0:$tc" -timeIncrement 0 -autoCallFlag true -xponder \
  -defaultHashSize 16 -saveGameFile "$out/game.pgn" -debugMode true \
  -nameOfDebugFile "$out/xboard.debug" -popupExitMessage false -saveSettingsOnExit false \
  -soundProgram true </dev/null >"$out/xboard.out" 2>&1 &
xboard_pid=$!

# A screenshot every two seconds; the last one shows the board shortly before the end.
(
  while kill -0 "$xboard_pid" 2>/dev/null; do
    import -display "$display" -window root "$out/.screen.png" 2>/dev/null &&
      mv -f "$out/.screen.png" "$out/screen.png"
    sleep 2
  done
) &
loop_pid=$!

status=0
wait "$xboard_pid" || status=$?
kill "$loop_pid" 2>/dev/null || true
wait "$loop_pid" 2>/dev/null || true
loop_pid=
echo "xboard check: xboard ran $(($(date +%s) - start)) s, exit status $status"

faults=0
fault() { echo "xboard check: FAULT: $*" >&2; faults=$((faults + 1)); }

if [ -s "$out/screen.png" ]; then
  convert "$out/screen.png" -trim +repage -colors 64 "PNG8:$out/xboard.png"
  echo "xboard check: screenshot $out/xboard.png"
else
  fault "no screenshot was taken"
fi

[ "$status" = 0 ] || fault "xboard exited with status $status (124: the game did not end within 100 s)"
[ -s "$out/game.pgn" ] || fault "xboard saved no game ($out/game.pgn)"
if [ -s "$out/xboard.debug" ]; then
  # Everything xboard was told, by the engines and by polyglot, and what it said about the game.
  if grep -n -i -E 'illegal|error|crash|tellusererror' "$out/xboard.debug" >"$out/complaints.txt"; then
    fault "xboard's debug log reports problems:"
    head -n 20 "$out/complaints.txt" >&2
  fi
else
  fault "xboard wrote no debug log"
fi
# polyglot's own messages (its lines marked POLYGLOT), e.g. a move it could not parse.
for log in engine opponent; do
  if [ ! -s "$out/$log.log" ]; then
    fault "polyglot wrote no $log log"
  elif grep -n -i -E '^[0-9.]+ POLYGLOT .*(illegal|error|unknown)' "$out/$log.log" >"$out/$log-complaints.txt"; then
    fault "polyglot reports problems with the $log:"
    head -n 20 "$out/$log-complaints.txt" >&2
  fi
done
if [ -s "$out/game.pgn" ] && [ -s "$out/engine.log" ] && [ -s "$out/opponent.log" ]; then
  python3 "$root/tools/gui/check_game.py" --pgn "$out/game.pgn" --engine-log "$out/engine.log" \
    --opponent-log "$out/opponent.log" --stockfish "$(command -v stockfish)" || fault "the game's moves (above)"
  # A loss on time in a sudden-death game of this length is a fault of the engine's clock use.
  if [ "$color" = white ]; then me=White them=Black; else me=Black them=White; fi
  if grep -q -E "\{($them wins on time|$me's flag fell)" "$out/game.pgn"; then
    fault "the engine lost on time: $(grep -o -E '\{[^}]*(on time|flag fell)[^}]*\}' "$out/game.pgn" | head -n1)"
  fi
fi
# The exact programs open their test log at every search; zelvan leaves a GUI's directory alone.
if [ "$(basename "$engine")" = zelvan ]; then
  [ ! -e "$out/_TEST_DEEPENING.txt" ] || fault "zelvan left a _TEST_DEEPENING.txt in its directory"
else
  [ -e "$out/_TEST_DEEPENING.txt" ] || fault "the engine's searches created no _TEST_DEEPENING.txt in its directory"
fi

if [ "$faults" -gt 0 ]; then
  echo "xboard check: FAILED ($faults faults); game $out/game.pgn, logs $out/xboard.debug $out/engine.log" >&2
  exit 1
fi
echo "xboard check: passed; game $out/game.pgn"
