#!/usr/bin/env python3
"""zelvan built for another platform (an emulator's wrapper script: wine, qemu) against the Linux
x86-64 zelvan: the same commands, each answered before the next is sent, must give the same lines.
The commands touch every part of zelvan's protocol once, cheaply: MultiPV 3, searchmoves, go nodes
and go mate, d, perft, the info string answers to a bad FEN, a bad move and unknown or clamped
options, and the exit status after quit (0). The lines are compared whole, moves, scores, node
counts and hashfull, with what depends on the clock masked: the nps and time fields, and the
currmove lines (sent only after the first second of a search, which an emulator may reach where
the reference does not). The Hash option's maximum is masked as well: it is what the build can
address, smaller on a 32-bit target.

--crlf: the target is sent its commands with CR LF line ends, as Windows GUIs write them.

usage: zelvan_cross.py REFERENCE_ZELVAN ZELVAN [--crlf] [--hash-most]
--hash-most: also check that the largest Hash the program offers is a table it gets (32-bit builds).
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0"
COMMANDS = [
    "uci",
    "setoption name MultiPV value 3",
    "position startpos",
    "go depth 6",
    "setoption name MultiPV value 1",
    "position startpos moves e2e4 e7e5 g1f3",
    "go depth 7 searchmoves b8c6 g8f6 d7d6",
    "d",
    "perft 3",
    "ucinewgame",
    f"position fen {KIWIPETE}",
    "go depth 6",
    "go nodes 20000",
    f"position fen {MATE_IN_TWO}",
    "go mate 2",
    "position fen rnbqkbnr/pppppppp/8/8 w KQkq - 0 1 junk",
    "position startpos moves e2e5",
    "setoption name No Such Option value 1",
    "setoption name MultiPV value 99",
    "setoption name MultiPV value 1",
    "go depth 1",
]
MASKS = [(re.compile(r"\b(nps|time) \d+"), r"\1 _"),
         (re.compile(r"^(option name Hash type spin default \d+ min \d+ max) \d+$"), r"\1 _")]


class Program:
    def __init__(self, command, crlf):
        self.work = tempfile.TemporaryDirectory()
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=self.work.name)
        self.end = b"\r\n" if crlf else b"\n"
        self.lines, self.cond, self.ended = [], threading.Condition(), False
        self.errors = b""
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_errors, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            with self.cond:
                self.lines.append(raw.decode("latin-1"))
                self.cond.notify_all()
        with self.cond:
            self.ended = True
            self.cond.notify_all()

    def _read_errors(self):
        self.errors = self.proc.stderr.read()

    def send(self, text):
        self.proc.stdin.write(text.encode() + self.end)
        self.proc.stdin.flush()

    def until(self, pattern, timeout=120):
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.cond:
            while not any(regex.match(line) for line in self.lines):
                left = deadline - time.monotonic()
                if self.ended or left <= 0:
                    raise RuntimeError(f"no line matching {pattern!r}; last lines {self.lines[-3:]}")
                self.cond.wait(left)
            i = next(i for i, line in enumerate(self.lines) if regex.match(line))
            got, self.lines = self.lines[:i + 1], self.lines[i + 1:]
            return got

    def finish(self):
        self.send("quit")
        try:
            status = self.proc.wait(60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = "none (killed after 60 s)"
        time.sleep(0.1)
        self.work.cleanup()
        return status


def transcript(command, crlf):
    """The masked answers to COMMANDS, the exit status after quit and the standard error."""
    program = Program(command, crlf)
    out = []
    for line in COMMANDS:
        out.append(f"> {line}\n")
        program.send(line)
        if line == "uci":
            got = program.until(r"^uciok$")
        elif line.startswith("go"):
            got = program.until(r"^bestmove ")
        else:
            program.send("isready")
            got = program.until(r"^readyok$")
        for text in got:
            if " currmove " in text:
                continue
            for regex, replacement in MASKS:
                text = regex.sub(replacement, text)
            out.append(text)
    out.append(f"exit status {program.finish()}\n")
    out.append(f"standard error {program.errors!r}\n")
    return out


def largest_table_is_had(command, crlf):
    """The Hash maximum the program offers is a table it gets: set to it, it searches with no
    info string (a refused size would say so and keep the old table)."""
    program = Program(command, crlf)
    program.send("uci")
    most = None
    for text in program.until(r"^uciok$"):
        m = re.match(r"^option name Hash type spin default \d+ min \d+ max (\d+)$", text)
        most = m.group(1) if m else most
    program.send(f"setoption name Hash value {most}")
    program.send("position startpos")
    program.send("go depth 5")
    got = program.until(r"^bestmove ")
    program.finish()
    said = [text for text in got if text.startswith("info string")]
    if most is None or said:
        print(f"zelvan cross: Hash {most} is not had: {said}")
        return False
    print(f"zelvan cross: the largest Hash offered, {most} MB, is had")
    return True


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("reference")
    parser.add_argument("zelvan")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--hash-most", action="store_true", help="also set Hash to its maximum")
    args = parser.parse_args()
    if args.hash_most and not largest_table_is_had([os.path.abspath(args.zelvan)], args.crlf):
        return 1
    start = time.monotonic()
    want = transcript([os.path.abspath(args.reference)], False)
    got = transcript([os.path.abspath(args.zelvan)], args.crlf)
    if "exit status 0\n" not in want:
        print(f"zelvan cross: the reference ends with {want[-2].strip()}, not exit status 0")
        return 1
    if want != got:
        print("zelvan cross: DIFFERS")
        sys.stdout.writelines(list(difflib.unified_diff(want, got, "reference", "zelvan", n=2))[:80])
        return 1
    searches = sum(1 for line in want if line.startswith("bestmove "))
    print(f"zelvan cross: same ({len(COMMANDS)} commands, {searches} searches, {len(want)} lines, "
          f"{time.monotonic() - start:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
