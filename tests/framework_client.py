#!/usr/bin/env python3
"""Builds zelvan as an engine testing framework's client does (OpenBench: `make EXE=<name>` in a
fresh copy of the sources, then `<name> bench`) and reads the speed line the way it does: the last
line of the output that has the form `N nodes M nps`, N being the bench signature. The loop's
bench command (`bench DEPTH` on standard input) must end with the same kind of line and count
the same nodes as `<name> bench DEPTH`, the lines sent during it must be answered after it, and
a search after it must be the one a new process makes (same moves, scores and node counts).

usage: framework_client.py SOURCE_DIR [SIGNATURE]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SPEED_LINE = re.compile(r"^(\d+) nodes (\d+) nps$")


def speed_line(output):
    lines = [line for line in output.splitlines() if SPEED_LINE.match(line)]
    assert lines and lines[-1] == output.splitlines()[-1], f"no speed line last in {output!r}"
    nodes, nps = SPEED_LINE.match(lines[-1]).groups()
    return int(nodes), int(nps)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    source, signature = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5800149
    with tempfile.TemporaryDirectory() as work:
        # What a clone holds of the build: the makefile and the sources, nothing built.
        for name in ("makefile", "VERSION"):
            shutil.copy(os.path.join(source, name), work)
        shutil.copytree(os.path.join(source, "src"), os.path.join(work, "src"))
        name = "zelvan-client"
        subprocess.run(["make", f"EXE={name}"], cwd=work, check=True, capture_output=True, text=True)
        program = os.path.join(work, name)
        assert os.access(program, os.X_OK), "make EXE=... made no program beside the makefile"
        version = open(os.path.join(source, "VERSION")).read().split()[0]
        said = subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout
        assert said == f"Zelvan {version}\n", f"--version: {said!r}"

        nodes, nps = speed_line(subprocess.run([program, "bench"], cwd=work, capture_output=True, text=True,
                                               check=True, timeout=300).stdout)
        print(f"{name} bench: {nodes} nodes {nps} nps")
        assert nodes == signature and nps > 0, f"bench: {nodes} nodes, expected {signature}"

        depth_nodes = speed_line(subprocess.run([program, "bench", "6"], capture_output=True, text=True,
                                                check=True, timeout=300).stdout)[0]
        def session(*lines):
            out = subprocess.run([program], input="".join(line + "\n" for line in lines), capture_output=True,
                                 text=True, check=True, timeout=300).stdout.splitlines()
            return [line for line in out if not line.startswith(("id ", "option "))]
        search = ("position startpos moves e2e4 e7e5", "go depth 7")
        loop = session("uci", "setoption name Hash value 8", "bench 6", "isready", *search)
        bench_end = next(i for i, line in enumerate(loop) if SPEED_LINE.match(line))
        assert int(SPEED_LINE.match(loop[bench_end]).group(1)) == depth_nodes, loop
        after = loop[bench_end + 1:]
        assert after[0] == "readyok" and after[-1].startswith("bestmove "), f"after the bench: {after}"
        fresh = session("uci", "setoption name Hash value 8", "isready", *search)
        timeless = lambda lines: [re.sub(r" (nps|time|hashfull) \d+", "", line) for line in lines]
        assert timeless(after) == timeless(fresh[fresh.index("readyok"):]), f"{after}\nagainst\n{fresh}"
        print(f"bench 6 on standard input: {depth_nodes} nodes, then the search of a new process")
    return 0


if __name__ == "__main__":
    sys.exit(main())
