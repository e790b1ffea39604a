#!/usr/bin/env python3
"""Feeds the same UCI scripts to the 64-bit and the 32-bit engine and checks that they print
the same bytes and exit alike, apart from the number after " nps " (a speed). The scripts must
end every search by depth or by its own end: a search limited by the processor-time clock may
legitimately stop at another node on another build.

usage: compare_builds.py ENGINE64 ENGINE32 SCRIPT...
"""
import os
import re
import subprocess
import sys
import tempfile

NPS = re.compile(rb" nps -?[0-9]+")


def run(engine, script):
    with tempfile.TemporaryDirectory() as work, open(script, "rb") as stdin:
        result = subprocess.run([engine], stdin=stdin, cwd=work, capture_output=True, timeout=600)
    # The engine writes nothing to standard error; a sanitizer report would.
    return NPS.sub(b" nps <nps>", result.stdout), result.returncode, result.stderr


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    engine64, engine32, scripts = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3:]
    failed = 0
    for script in scripts:
        out64, rc64, err64 = run(engine64, script)
        out32, rc32, err32 = run(engine32, script)
        if err64 or err32:
            failed += 1
            print("STDERR NOT EMPTY: %s\n%s%s" % (script, err64.decode("latin-1"), err32.decode("latin-1")))
            continue
        if out64 == out32 and rc64 == rc32:
            print("same: %s (%d lines)" % (script, out64.count(b"\n")))
            continue
        failed += 1
        print("DIFFERS: %s (exit %d / %d)" % (script, rc64, rc32))
        lines64, lines32 = out64.splitlines(), out32.splitlines()
        for i, (a, b) in enumerate(zip(lines64, lines32)):
            if a != b:
                print("  first difference at line %d:\n    64: %r\n    32: %r" % (i + 1, a, b))
                break
        else:
            print("  one output is a prefix of the other (%d / %d lines)" % (len(lines64), len(lines32)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
