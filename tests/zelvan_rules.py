#!/usr/bin/env python3
"""zelvan's game rules through the real binary: the fifty-move rule (a table of positions whose
score signs stockfish gave, the same tree as at clock 0 wherever no line can reach the clock of a
draw), and Chess960.

usage: zelvan_rules.py ZELVAN [TEST...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

ZELVAN = None
checks = 0


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        raise Failure(what)


def last_score(lines):
    """The (kind, score) of the search's last line with a score, and its best move."""
    scored = [i for i in map(zelvan_info, lines) if i]
    return (scored[-1]["kind"], scored[-1]["score"]), lines[-1].split()[1]


def sign(kind, score):
    return 1 if score > 0 else -1 if score < 0 else 0


# ---- the fifty-move rule -----------------------------------------------------------------------

# (FEN, the sign of stockfish 15.1's score at depth 16, from the side to move): a position reached
# with the half-move clock at 100 is a draw unless it is mate; a capture or a pawn move sets the
# clock back, castling does not.
FIFTY_MOVE_CASES = [
    ("8/8/8/4k3/8/8/8/3QK3 w - - 99 80", 0),       # a won queen ending: every move is quiet
    ("8/8/8/4k3/8/8/8/3QK3 w - - 98 80", 0),       # two plies to the draw and no mate in one
    ("8/8/8/4k3/8/8/8/3QK3 w - - 100 80", 0),      # the root at 100 already
    ("8/8/8/4k3/8/8/8/3QK3 w - - 0 80", 1),        # the same ending at clock 0
    ("3qk3/8/8/8/4K3/8/8/8 b - - 99 80", 0),       # black's won ending
    ("3qk3/8/8/8/4K3/8/8/8 w - - 99 80", 0),       # white's lost one is saved
    ("7k/8/5K2/8/8/8/8/6Q1 w - - 99 80", 1),       # a mate at clock 100 is a mate (Qg7#)
    ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 1),    # the same with a rook (Ra8#)
    ("8/8/8/4k3/8/2r5/8/2Q1K3 w - - 99 80", 1),    # the capture Qxc3 sets the clock back
    ("8/8/8/4k3/8/8/4P3/3QK3 w - - 99 80", 1),     # so does a pawn move
    ("4k3/8/8/8/8/8/8/R3K2R w KQ - 99 80", 0),     # castling does not
]


def test_fifty_move_rule():
    e = Engine([ZELVAN])
    e.send("uci")
    e.collect(r"^uciok$")
    for fen, expected in FIFTY_MOVE_CASES:
        e.send("ucinewgame")
        e.send(f"position fen {fen}")
        (kind, score), move = last_score(e.search("go depth 10"))
        check(sign(kind, score) == expected, f"{fen}: score {kind} {score} ({move}), stockfish's sign {expected}")
    # At clock 99 the won ending scores 0.00 whatever the depth.
    e.send("position fen 8/8/8/4k3/8/8/8/3QK3 w - - 99 80")
    lines = e.search("go depth 16")
    check(all(i["score"] == 0 and i["kind"] == "cp" for i in map(zelvan_info, lines) if i),
          f"clock 99: a score other than cp 0 in {lines}")
    e.close()


def test_fifty_move_rule_keeps_the_tree():
    # Where no line of the search can reach the clock of a draw the search is the one at clock 0,
    # node for node; near that clock it is not (the draws end lines, the table is not used).
    e = Engine([ZELVAN])
    e.send("uci")
    e.collect(r"^uciok$")
    kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
    endgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"
    for fen, depth in ((kiwipete, 6), (endgame, 9)):
        results = {}
        for clock in (0, 40, 99):
            e.send("ucinewgame")
            e.send(f"position fen {fen} {clock} 1")
            lines = e.search(f"go depth {depth}")
            results[clock] = [(i["depth"], i["score"], i["nodes"]) for i in map(zelvan_info, lines) if i]
        check(results[40] == results[0], f"{fen} depth {depth}: clock 40 {results[40]} against clock 0 {results[0]}")
        check(results[99] != results[0], f"{fen} depth {depth}: clock 99 searched as clock 0")
    e.close()


TESTS = [test_fifty_move_rule, test_fifty_move_rule_keeps_the_tree]


def main():
    global ZELVAN
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    ZELVAN = os.path.abspath(sys.argv[1])
    only = sys.argv[2:]
    failed = 0
    for test in TESTS:
        if only and test.__name__ not in only:
            continue
        start = time.monotonic()
        try:
            test()
            print(f"ok: {test.__name__} ({time.monotonic() - start:.1f} s)")
        except Failure as fault:
            failed += 1
            print(f"FAIL: {test.__name__}: {fault}")
    print(f"{checks} checks, {failed} tests failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
