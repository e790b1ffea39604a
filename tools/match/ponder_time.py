#!/usr/bin/env python3
"""ponder_time.py ZELVAN [--trials N] [--tc BASE+INC] [--seed S]

Whether a ponderhit saves time: for each trial, a position of the bench set and a clock drawn at
random (between a third of BASE and all of it, with the increment), the time from "go" to
"bestmove" of a plain search, then the time from "ponderhit" to "bestmove" of a "go ponder" with
the same clock that was told "ponderhit" after a random share (0 to 1.2) of the plain search's
time. The hash is cleared (ucinewgame) before each search, so neither profits from the other.

A ponderhit search may stop starting iterations where a search started at the go ponder would
have stopped, and never later than a plain go read at the ponderhit would end: its time after
the ponderhit is at most the plain search's. Prints each trial, the count of trials where it
took longer (beyond the timer's resolution, 1 ms), and medians, also with the time the engine and
the reader waited for a processor taken off (a loaded machine's delays); exit 1 when any took
longer in wall time.
"""
import argparse
import os
import random
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
from uci_engine import Engine  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
POSITIONS = os.path.join(HERE, "..", "..", "src", "session", "bench_positions.h")


def bench_fens():
    text = open(POSITIONS).read()
    return [f for f in re.findall(r'"([^"]+)"', text) if f.count("/") == 7]


def timed(engine, position, go, then=None, after=0.0):
    """Seconds from the go (or from `then`, sent `after` seconds later) to bestmove, the bestmove
    line, and the seconds less the time the engine and the reader waited for a processor."""
    engine.send("ucinewgame")
    engine.sync()
    engine.send(position)
    mark = engine.mark()
    start = engine.send(go)
    if then is not None:
        engine.quiet(r"^bestmove", after)
        mark = engine.mark()
        start = engine.send(then)
    lines = engine.collect(r"^bestmove", timeout=120)
    return lines[-1][0] - start, lines[-1][1], engine.since(mark, lines[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zelvan")
    ap.add_argument("--trials", type=int, default=100)
    ap.add_argument("--tc", default="1+0.01")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    base, _, inc = a.tc.partition("+")
    base_ms, inc_ms = int(float(base) * 1000), int(float(inc or 0) * 1000)
    rng = random.Random(a.seed)
    fens = bench_fens()
    engine = Engine([os.path.abspath(a.zelvan)])
    engine.send("uci")
    engine.collect("^uciok")
    longer, longer_run, plain_times, hit_times = 0, 0, [], []
    trial = 0
    while trial < a.trials:
        fen = rng.choice(fens)
        side = fen.split()[1]
        ours = rng.randint(base_ms // 3, base_ms)
        theirs = rng.randint(base_ms // 3, base_ms)
        w, b = (ours, theirs) if side == "w" else (theirs, ours)
        clock = f"wtime {w} btime {b} winc {inc_ms} binc {inc_ms}"
        position = f"position fen {fen}"
        plain, answer, plain_run = timed(engine, position, f"go {clock}")
        wait = rng.uniform(0, 1.2) * plain
        hit, _, hit_run = timed(engine, position, f"go ponder {clock}", "ponderhit", wait)
        if answer.split()[1] == "0000":
            continue  # mate or stalemate: nothing is searched
        trial += 1
        plain_times.append(plain)
        hit_times.append(hit)
        over = hit > plain + 0.001
        longer += over
        longer_run += hit_run > plain_run + 0.001
        print(f"{trial:3d} {fens.index(fen):2d} {clock:40s} plain {plain * 1000:8.1f} ms  pondered {wait * 1000:8.1f} ms  "
              f"after ponderhit {hit * 1000:8.1f} ms{'  LONGER' if over else ''}")
    engine.close()
    print(f"{a.tc}: {a.trials - longer} of {a.trials} ponderhits took at most the plain go's time; "
          f"median plain {statistics.median(plain_times) * 1000:.1f} ms, "
          f"after ponderhit {statistics.median(hit_times) * 1000:.1f} ms, "
          f"longest plain {max(plain_times) * 1000:.1f} ms, after ponderhit {max(hit_times) * 1000:.1f} ms; "
          f"less the time waited for a processor: {a.trials - longer_run} of {a.trials}")
    return 1 if longer else 0


if __name__ == "__main__":
    sys.exit(main())
