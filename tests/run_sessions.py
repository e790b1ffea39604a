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


def filled_pipe(data):
    """The read end of a pipe that already holds data and its end (the write end is closed), so
    that a program started on it finds all of its input there from its first read: what a poll of
    a running search reads is then fixed by the input, as with a file."""
    read_end, write_end = os.pipe()
    try:
        # F_SETPIPE_SZ (Linux): room for the whole input, which a pipe of 64 KiB may not have.
        import fcntl
        fcntl.fcntl(write_end, getattr(fcntl, "F_SETPIPE_SZ", 1031), max(len(data), 65536))
    except OSError:
        pass
    try:
        os.write(write_end, data)  # a single write of at most the pipe's size is taken whole
    finally:
        os.close(write_end)
    return read_end


def transcript(engine, script, timeout=300, pipe=False):
    """engine: a program's path, or a command line as a list. pipe: the script reaches the engine
    through a pipe (filled_pipe) instead of as a file."""
    command = engine if isinstance(engine, list) else [engine]
    with tempfile.TemporaryDirectory() as work:
        if pipe:
            with open(script, "rb") as f:
                stdin = filled_pipe(f.read())
        else:
            stdin = os.open(script, os.O_RDONLY)
        try:
            result = subprocess.run(command, stdin=stdin, cwd=work, capture_output=True, timeout=timeout)
        finally:
            os.close(stdin)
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
