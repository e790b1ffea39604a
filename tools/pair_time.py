#!/usr/bin/env python3
"""pair_time.py [--pin CPU] ROUNDS FIRST SECOND [ARG...]: paired timing of two programs.

Runs FIRST and SECOND with the same arguments one right after the other, ROUNDS times, the
order swapped every round, and prints the median processor time (user + system) of each and the
median, lowest and highest of the per-round ratios SECOND / FIRST. The two runs of a round are
adjacent, so a ratio is taken while the machine is in one state; on a machine whose speed
drifts from second to second this is a steadier measure of two builds against each other than
medians taken apart. Standard output of the programs is discarded; they run in a temporary
directory. --pin runs both on that processor (taskset -c CPU).

    tools/pair_time.py --pin 14 31 build/bench build/bench32 9    # engine32 against engine64
    tools/pair_time.py --pin 14 21 /tmp/old/build/bench build/bench 8
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile


def cpu_seconds(command, cwd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, stdout=subprocess.DEVNULL, cwd=cwd)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"pair_time: {' '.join(command)} exited with {result.returncode}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pin", help="processor to run both programs on")
    parser.add_argument("rounds", type=int)
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    if options.rounds < 1:
        parser.error("ROUNDS must be at least 1")
    pin = ["taskset", "-c", options.pin] if options.pin else []
    programs = [os.path.abspath(options.first), os.path.abspath(options.second)]
    times = ([], [])
    ratios = []
    with tempfile.TemporaryDirectory() as work:
        for i in range(options.rounds):
            order = (0, 1) if i % 2 == 0 else (1, 0)
            taken = {}
            for which in order:
                taken[which] = cpu_seconds(pin + [programs[which]] + options.args, work)
            for which in (0, 1):
                times[which].append(taken[which])
            ratios.append(taken[1] / taken[0] if taken[0] > 0 else float("nan"))
    print(f"first  median {statistics.median(times[0]):.3f} s  {options.first}")
    print(f"second median {statistics.median(times[1]):.3f} s  {options.second}")
    print(f"second / first: median {statistics.median(ratios):.4f}, lowest {min(ratios):.4f}, "
          f"highest {max(ratios):.4f} ({options.rounds} rounds; ratios: "
          + " ".join(f"{r:.3f}" for r in ratios) + ")")


if __name__ == "__main__":
    main()
