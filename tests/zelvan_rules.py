#!/usr/bin/env python3
"""zelvan's game rules through the real binary: the fifty-move rule (a table of positions whose
score signs stockfish gave, the same tree as at clock 0 wherever no line can reach the clock of a
draw), and Chess960 (UCI_Chess960: both castling fields read, X-FEN written by d, castling read
and written as the king taking its rook, the option's effect on the board). The Chess960 move
counts are tools/chess960_perft.py's test.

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


# ---- Chess960 ----------------------------------------------------------------------------------

def fen_of(e):
    e.send("d")
    return next(t for _, t in e.collect(r"^Key: ") if t.startswith("Fen: "))[5:]


def chess960_engine():
    e = Engine([ZELVAN])
    e.send("uci")
    options = [t for _, t in e.collect(r"^uciok$") if t.startswith("option ")]
    check("option name UCI_Chess960 type check default false" in options, f"options: {options}")
    e.send("setoption name UCI_Chess960 value true")
    return e


# (position command, the FEN that d then prints): Shredder-FEN and X-FEN read, X-FEN written
# (K and Q for the outermost rooks, a file letter for another one), castling as the king taking
# its rook, with a king that stays or a rook that stays on its square, and the rights that moves
# take away.
CHESS960_POSITIONS = [
    ("position fen r1k2r1r/8/8/8/8/8/8/R1K2R1R w FAfa - 0 1", "r1k2r1r/8/8/8/8/8/8/R1K2R1R w FQfq - 0 1"),
    ("position fen r1k2r1r/8/8/8/8/8/8/R1K2R1R w FQfq - 0 1 moves h1h2", "r1k2r1r/8/8/8/8/8/7R/R1K2R2 b KQfq - 1 1"),
    ("position fen r1k2r1r/8/8/8/8/8/8/R1K2R1R w KQkq - 0 1 moves f1f2", "r1k2r1r/8/8/8/8/8/5R2/R1K4R b KQkq - 1 1"),
    ("position fen rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1 moves b1a1", "rk5r/8/8/8/8/8/8/2KR3R b kq - 1 1"),
    ("position fen rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1 moves b1a1 b8a8", "2kr3r/8/8/8/8/8/8/2KR3R w - - 2 2"),
    ("position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1 moves g1h1", "1r4kr/8/8/8/8/8/8/1R3RK1 b kq - 1 1"),
    ("position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1 moves g1b1", "1r4kr/8/8/8/8/8/8/2KR3R b kq - 1 1"),
    ("position fen 5rkr/8/8/8/8/8/8/K7 b hf - 0 1 moves g8f8", "2kr3r/8/8/8/8/8/8/K7 w - - 1 2"),
    ("position fen bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1 moves g2g4 g7g5 g1g3",
     "bqnbrkrn/pppppp1p/8/6p1/6P1/6R1/PPPPPP1P/BQNBRK1N b Qkq - 1 2"),
    ("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1",
     "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"),
]


def test_chess960_positions():
    e = chess960_engine()
    check(fen_of(e).startswith("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), "the start position")
    for command, fen in CHESS960_POSITIONS:
        e.send(command)
        got = fen_of(e)
        check(got == fen, f"{command}: d gives {got}, not {fen}")
    # A castling with a piece between, or through an attacked square, is no move; nor is the
    # standard notation of a castling.
    for command in ("position fen rk5r/8/8/8/8/8/8/RKN4R w KQkq - 0 1 moves b1h1",
                    "position fen rk5r/8/8/4r3/8/8/8/RK5R w KQkq - 0 1 moves b1h1",
                    "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"):
        e.send(command)
        reply = e.sync()
        check(any(line.startswith("info string illegal move") for line in reply), f"{command}: {reply}")
    e.close()


def test_chess960_search_and_option():
    e = chess960_engine()
    # The castling comes out as the king taking its rook, in the line and in bestmove.
    e.send("position fen rk5r/8/8/8/8/8/8/RK5R b KQkq - 0 1")
    lines = e.search("go depth 3 searchmoves b8a8")
    check(lines[-1].split()[1] == "b8a8", f"bestmove of searchmoves b8a8: {lines[-1]}")
    e.send("position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1")
    lines = e.search("go depth 2 searchmoves g1h1")
    check(lines[-1].split()[1] == "g1h1", f"bestmove of searchmoves g1h1: {lines[-1]}")
    check(all(i["pv"][0] == "g1h1" for i in map(zelvan_info, lines) if i), f"lines: {lines}")
    # The option sets the board back to the start: a Chess960 board read as standard chess would
    # castle with rooks that are not in the corners.
    e.send("position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1")
    e.send("setoption name UCI_Chess960 value false")
    check(fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "the board after the option")
    # Standard chess takes Shredder-FEN's corner files as KQkq, and castles the standard way.
    e.send("position fen r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1 moves e1g1")
    check(fen_of(e) == "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1", "Shredder-FEN in standard chess")
    e.send("setoption name UCI_Chess960 value maybe")
    reply = e.sync()
    check(reply == ["info string option UCI_Chess960 needs the value true or false"], f"a bad value: {reply}")
    check(e.close() == 0, "exit status after quit")


TESTS = [test_fifty_move_rule, test_fifty_move_rule_keeps_the_tree, test_chess960_positions,
         test_chess960_search_and_option]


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
