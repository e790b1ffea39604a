#!/usr/bin/env python3
"""zelvan's strength levels and win/draw/loss chances through the real binary.

Levels: full strength (the top Elo, Skill Level 20) searches exactly as the default does; a
weakened search stays within its node budget, which grows with the Elo; the moves it plays are
the same for the same seed and settings, differ for other seeds, and never throw away a mate in
one or a free queen, at any level. WDL: off by default; when on, every score line carries three
per-mille figures that sum to 1000, certain for mates, even at the start, nearly a win a queen up,
and rising with the score.

usage: zelvan_levels.py ZELVAN [TEST...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
# Middlegame positions of real openings, a few moves in: several moves are about as good in each.
OPENINGS = [
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbqkbnr/pp2pppp/2p5/3p4/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3",
    "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 2",
    "r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pppppp1p/5np1/8/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3",
    "rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 2",
]
# (position, the one move that does not throw the game away)
MUST_PLAY = [
    ("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"),          # mate in one
    ("r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1"),          # mate in one, black
    ("3qk3/8/8/8/8/8/3R4/3RK3 w - - 0 1", "d2d8"),            # a free queen, taken with the rook
    ("4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1", "e3d5"),            # a free queen, taken with the knight
]
LEVELS = [("UCI_LimitStrength true", "UCI_Elo 1350"), ("UCI_LimitStrength true", "UCI_Elo 1600"),
          ("UCI_LimitStrength true", "UCI_Elo 1800"), ("UCI_LimitStrength false", "Skill Level 0"),
          ("UCI_LimitStrength false", "Skill Level 10")]

checks = 0
ZELVAN = None


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        raise Failure(what)


def setoption(e, setting):
    """Sends "NAME VALUE" as a setoption; the name may hold blanks, the value is the last word."""
    name, value = setting.rsplit(" ", 1)
    e.send(f"setoption name {name} value {value}")


def engine(*settings):
    e = Engine([ZELVAN])
    e.send("uci")
    e.collect("^uciok$")
    for s in settings:
        setoption(e, s)
    check(e.sync() == [], f"settings {settings} taken without a word")
    return e


def played(e, fen, go="go depth 30 wtime 60000 btime 60000"):
    """The search's info lines (as dicts) and its bestmove, from a new game."""
    e.send("ucinewgame")
    e.send(f"position fen {fen}")
    lines = e.search(go)
    return [i for i in map(zelvan_info, lines) if i], lines[-1].split()[1]


# ---- levels ------------------------------------------------------------------------------------

def test_full_strength_is_the_default_search():
    # The top Elo and Skill Level 20 leave the search as it is: the same lines, scores and nodes.
    for settings in [("UCI_LimitStrength true", "UCI_Elo 1900"), ("Skill Level 20",), ("UCI_ShowWDL false",)]:
        base, full = engine(), engine(*settings)
        for fen in (START, KIWIPETE):
            want = played(base, fen, "go depth 8")
            got = played(full, fen, "go depth 8")
            strip = [(i["depth"], i["score"], i["nodes"], i["pv"]) for i in want[0]], want[1]
            check(([(i["depth"], i["score"], i["nodes"], i["pv"]) for i in got[0]], got[1]) == strip,
                  f"{settings}: {fen}: the search differs from the default one")
        base.close()
        full.close()


def test_node_budget_grows_with_the_elo():
    # A weakened search stops at its budget (checked every 1024 nodes), whatever the clock allows,
    # and a higher Elo gets more.
    spent = []
    for elo in (1350, 1600, 1800):
        e = engine("UCI_LimitStrength true", f"UCI_Elo {elo}")
        spent.append(played(e, KIWIPETE, "go wtime 600000 btime 600000")[0][-1]["nodes"])
        e.close()
    check(spent[0] < spent[1] < spent[2], f"nodes at 1350, 1600, 1800: {spent}")
    check(spent[2] < 2000000, f"1800 searched {spent[2]} nodes, as many as a full search")


