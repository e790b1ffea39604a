#!/usr/bin/env python3
"""clock_report.py RESULTS_DIR [RESULTS_DIR...]: how each engine of match.js's games spent its clock.

Per match and engine (from moves.jsonl): moves, the median and mean depth per move, the median
time per move, the lowest clock left after a move in any game (and the median over the games of
each game's lowest), and for games that reach move 40 the share of the starting clock used by
then (the clock left after move 40 against the clock at move 1, increments included). The lines
tell which engine is the one under test ("ours").
"""
import json
import os
import statistics
import sys
from collections import defaultdict


def report(folder):
    rows = [json.loads(l) for l in open(os.path.join(folder, "moves.jsonl")) if l.strip()]
    by = defaultdict(list)
    for r in rows:
        by[(r["match"], r["role"], r["engine"])].append(r)
    for (match, role, engine), moves in sorted(by.items()):
        games = defaultdict(list)
        for m in moves:
            games[m["game"]].append(m)
        lowest, used40 = [], []
        for game in games.values():
            game.sort(key=lambda m: m["ply"])
            left = [m["remainingMs"] - m["elapsedMs"] + m["incMs"] for m in game]
            lowest.append(min(left))
            if len(game) >= 40:
                start = game[0]["remainingMs"] + 40 * game[0]["incMs"]
                used40.append(1 - left[39] / start)
        depths = [m["depth"] for m in moves if m.get("depth") is not None]
        times = [m["elapsedMs"] for m in moves]
        print(f"{match} / {engine} ({role}): {len(moves)} moves in {len(games)} games; depth median "
              f"{statistics.median(depths) if depths else '-'} mean {statistics.mean(depths) if depths else 0:.2f}; "
              f"time per move median {statistics.median(times):.1f} ms; clock left after a move: lowest "
              f"{min(lowest):.0f} ms, median of the games' lowest {statistics.median(lowest):.0f} ms"
              + (f"; used by move 40: median {100 * statistics.median(used40):.0f} %, least {100 * min(used40):.0f} % "
                 f"({len(used40)} games)" if used40 else ""))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for f in sys.argv[1:]:
        report(f)
