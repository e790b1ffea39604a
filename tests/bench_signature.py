#!/usr/bin/env python3
"""Runs the bench tool of each build at one depth and checks that the node sum is the same on
every build and equals the recorded signature (a changed sum is a changed search).

usage: bench_signature.py DEPTH EXPECTED_NODES BENCH...
"""
import subprocess
import sys
import tempfile


def bench_nodes(bench, depth):
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run([bench, str(depth)], cwd=work, capture_output=True, text=True, check=True).stdout
    words = out.splitlines()[-1].split()
    assert words[0] == "nodes", out
    return int(words[1])


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    depth, expected, benches = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    ok = True
    for bench in benches:
        nodes = bench_nodes(bench, depth)
        print("%s depth %d: nodes %d (expected %d)" % (bench, depth, nodes, expected))
        ok = ok and nodes == expected
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
