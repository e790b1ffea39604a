#!/usr/bin/env python3
"""Runs the perft tool on every position of an EPD suite ("FEN ;D1 n ;D2 n ...") and compares
its leaf counts with the published ones.

usage: perft_suite.py PERFT EPD [--depth D] [--check] [--bulk] [--max-leaves N]
  --depth D       deepest depth compared (default 3; 6 runs the whole suite to its end)
  --check         run the tool with its key and make/unmake verification at every node
  --bulk          run the tool counting the last ply without making its moves
  --max-leaves N  skip the depths of a position whose published count exceeds N
"""
import argparse
import subprocess
import sys


def parse_line(line):
    fields = line.strip().split(";")
    fen = fields[0].strip()
    counts = {}
    for field in fields[1:]:
        name, value = field.split()
        counts[int(name[1:])] = int(value)
    return fen, counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("perft")
    parser.add_argument("epd")
    parser.add_argument("--depth", type=int, default=3)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--bulk", action="store_true")
    parser.add_argument("--max-leaves", type=int, default=0)
    args = parser.parse_args()

    failures = 0
    positions = 0
    with open(args.epd) as f:
        lines = [line for line in f if line.strip()]
    for number, line in enumerate(lines, 1):
        fen, counts = parse_line(line)
        depths = [d for d in sorted(counts) if d <= args.depth and (not args.max_leaves or counts[d] <= args.max_leaves)]
        if not depths:
            continue
        options = (["--check"] if args.check else []) + (["--bulk"] if args.bulk else [])
        command = [args.perft] + options + [str(depths[-1]), fen]
        result = subprocess.run(command, capture_output=True, text=True)
        got = {}
        for out in result.stdout.splitlines():
            words = out.split()
            if len(words) >= 4 and words[0] == "depth" and words[2] == "nodes":
                got[int(words[1])] = int(words[3])
        positions += 1
        bad = [d for d in depths if got.get(d) != counts[d]]
        if result.returncode != 0 or bad:
            failures += 1
            print("FAIL %d: %s" % (number, fen))
            for d in bad:
                print("  depth %d: expected %d, got %s" % (d, counts[d], got.get(d)))
            if result.returncode != 0:
                print("  exit status %d: %s" % (result.returncode, result.stdout.strip().splitlines()[-1:] or ""))
    print("%d positions, %d failed (depth <= %d%s%s)" % (positions, failures, args.depth, ", checked" if args.check else "",
                                                      ", bulk" if args.bulk else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
