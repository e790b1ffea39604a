#!/usr/bin/env python3
"""Drives the Node CLI (node PACKAGE_DIR/bin/zelvan.js) with its synchronous read of standard
input (ZELVAN_INPUT=stdin, which fails where that read cannot be had) on each kind of standard
input: a pipe, a socket, a terminal and a regular file.

On the pipe, the socket and the terminal, lines are sent one at a time and answered while a
search runs: uci, then go infinite; isready during it (readyok within 0.5 s), stop (bestmove
within 0.5 s), go infinite again and quit (the process gone within 1 s, status 0). Last the
input is closed during a third go infinite: the search ends and the process with it. The file
holds a whole session, which ends with the file.

usage: stdin_kinds.py PACKAGE_DIR
"""
import os
import pty
import select
import socket
import subprocess
import sys
import tempfile
import time
import tty


class Lines:
    """The CLI's standard output, read line by line with a deadline."""

    def __init__(self, fd):
        self.fd = fd
        self.buffer = b""

    def until(self, prefix, seconds):
        end = time.monotonic() + seconds
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if line.startswith(prefix):
                    return line.decode()
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise AssertionError("no %r within %.1f s" % (prefix.decode(), seconds))
            chunk = os.read(self.fd, 65536)
            if not chunk:
                raise AssertionError("output ended before %r" % prefix.decode())
            self.buffer += chunk


def start(cli, stdin):
    env = dict(os.environ, ZELVAN_INPUT="stdin")
    return subprocess.Popen(["node", cli], stdin=stdin, stdout=subprocess.PIPE, env=env, close_fds=True)


def interactive(cli, kind):
    if kind == "pipe":
        read_end, write_end = os.pipe()
    elif kind == "socket":
        a, b = socket.socketpair()
        read_end, write_end = os.dup(a.fileno()), os.dup(b.fileno())
        a.close()
        b.close()
    else:
        write_end, read_end = pty.openpty()  # the terminal's master side is written
        tty.setraw(read_end)  # no echo, no line editing: lines reach the CLI as written
    process = start(cli, read_end)
    os.close(read_end)
    out = Lines(process.stdout.fileno())

    def send(text):
        os.write(write_end, text.encode())

    try:
        send("uci\n")
        out.until(b"uciok", 10)
        send("position startpos\ngo infinite\n")
        out.until(b"info depth 5 ", 10)
        time.sleep(0.2)
        t = time.monotonic()
        send("isready\n")
        out.until(b"readyok", 0.5)
        ready_ms = (time.monotonic() - t) * 1000
        t = time.monotonic()
        send("stop\n")
        out.until(b"bestmove", 0.5)
        stop_ms = (time.monotonic() - t) * 1000
        send("go infinite\n")
        out.until(b"info depth 5 ", 10)
        t = time.monotonic()
        send("quit\n")
        status = process.wait(1)
        quit_ms = (time.monotonic() - t) * 1000
        if status != 0:
            raise AssertionError("quit: status %d" % status)
        print("ok: %s: readyok %.0f ms after isready, bestmove %.0f ms after stop, gone %.0f ms after quit"
              % (kind, ready_ms, stop_ms, quit_ms))
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        os.close(write_end)
        process.stdout.close()


def closed_input(cli, kind):
    if kind == "pipe":
        read_end, write_end = os.pipe()
    else:
        a, b = socket.socketpair()
        read_end, write_end = os.dup(a.fileno()), os.dup(b.fileno())
        a.close()
        b.close()
    process = start(cli, read_end)
    os.close(read_end)
    out = Lines(process.stdout.fileno())
    try:
        os.write(write_end, b"uci\nposition startpos\ngo infinite\n")
        out.until(b"info depth 5 ", 10)
        os.close(write_end)
        write_end = None
        status = process.wait(2)
        print("ok: %s: the input closed during go infinite, the process gone with status %d" % (kind, status))
    finally:
        if write_end is not None:
            os.close(write_end)
        if process.poll() is None:
            process.kill()
        process.wait()
        process.stdout.close()


def whole_file(cli):
    with tempfile.TemporaryFile() as f:
        f.write(b"uci\nisready\nposition startpos moves e2e4\ngo depth 6\n")
        f.seek(0)
        process = start(cli, f)
        out, _ = process.communicate(timeout=30)
    lines = out.decode().splitlines()
    if "readyok" not in lines or not lines[-1].startswith("bestmove ") or process.returncode != 0:
        raise AssertionError("file: %r, status %d" % (lines[-3:], process.returncode))
    print("ok: file: the session read to its end, %s, status 0" % lines[-1])


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    cli = os.path.join(os.path.abspath(sys.argv[1]), "bin", "zelvan.js")
    failed = 0
    checks = [(interactive, k) for k in ("pipe", "socket", "terminal")] + [(closed_input, k) for k in ("pipe", "socket")]
    for check, kind in checks + [(whole_file, None)]:
        try:
            check(cli, kind) if kind else check(cli)
        except (AssertionError, subprocess.TimeoutExpired) as e:
            failed += 1
            print("FAILED: %s %s: %s" % (check.__name__, kind or "", e))
    print("%d passed, %d failed" % (len(checks) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
