#!/usr/bin/env python3
"""Every line GUIs write, through zelvan: blanks and tabs around and between the words (also in the
lines read during a search), CR LF line ends, a line longer than the line buffer (dropped with an
info string, the session going on, also during a search), words that are not part of a position
command (an info string, the last good position kept), go perft, go mate when the side to move is
the one mated, the move counters that d prints, hashfull of the running search alone, and a number
too long for its field echoed as typed. Each case is one exchange whose answer is known without a
reference engine, so the same cases run on every platform (a wrapper script for wine or qemu, the
Node CLI).

usage: zelvan_lines.py ZELVAN [--crlf]
--crlf: the program ends its own lines with CR LF (Windows).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MATED_IN_TWO = "k7/8/2K5/8/8/8/8/7R b - - 0 1"
LINE_LIMIT = 65533  # bytes of a line without its line feed

ZELVAN = None
checks = 0


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        raise Failure(what)


def engine():
    e = Engine([ZELVAN])
    e.send("uci")
    e.collect("^uciok$")
    return e


def fen_of(e):
    e.send("d")
    return next(t for _, t in e.collect(r"^Key: ") if t.startswith("Fen: "))[5:]


MARKER = "zz_end_of_case"


def replies(e, raw):
    """The lines answering raw bytes, up to the answer to an unknown command sent after them."""
    e.send_raw(raw)
    e.send(MARKER)
    return [t for _, t in e.collect(f"^info string unknown command {MARKER}$")[:-1]]


# Bytes sent while no search runs, and the lines they must be answered with.
IDLE_CASES = [
    (b"isready\r\n", ["readyok"]),
    (b"  isready \t\n", ["readyok"]),
    (b"\tisready\r\n", ["readyok"]),
    (b"position startpos moves e2e4\r\n", []),
    (b"position\tstartpos\tmoves\te2e4 \t e7e5\t\n", []),
    (b"position startpos garbage e2e4\n", ["info string position: unexpected word, position unchanged: garbage"]),
    (b"position fen " + START.encode() + b" extra moves e2e4\n",
     ["info string bad fen: more than six fields, position unchanged: extra"]),
    (b"position fen 8/8/8/4k3/8/8/4K3/8 w - - x 1\n",
     ["info string bad fen: the half-move clock is not a number, position unchanged: x"]),
    (b"setoption name Hash value 12345678901234567890\n",
     None),  # the clamp's message echoes the value as typed (checked below)
    (b"setoption name MultiPV value 3 \r\n", []),
    (b"setoption name MultiPV value 1\n", []),
    (b"x" * (LINE_LIMIT + 1) + b"\n", [f"info string line too long (more than {LINE_LIMIT} bytes), ignored"]),
    (b"position startpos moves " + b"a" * (LINE_LIMIT * 2) + b"\n",
     [f"info string line too long (more than {LINE_LIMIT} bytes), ignored"]),
]


def test_idle_lines():
    e = engine()
    for raw, want in IDLE_CASES:
        got = replies(e, raw)
        shown = raw[:60]
        if want is None:
            check(len(got) >= 1 and got[0].startswith("info string Hash 12345678901234567890 is outside 1.."),
                  f"{shown}: {got}")
            replies(e, b"setoption name Hash value 16\n")
            continue
        check(got == want, f"{shown}: {got}")
    check(fen_of(e) == "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", "the last good position")
    # A line exactly as long as the buffer allows is read.
    got = replies(e, b"position startpos moves e2e4" + b" " * (LINE_LIMIT - 28) + b"\n")
    check(got == [], f"a line of {LINE_LIMIT} bytes: {got}")
    check(e.close() == 0, "exit status")


# Lines read while go infinite runs: each must act as its word alone does.
def test_lines_during_search():
    e = engine()
    e.send("position startpos")
    e.send("go infinite")
    e.quiet(r"^bestmove", 0.3)
    e.send_raw(b"\tisready \r\n")
    e.collect(r"^readyok$", 10)
    e.send_raw(b"y" * (LINE_LIMIT + 10) + b"\n")
    got = e.collect(r"^info string line too long", 10)
    check(got[-1][1] == f"info string line too long (more than {LINE_LIMIT} bytes), ignored", "a long line during a search")
    e.quiet(r"^bestmove", 0.3)
    e.send_raw(b" stop \t\r\n")
    got = e.collect(r"^bestmove", 10)
    check(got[-1][1].split()[1] != "0000", f"stop with blanks: {got[-1][1]}")
    # ponderhit with blanks starts the clock of a go ponder.
    e.send("setoption name Ponder value true")
    e.send("go ponder wtime 1000 btime 1000")
    e.quiet(r"^bestmove", 0.5)
    sent = e.mark()
    e.send_raw(b"ponderhit \t\n")
    got = e.collect(r"^bestmove", 10)
    check(e.since(sent, got[-1]) < 1.0, "ponderhit with blanks")
    e.send("go infinite")
    e.quiet(r"^bestmove", 0.2)
    e.send_raw(b"quit \r\n")
    check(e.proc.wait(10) == 0, "quit with blanks during a search")


def test_commands():
    e = engine()
    e.send("position startpos")
    e.send("go perft 3")
    got = [t for _, t in e.collect(r"^Nodes searched: ")]
    check(got[-1] == "Nodes searched: 8902" and len(got) == 22, f"go perft 3: {got[-3:]}")
    check(e.sync() == [], "go perft answers no bestmove")
    # go mate N ends when the side to move is mated within N moves, as when it mates.
    e.send(f"position fen {MATED_IN_TWO}")
    lines = e.search("go mate 2", timeout=30)
    scores = [i["score"] for i in map(zelvan_info, lines) if i and i["kind"] == "mate"]
    check(scores and scores[-1] == -2, f"go mate 2, mated: {lines[-2:]}")
    # The move counters of the FEN and the moves after it.
    e.send("position fen 8/8/8/4k3/8/8/4K3/8 w - - 37 52 moves e2d3 e5e6 d3d4")
    check(fen_of(e).endswith(" b - - 40 53"), f"counters: {fen_of(e)}")
    e.send("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 12 7 moves e2e4")
    check(fen_of(e).endswith(" b - e3 0 7"), f"a pawn move: {fen_of(e)}")
    # hashfull counts what the running search wrote: a short search after a long one shows little.
    e.send("position startpos")
    e.search("go depth 9")
    lines = e.search("go depth 1")
    full = [i["hashfull"] for i in map(zelvan_info, lines) if i]
    check(full and full[-1] <= 5, f"hashfull of a depth-1 search after a deep one: {full}")
    check(e.close() == 0, "exit status")


TESTS = [test_idle_lines, test_lines_during_search, test_commands]


def main():
    global ZELVAN
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ZELVAN = os.path.abspath(sys.argv[1])
    Engine.crlf_output = "--crlf" in sys.argv[2:]
    failed = 0
    for test in TESTS:
        try:
            test()
            print(f"ok: {test.__name__}")
        except Failure as f:
            failed += 1
            print(f"FAIL: {test.__name__}: {f}")
    print(f"{checks} checks, {failed} tests failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