def test_moves_reproducible_by_seed():
    # The same settings and seed play the same moves in a fresh process; another seed plays some
    # others; the weakest level strays from the full search's move in some positions.
    def moves(*settings):
        e = engine("UCI_LimitStrength true", "UCI_Elo 1350", *settings)
        got = [played(e, fen, "go wtime 60000 btime 60000")[1] for fen in OPENINGS]
        e.close()
        return got

    first, again, other = moves(), moves(), moves("Strength Seed 12345")
    check(first == again, f"seed 0 played {first} and then {again}")
    check(first != other, "seed 12345 played the same moves as seed 0 in every position")
    full = engine()
    best = [played(full, fen, "go depth 10")[1] for fen in OPENINGS]
    full.close()
    strayed = sum(a != b for a, b in zip(first, best))
    check(strayed > 0, f"1350 played the full search's move in all {len(OPENINGS)} positions")


def test_no_blunders_at_any_level():
    # Whatever the level and the seed, a mate in one is played and a free queen taken.
    for settings in LEVELS:
        for seed in (0, 1, 2):
            e = engine(*settings, f"Strength Seed {seed}")
            for fen, move in MUST_PLAY:
                got = played(e, fen, "go wtime 60000 btime 60000")[1]
                check(got == move, f"{settings} seed {seed}: {fen}: played {got}, not {move}")
            e.close()


def test_weakened_lines_as_asked():
    # A weakened search ranks several lines, but shows only as many as MultiPV asks for.
    for multipv in (1, 2):
        e = engine("Skill Level 5", f"MultiPV {multipv}")
        infos = played(e, START, "go wtime 60000 btime 60000")[0]
        shown = {i["multipv"] for i in infos}
        check(shown == set(range(1, multipv + 1)), f"MultiPV {multipv}: lines {sorted(shown)} shown")
        e.close()


# ---- win/draw/loss -----------------------------------------------------------------------------

WDL_CASES = [
    # position, go, what the chances must satisfy
    (START, "go depth 8", lambda w, d, l: abs(w - l) < 150 and d > 300, "even at the start"),
    ("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "go depth 8", lambda w, d, l: w > 900,
     "a queen up: nearly won"),
    ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", "go depth 8", lambda w, d, l: l > 900,
     "a queen down: nearly lost"),
    ("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go depth 4", lambda w, d, l: (w, d, l) == (1000, 0, 0), "mate in one"),
    ("k7/8/2K5/8/8/8/8/7R b - - 0 1", "go depth 6", lambda w, d, l: (w, d, l) == (0, 0, 1000), "mated in two"),
]


def test_wdl_lines():
    off = engine()
    check(all(i["wdl"] is None for i in played(off, START, "go depth 6")[0]), "wdl shown while UCI_ShowWDL is off")
    off.close()
    e = engine("UCI_ShowWDL true", "MultiPV 3")
    for fen, go, good, what in WDL_CASES:
        infos = played(e, fen, go)[0]
        check(infos and all(i["wdl"] and sum(i["wdl"]) == 1000 and min(i["wdl"]) >= 0 for i in infos),
              f"{what}: a score line without wdl, or not summing to 1000: {infos[-1]}")
        last = [i for i in infos if i["multipv"] == 1][-1]
        check(good(*last["wdl"]), f"{what}: score {last['kind']} {last['score']}, wdl {last['wdl']}")
    # Across the lines of one search a higher score has a higher win and a lower loss chance.
    infos = played(e, KIWIPETE, "go depth 7")[0]
    final = sorted({(i["score"], i["wdl"]) for i in infos if i["depth"] == 7 and i["kind"] == "cp"})
    for (s1, w1), (s2, w2) in zip(final, final[1:]):
        check(w1[0] <= w2[0] and w1[2] >= w2[2], f"score {s1} has {w1}, score {s2} has {w2}")
    e.close()


TESTS = [test_full_strength_is_the_default_search, test_node_budget_grows_with_the_elo, test_moves_reproducible_by_seed,
         test_no_blunders_at_any_level, test_weakened_lines_as_asked, test_wdl_lines]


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
