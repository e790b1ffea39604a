#!/usr/bin/env python3
"""Pipes each UCI session NAME.uci of a folder through an engine, in a fresh empty working
directory, and compares the transcript with NAME.out byte for byte.

The transcript is the engine's standard output with the number after " nps " masked as <nps>,
then "#### exit status N", a note when standard error was not empty, and one line per file
left in the working directory.

usage: run_sessions.py ENGINE FOLDER [NAME...]
"""
import difflib
import os
import re
import subprocess
import sys
import tempfile

NPS = re.compile(rb" nps -?[0-9]+")


def transcript(engine, script, timeout=300):
    with tempfile.TemporaryDirectory() as work:
        with open(script, "rb") as stdin:
            result = subprocess.run([engine], stdin=stdin, cwd=work, capture_output=True, timeout=timeout)
        text = NPS.sub(b" nps <nps>", result.stdout)
        text += b"#### exit status %d\n" % result.returncode
        if result.stderr:
            text += b"#### stderr not empty (%d bytes)\n" % len(result.stderr)
        for name in sorted(os.listdir(work)):
            size = os.path.getsize(os.path.join(work, name))
            text += b"#### file %s %d bytes\n" % (name.encode(), size)
        return text


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    engine, folder, names = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if not names:
        names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".uci"))
    failed = []
    for name in names:
        got = transcript(engine, os.path.join(folder, name + ".uci"))
        with open(os.path.join(folder, name + ".out"), "rb") as f:
            want = f.read()
        if got == want:
            print("same:", name)
            continue
        failed.append(name)
        print("DIFFERS:", name)
        diff = difflib.unified_diff(want.decode("latin-1").splitlines(True), got.decode("latin-1").splitlines(True),
                                    name + ".out", "engine", n=2)
        sys.stdout.writelines(list(diff)[:80])
    print("%d of %d sessions match" % (len(names) - len(failed), len(names)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
