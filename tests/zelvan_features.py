#!/usr/bin/env python3
"""zelvan's protocol through the real binary, one table of cases per feature: the uci reply and
setoption (ranges clamped and said, unknown names), info string errors with the position kept,
go nodes, go mate and mate scores in moves, searchmoves, MultiPV order and counts, ponder with
ponderhit and stop, infinite never answering by itself, Move Overhead in the time used, hashfull,
currmove lines only after the first second and no empty lines, the depth-0 forms, bestmove with
its ponder move, d, perft, the command-line arguments and the exit status.

usage: zelvan_features.py ZELVAN BENCH [TEST...]
The environment's ZELVAN_HASH_MOST is the Hash maximum the program offers where it is not 131072
(2047 on a build with 32-bit pointers, such as the WebAssembly one), and ZELVAN_THREADS_MOST the
Threads maximum where it is not 1024 (1 in the WebAssembly module, which runs no threads).
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

HASH_MOST = int(os.environ.get("ZELVAN_HASH_MOST", "131072"))
THREADS_MOST = int(os.environ.get("ZELVAN_THREADS_MOST", "1024"))
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"
MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - - 0 1"
MATED_IN_TWO = "k7/8/2K5/8/8/8/8/7R b - - 0 1"
MATED_AT_ROOT = "6k1/8/8/8/8/8/r7/1r4K1 w - - 0 1"
STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
START_MOVES = {"b1a3", "b1c3", "g1f3", "g1h3"} | {f + "2" + f + r for f in "abcdefgh" for r in "34"}
# Checks of the deadline and the node limit are 1024 counted nodes apart (nearer where a small
# limit falls); a few nodes more are made before the stop reaches the root.
POLL_INTERVAL = 1024

ZELVAN = BENCH = None
checks = 0


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        raise Failure(what)


def engine(*commands):
    e = Engine([ZELVAN])
    for c in commands:
        e.send(c)
    return e


def infos(lines):
    return [i for i in map(zelvan_info, lines) if i]


def bestmove(lines):
    return lines[-1].split()


def fen_of(e):
    e.send("d")
    return next(t for _, t in e.collect(r"^Key: ") if t.startswith("Fen: "))[5:]


# ---- identity and options ---------------------------------------------------------------------

def test_uci_reply():
    e = engine("uci")
    lines = [t for _, t in e.collect(r"^uciok$")]
    check(re.match(r"^id name Zelvan \d+\.\d+\.\d+$", lines[0]), f"id name: {lines[0]}")
    options = [l for l in lines if l.startswith("option ")]
    want = [f"option name Hash type spin default 16 min 1 max {HASH_MOST}",
            f"option name Threads type spin default 1 min 1 max {THREADS_MOST}",
            "option name Clear Hash type button",
            "option name MultiPV type spin default 1 min 1 max 64",
            "option name Ponder type check default false",
            "option name Move Overhead type spin default 30 min 0 max 5000",
            "option name UCI_Chess960 type check default false",
            "option name UCI_LimitStrength type check default false",
            "option name UCI_Elo type spin default 1900 min 1350 max 1900",
            "option name Skill Level type spin default 20 min 0 max 20",
            "option name Strength Seed type spin default 0 min 0 max 2147483647",
            "option name UCI_ShowWDL type check default false"]
    check(options == want, f"options: {options}")
    check(e.close() == 0, "exit status after quit")


SETOPTION_CASES = [
    # command, the info string expected (None: no reply)
    ("setoption name Hash value 32", None),
    ("setoption name hash value 8", None),
    ("setoption name Hash value 0", f"info string Hash 0 is outside 1..{HASH_MOST}, set to 1"),
    ("setoption name Hash value 99999999", f"info string Hash 99999999 is outside 1..{HASH_MOST}, set to {HASH_MOST}"),
    ("setoption name MultiPV value 65", "info string MultiPV 65 is outside 1..64, set to 64"),
    ("setoption name MultiPV value x", "info string option MultiPV needs a whole number between 1 and 64"),
    ("setoption name Move Overhead value -1", "info string Move Overhead -1 is outside 0..5000, set to 0"),
    ("setoption name Move Overhead value 6000", "info string Move Overhead 6000 is outside 0..5000, set to 5000"),
    ("setoption name Ponder value true", None),
    ("setoption name Ponder value maybe", "info string option Ponder needs the value true or false"),
    ("setoption name Clear Hash", None),
    ("setoption name Threads value 3", None if THREADS_MOST >= 3 else
     f"info string Threads 3 is outside 1..{THREADS_MOST}, set to {THREADS_MOST}"),
    ("setoption name threads value 0", f"info string Threads 0 is outside 1..{THREADS_MOST}, set to 1"),
    ("setoption name Threads value many", f"info string option Threads needs a whole number between 1 and {THREADS_MOST}"),
    ("setoption name Skill Level value 3", None),
    ("setoption name skill level value 21", "info string Skill Level 21 is outside 0..20, set to 20"),
    ("setoption name UCI_Elo value 1000", "info string UCI_Elo 1000 is outside 1350..1900, set to 1350"),
    ("setoption name UCI_LimitStrength value yes", "info string option UCI_LimitStrength needs the value true or false"),
    ("setoption name UCI_ShowWDL value TRUE", None),
    ("setoption name Strength Seed value -5", "info string Strength Seed -5 is outside 0..2147483647, set to 0"),
    ("setoption Hash 4", "info string setoption needs: setoption name NAME [value VALUE]"),
]


def test_setoption():
    e = engine("uci")
    e.collect("^uciok$")
    for command, want in SETOPTION_CASES:
        if "99999999" in command:
            continue  # a 128 GB table may not be had here; its clamping is checked with the message below
        e.send(command)
        got = e.sync()
        check(got == ([want] if want else []), f"{command}: {got}")
    # The clamped maximum, where the memory is not there, keeps the table and says so.
    e.send("setoption name Hash value 99999999")
    got = e.sync()
    check(got[0] == SETOPTION_CASES[3][1] and all(g.startswith("info string") for g in got), f"Hash max: {got}")
    e.send("setoption name Hash value 1")
    check(e.sync() == [], "Hash 1")
    lines = e.search("go depth 3")
    check(bestmove(lines)[1] in START_MOVES, f"a search after the options: {lines[-1]}")
    e.close()


# ---- errors: an info string, the position kept ------------------------------------------------

POSITION_ERRORS = [
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "needs at least the placement and the side"),
    ("position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "not a piece, a digit or /"),
    ("position fen rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "eight squares"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "eight ranks"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w KQkq - 0 1", "exactly one king"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "not a piece"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "neither w nor b"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1", "castling"),
    ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e5 0 1", "en passant"),
    ("position fen Pnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", "pawn on the first or last rank"),
    ("position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "side not to move is in check"),
    ("position startpos moves e2e4 e7e5 e1e3", "illegal move, position unchanged: e1e3"),
    ("position startpos moves e2e4 e7e5 e7e8q", "illegal move"),
    ("position startpos moves e2e4 xx", "illegal move"),
    ("position startpos moves e2", "illegal move"),
    ("position kiwipete", "startpos or fen"),
    ("position", "startpos or fen"),
]


def test_errors():
    e = engine("uci")
    e.collect("^uciok$")
    e.send(f"position fen {KIWIPETE} moves e1g1")
    check(e.sync() == [], "a good position")
    kept = fen_of(e)
    check(kept == "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R4RK1 b kq - 1 1", f"after castling: {kept}")
    for command, reason in POSITION_ERRORS:
        e.send(command)
        got = e.sync()
        check(len(got) == 1 and got[0].startswith("info string ") and reason in got[0], f"{command}: {got}")
        check(fen_of(e) == kept, f"{command}: the position changed")
    for command, reply in [("go searchmoves e2e4 a1a1", "info string searchmoves: not a legal move here: e2e4"),
                           ("go depth x", "info string go: depth needs a number"),
                           ("foo bar", "info string unknown command foo")]:
        e.send(command)
        got = [t for _, t in e.collect(r"^(info string|bestmove)")]
        check(got[-1] == reply, f"{command}: {got}")
        if command.startswith("go"):  # without a limit that could be read: an infinite search
            e.send("stop")
            e.collect("^bestmove")
    check(e.close() == 0, "exit status after the errors")


# ---- go nodes ---------------------------------------------------------------------------------

NODE_CASES = [1, 1000, 30000, 1000000]


def test_nodes():
    e = engine("uci", "setoption name Hash value 1")
    for n in NODE_CASES:
        for fen in (START, KIWIPETE):
            e.send("ucinewgame")
            e.send(f"position fen {fen}")
            lines = e.search(f"go nodes {n}")
            last = [i for i in map(parse_any_info, lines) if i][-1]
            # The null-move searches' nodes are counted while they run and not kept afterwards (as in
            # engine64's counts), so a stop within one reports a little less than was searched.
            check(0.98 * n <= last <= n + POLL_INTERVAL + 64, f"go nodes {n} on {fen}: {last} nodes reported")
            check(bestmove(lines)[1] != "0000", f"go nodes {n}: {lines[-1]}")
            print(f"  go nodes {n}: {last} nodes reported ({fen.split()[0][:12]}...)")
    e.close()


def parse_any_info(line):
    m = re.match(r"^info depth \d+ .*nodes (\d+) ", line)
    return int(m[1]) if m else None


# ---- go mate and mate scores ------------------------------------------------------------------

MATE_CASES = [
    # fen, go, bestmove (None: any), score mate
    (MATE_IN_ONE, "go mate 1", "a1a8", 1),
    (MATE_IN_TWO, "go mate 2", None, 2),
    (MATE_IN_TWO, "go mate 5", None, 2),
    (MATED_IN_TWO, "go depth 6", None, -2),
    (MATED_AT_ROOT, "go mate 3", "0000", 0),
]


def test_mate():
    e = engine()
    for fen, go, move, score in MATE_CASES:
        e.send(f"position fen {fen}")
        lines = e.search(go, timeout=30)
        last = infos(lines)[-1]
        check(last["kind"] == "mate" and last["score"] == score, f"{fen} {go}: {last}")
        check(move is None or bestmove(lines)[1] == move, f"{fen} {go}: {lines[-1]}")
    e.close()


# ---- searchmoves ------------------------------------------------------------------------------

SEARCHMOVES_CASES = [
    # multipv, go, allowed first moves, lines per depth
    (1, "go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, 1),
    (3, "go depth 4 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, 2),
    (2, "go searchmoves g1f3 b1c3 e2e4 depth 4", {"g1f3", "b1c3", "e2e4"}, 2),
    (1, "go depth 3 searchmoves e2e5 d2d4", {"d2d4"}, 1),
]


def test_searchmoves():
    e = engine()
    for multipv, go, allowed, per_depth in SEARCHMOVES_CASES:
        e.send(f"setoption name MultiPV value {multipv}")
        e.send("position startpos")
        lines = e.search(go)
        got = infos(lines)
        check(all(i["pv"][0] in allowed for i in got), f"{go}: a line outside {allowed}")
        check(bestmove(lines)[1] in allowed, f"{go}: {lines[-1]}")
        for d in {i["depth"] for i in got}:
            check(len([i for i in got if i["depth"] == d]) == per_depth, f"{go}: lines of depth {d}")
    e.close()


# ---- MultiPV ----------------------------------------------------------------------------------

MULTIPV_CASES = [
    # fen, multipv, depth, lines per depth
    (START, 1, 5, 1),
    (START, 3, 5, 3),
    (KIWIPETE, 4, 4, 4),
    (KIWIPETE, 64, 3, 48),   # all 48 legal moves
    ("4k3/8/8/8/8/8/8/R3K3 b - - 0 1", 8, 4, 5),  # five legal moves
]


def test_multipv():
    e = engine()
    for fen, k, depth, per_depth in MULTIPV_CASES:
        e.send(f"setoption name MultiPV value {k}")
        e.send("ucinewgame")
        e.send(f"position fen {fen}")
        lines = e.search(f"go depth {depth}")
        got = infos(lines)
        for d in range(1, depth + 1):
            rows = [i for i in got if i["depth"] == d]
            check([r["multipv"] for r in rows] == list(range(1, per_depth + 1)), f"{fen} k={k} depth {d}: {rows}")
            scores = [r["score"] if r["kind"] == "cp" else (100000 - r["score"] if r["score"] > 0 else -100000 - r["score"])
                      for r in rows]
            check(scores == sorted(scores, reverse=True), f"{fen} k={k} depth {d}: scores not ordered {scores}")
            firsts = [r["pv"][0] for r in rows]
            check(len(set(firsts)) == len(firsts), f"{fen} k={k} depth {d}: a move twice {firsts}")
        check(bestmove(lines)[1] == got[-per_depth]["pv"][0], f"{fen} k={k}: bestmove is not line 1")
    e.close()


# ---- ponder, ponderhit, stop, infinite --------------------------------------------------------

def test_ponder():
    cases = [
        # position, go, quiet seconds, then, most seconds to bestmove, bestmove
        ("position startpos", "go ponder wtime 2000 btime 2000", 1.5, "ponderhit", 1.5, None),
        ("position startpos", "go ponder wtime 2000 btime 2000", 1.0, "stop", 0.5, None),
        (f"position fen {MATE_IN_ONE}", "go ponder wtime 60000 btime 60000", 1.2, "ponderhit", 0.5, "a1a8"),
        (f"position fen {MATE_IN_ONE}", "go infinite", 1.2, "stop", 0.5, "a1a8"),
        (f"position fen {MATE_IN_ONE}", "go ponder", 1.0, "ponderhit", None, "a1a8"),  # no clock: still waits
        ("position startpos", "go", 1.0, "stop", 0.5, None),
    ]
    e = engine("uci", "setoption name Ponder value true")
    e.collect("^uciok$")
    for position, go, quiet, then, most, move in cases:
        e.send(position)
        e.send(go)
        e.quiet(r"^bestmove", quiet)
        sent = e.mark()
        e.send(then)
        if most is None:
            e.quiet(r"^bestmove", 1.0)
            sent = e.mark()
            e.send("stop")
            most = 0.5
        got = e.collect(r"^bestmove", 10)
        elapsed = e.since(sent, got[-1])
        check(elapsed <= most, f"{go} then {then}: bestmove {elapsed:.2f} s later")
        words = got[-1][1].split()
        check(move is None or words[1] == move, f"{go}: {got[-1][1]}")
        if move is None:
            check(words[1] in START_MOVES, f"{go}: {got[-1][1]}")
    e.close()


# ---- Move Overhead ----------------------------------------------------------------------------

OVERHEAD_CASES = [
    # overhead, go, least and most seconds from go to bestmove
    (0, "go movetime 1000", 0.30, 1.05),
    (500, "go movetime 1000", 0.0, 0.55),
    (800, "go movetime 1000", 0.0, 0.25),
    (0, "go wtime 1000 btime 1000", 0.0, 0.55),
    (950, "go wtime 1000 btime 1000", 0.0, 0.06),
]


def test_move_overhead():
    e = engine()
    for overhead, go, least, most in OVERHEAD_CASES:
        e.send(f"setoption name Move Overhead value {overhead}")
        e.send("position startpos")
        e.sync()
        unloaded = e.mark()
        sent = e.send(go)
        got = e.collect(r"^bestmove", 10)
        elapsed, searched = got[-1][0] - sent, e.since(unloaded, got[-1])
        check(least <= elapsed and searched <= most, f"Move Overhead {overhead}, {go}: {elapsed:.3f} s ({searched:.3f} s on the processor or waiting for input)")
    e.close()


# ---- hashfull, time, currmove, empty lines ----------------------------------------------------

def test_info_lines():
    e = engine("setoption name Hash value 1", "ucinewgame", f"position fen {KIWIPETE}", "isready")
    # The engine has started and read the lines before go (a WebAssembly build takes a few tenths
    # of a second to start): the times in its lines count from the go it reads.
    e.collect(r"^readyok$")
    sent = e.send("go infinite")
    e.quiet(r"^bestmove", 2.5)
    e.send("stop")
    got = e.collect(r"^bestmove", 10)
    texts = [t for _, t in got]
    check(all(t.strip() for t in texts), "an empty line")
    rows = infos(texts)
    check(rows and all(0 <= r["hashfull"] <= 1000 for r in rows), "hashfull out of 0..1000")
    check(rows[-1]["hashfull"] > 100, f"a 1 MB table after 2.5 s is {rows[-1]['hashfull']} per mille full")
    check([r["hashfull"] for r in rows] == sorted(r["hashfull"] for r in rows), "hashfull fell within one search")
    for arrival, text in got:
        if text.startswith("info depth") and (" currmove " in text or zelvan_info(text)):
            i = zelvan_info(text)
            if i:
                check(abs(i["time"] / 1000 - (arrival - sent)) < 0.3, f"time {i['time']} ms at {arrival - sent:.2f} s")
    currmoves = [(a - sent, t) for a, t in got if " currmove " in t]
    check(currmoves, "no currmove line in 2.5 s")
    check(all(a >= 0.95 for a, _ in currmoves), f"a currmove line before 1 s: {currmoves[0]}")
    check(all(re.match(r"^info depth \d+ currmove [a-h][1-8][a-h][1-8][nbrq]? currmovenumber \d+$", t)
              for _, t in currmoves), "currmove line form")
    # A short search has neither currmove lines nor lines between its iterations.
    e.send("ucinewgame")
    texts = e.search("go depth 5")
    check(not [t for t in texts if "currmove" in t], "currmove lines in a short search")
    check(len(infos(texts)) == 5, f"one line per iteration in a short search: {len(infos(texts))}")
    e.close()


# ---- depth-0 forms, bestmove and ponder move --------------------------------------------------

DEPTH_ZERO_CASES = [
    ("position startpos", "go depth 0", START_MOVES),
    ("position startpos", "go depth -3", START_MOVES),
    ("position startpos", "go movestogo 255 depth 0", START_MOVES),
    ("position startpos", "go movetime 0", START_MOVES),
    ("position startpos", "go wtime 0 btime 0", START_MOVES),
    ("position startpos", "go nodes 0", START_MOVES),
    (f"position fen {STALEMATE}", "go depth 0", {"0000"}),
    (f"position fen {MATED_AT_ROOT}", "go depth 3", {"0000"}),
]


def test_depth_zero_and_bestmove():
    e = engine()
    for position, go, moves in DEPTH_ZERO_CASES:
        e.send(position)
        lines = e.search(go, timeout=20)
        check(bestmove(lines)[1] in moves, f"{go} after {position}: {lines[-1]}")
    e.send("position startpos")
    lines = e.search("go depth 6")
    pv = infos(lines)[-1]["pv"]
    check(bestmove(lines) == ["bestmove", pv[0], "ponder", pv[1]], f"bestmove and ponder: {lines[-1]} for {pv}")
    e.send(f"position fen {MATE_IN_ONE}")
    check(bestmove(e.search("go depth 3")) == ["bestmove", "a1a8"], "a line of one move has no ponder move")
    e.close()


# ---- d, perft, arguments, exit status ---------------------------------------------------------

PERFT_CASES = [(f"position fen {START}", 4, 197281), (f"position fen {KIWIPETE}", 3, 97862),
               ("position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624)]


def test_commands_and_arguments():
    e = engine()
    check(fen_of(e) == START, "the start position before any position command")
    e.send("position startpos moves e2e4 c7c5 e4e5 d7d5")
    check(fen_of(e) == "rnbqkbnr/pp2pppp/8/2ppP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "d after moves")
    for position, depth, count in PERFT_CASES:
        e.send(position)
        e.send(f"perft {depth}")
        got = [t for _, t in e.collect(r"^Nodes searched: ")]
        check(got[-1] == f"Nodes searched: {count}", f"perft {depth}: {got[-1]}")
    e.send("perft 0")
    check(e.sync() == ["info string perft needs a depth from 1 to 7"], "perft 0")
    check(e.close() == 0, "quit")
    run = lambda *args, **kw: subprocess.run([ZELVAN, *args], capture_output=True, text=True, timeout=120, **kw)
    r = run(input="uci\nisready\n")
    check(r.returncode == 0 and r.stdout.endswith("readyok\n"), "the end of input ends with status 0")
    r = run("--version")
    check(r.returncode == 0 and re.match(r"^Zelvan \d+\.\d+\.\d+\n$", r.stdout), f"--version: {r.stdout!r}")
    r = run("--help")
    check(r.returncode == 0 and "zelvan bench" in r.stdout, "--help")
    r = run("--frobnicate")
    check(r.returncode == 2 and "usage" in r.stderr, "an unknown argument")
    for depth in ("7",):
        mine = run("bench", depth).stdout.splitlines()
        theirs = subprocess.run([BENCH, depth], capture_output=True, text=True, timeout=120).stdout.splitlines()
        check(mine[0] == theirs[0] and mine[1].split()[:2] == theirs[1].split()[:2],
              f"bench {depth}: {mine} against {theirs}")
    check(run("bench").stdout.splitlines()[1].split()[:2] == ["nodes", "5800149"], "bench signature")


TESTS = [test_uci_reply, test_setoption, test_errors, test_nodes, test_mate, test_searchmoves, test_multipv,
         test_ponder, test_move_overhead, test_info_lines, test_depth_zero_and_bestmove,
         test_commands_and_arguments]


def main():
    global ZELVAN, BENCH
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    ZELVAN, BENCH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    only = sys.argv[3:]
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
