#!/usr/bin/env python3
"""zelvan with its default options against engine64: for every search of the session scripts that
both programs answer alike (go depth N after a position both accept) and for the bench positions,
the two must find the same moves with the same scores and node counts.

Both run the same commands through pipes, each command answered before the next is sent. The
fields are mapped: engine64's iteration lines ("info  nps .. depth D .. score .. nodes N pv ..")
give each depth's score, line and nodes; zelvan's last line of each depth gives the same, its
nodes counted from go (the sum of engine64's iterations up to that depth), its mates in moves
(engine64 prints the plies of the line). engine64's table is set to zelvan's default size (16 MB)
after its uci, and a session's own uci is not repeated (engine64 would draw new keys and go back
to its 1 MB table). Searches both programs answer otherwise (no limits, ponder, node and mate
limits, clocks, which zelvan shortens by its Move Overhead) are not sent to either.

usage: zelvan_matches_engine64.py ENGINE64 ZELVAN SESSION_FOLDER BENCH_POSITIONS_HEADER
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

E64_ITERATION = re.compile(r"^info  nps -?\d+ depth (\d+) seldepth \d+ score (cp|mate) (-?\d+) nodes (-?\d+) pv (.*)$")
GO_DEPTH = re.compile(r"^go depth (\d+)$")
HASH = re.compile(r"^setoption name Hash value (\d+)$")


def engine64_lines(lines):
    total, got = 0, []
    for line in lines:
        m = E64_ITERATION.match(line)
        if not m:
            continue
        total += int(m[4])
        score = int(m[3])
        if m[2] == "mate":
            score = (abs(score) + 1) // 2 * (1 if score > 0 else -1)
        got.append((int(m[1]), m[2], score, total, m[5].split()))
    return got


def zelvan_lines(lines):
    last = {}
    for line in lines:
        info = zelvan_info(line)
        if info and info["multipv"] == 1:
            last[info["depth"]] = (info["depth"], info["kind"], info["score"], info["nodes"], info["pv"])
    return [last[d] for d in sorted(last)]


class Pair:
    def __init__(self, engine64, zelvan):
        self.e64, self.zel = Engine([engine64]), Engine([zelvan])
        for engine in (self.e64, self.zel):
            engine.send("uci")
            engine.collect(r"^uciok$")
        self.e64.send("setoption name Hash value 16")
        self.both_sync()
        self.compared = 0

    def both_sync(self):
        return self.e64.sync() + self.zel.sync()

    def command(self, line):
        for engine in (self.e64, self.zel):
            engine.send(line)
        return self.both_sync()

    def compare(self, go, where):
        a = self.e64.search(go)
        b = self.zel.search(go)
        want, got = engine64_lines(a), zelvan_lines(b)
        best_a, best_b = a[-1].split()[1], b[-1].split()[1]
        if want != got or best_a != best_b:
            raise Failure(f"{where}: {go}\n engine64: {want} bestmove {best_a}\n zelvan:   {got} bestmove {best_b}")
        self.compared += 1

    def close(self):
        self.e64.close()
        self.zel.close()


def run_session(pair, path):
    name = os.path.basename(path)
    clean = False  # a position both programs accepted
    skipped = 0
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line == "quit":
                break
            if line.startswith("position "):
                clean = not pair.command(line)  # any reply is a warning or an error
            elif line == "ucinewgame":
                pair.command(line)
            elif HASH.match(line) and 1 <= int(HASH.match(line)[1]) <= 1024:
                pair.command(line)
            elif GO_DEPTH.match(line) and 1 <= int(GO_DEPTH.match(line)[1]) <= 50 and clean:
                pair.compare(line, name)
            elif line.startswith("go"):
                skipped += 1
    return skipped


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    engine64, zelvan = (os.path.abspath(p) for p in sys.argv[1:3])
    folder, header = sys.argv[3:]
    fens = re.findall(r'"([^"]+)"', open(header).read())
    failures = 0
    for name in sorted(f for f in os.listdir(folder) if f.endswith(".uci")):
        pair = Pair(engine64, zelvan)
        try:
            skipped = run_session(pair, os.path.join(folder, name))
            print(f"same: {name} ({pair.compared} searches compared, {skipped} not comparable)")
        except Failure as fault:
            failures += 1
            print(f"DIFFERS: {fault}")
        pair.close()
    pair = Pair(engine64, zelvan)
    try:
        for fen in fens:
            pair.command("ucinewgame")
            pair.command(f"position fen {fen}")
            pair.compare("go depth 8", f"bench position {fen}")
        print(f"same: bench positions ({pair.compared} searches to depth 8)")
    except Failure as fault:
        failures += 1
        print(f"DIFFERS: {fault}")
    pair.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
