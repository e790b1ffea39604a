#!/usr/bin/env python3
"""Runs every UCI session of a folder through a build for another platform (an emulator's
wrapper script: wine, qemu) and through the Linux x86-64 reference build, and compares the two
transcripts (those of run_sessions.py: the nps figure masked, exit status, standard error, files
left) byte for byte. Each session is fed twice: as a file, and through a pipe that holds the
whole session before the engine starts (as a GUI writes commands ahead; the polls of a search
then read the same lines on every platform).

--crlf: the target takes a carriage return before a line feed as part of the line end (Windows):
the reference then reads each script with those carriage returns taken out.

usage: cross_sessions.py REFERENCE ENGINE FOLDER [--crlf] [--jobs N]
"""
import argparse
import concurrent.futures
import difflib
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_sessions import transcript  # noqa: E402


def compare(reference, engine, script, crlf, pipe):
    got = transcript(engine, script, pipe=pipe)
    with tempfile.TemporaryDirectory() as work:
        reference_script = script
        if crlf:
            with open(script, "rb") as f:
                text = f.read().replace(b"\r\n", b"\n")
            reference_script = os.path.join(work, "script.uci")
            with open(reference_script, "wb") as f:
                f.write(text)
        want = transcript(reference, reference_script, pipe=pipe)
    return want, got


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("reference")
    parser.add_argument("engine")
    parser.add_argument("folder")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    reference, engine = os.path.abspath(args.reference), os.path.abspath(args.engine)
    names = sorted(f[:-4] for f in os.listdir(args.folder) if f.endswith(".uci"))
    runs = [(name, pipe) for name in names for pipe in (False, True)]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(
            lambda run: compare(reference, engine, os.path.join(args.folder, run[0] + ".uci"), args.crlf, run[1]), runs))
    failed = 0
    for (name, pipe), (want, got) in zip(runs, results):
        how = "through a pipe" if pipe else "as a file"
        if want == got:
            print("same: %s (%s)" % (name, how))
            continue
        failed += 1
        print("DIFFERS: %s (%s)" % (name, how))
        diff = difflib.unified_diff(want.decode("latin-1").splitlines(True), got.decode("latin-1").splitlines(True),
                                    "reference", "engine", n=2)
        sys.stdout.writelines(list(diff)[:60])
    print("%d of %d runs of %d sessions match" % (len(runs) - failed, len(runs), len(names)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
