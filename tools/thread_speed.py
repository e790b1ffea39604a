#!/usr/bin/env python3
"""thread_speed.py ZELVAN [--threads 1,4] [--movetime MS] [--hash MB]: the speed of zelvan's
search at each number of threads, measured on the bench positions (src/session/bench_positions.h):
each position searched with `go movetime MS` after ucinewgame, its speed read from the last info
line (all threads' nodes over the search's wall time). Prints, per thread count, the nodes per
second summed over the positions' nodes and time, and the ratio to the first count.

    tools/thread_speed.py build/zelvan --threads 1,2,4 --movetime 1000
"""
import argparse
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
from uci_engine import Engine, zelvan_info  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("zelvan")
    parser.add_argument("--threads", default="1,4")
    parser.add_argument("--movetime", type=int, default=1000)
    parser.add_argument("--hash", type=int, default=64)
    args = parser.parse_args()
    fens = re.findall(r'"([^"]+)"', open(os.path.join(here, "..", "src", "session", "bench_positions.h")).read())
    first = None
    for threads in [int(t) for t in args.threads.split(",")]:
        e = Engine([os.path.abspath(args.zelvan)])
        e.send(f"setoption name Threads value {threads}")
        e.send(f"setoption name Hash value {args.hash}")
        e.send("setoption name Move Overhead value 0")
        nodes = ms = 0
        for fen in fens:
            e.send("ucinewgame")
            e.send(f"position fen {fen}")
            lines = e.search(f"go movetime {args.movetime}", 60 + args.movetime / 1000)
            last = [i for i in map(zelvan_info, lines) if i][-1]
            nodes += last["nodes"]
            ms += last["time"]
        e.close()
        nps = nodes * 1000 // max(ms, 1)
        first = first or nps
        print(f"Threads {threads}: {len(fens)} positions, {nodes} nodes in {ms} ms, {nps} nps, "
              f"{nps / first:.2f} x Threads {args.threads.split(',')[0]}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
