#!/usr/bin/env python3
"""zelvan's Threads option through the real binary: a search of several threads answers every
form of go (depth, nodes, movetime, infinite with stop, ponder with ponderhit, MultiPV,
searchmoves) with a legal move, counts all threads' nodes against go nodes, runs its threads
only while it searches and ends every one when it ends (one thread left, no processor time used
after bestmove); quit and the end of input during a
threaded search end the program with status 0; and after Threads 1 the search is again exactly
the one of a process that never had helpers. Under ThreadSanitizer (TSAN_OPTIONS with
halt_on_error=1) a race ends the program with another status, which every case checks.

usage: zelvan_threads.py ZELVAN [TEST...]
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_engine import Engine, Failure, zelvan_info  # noqa: E402

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"
START_MOVES = {"b1a3", "b1c3", "g1f3", "g1h3"} | {f + "2" + f + r for f in "abcdefgh" for r in "34"}
# Every thread checks the node limit and the stop at least every 1024 counted nodes.
CHECK_INTERVAL = 1024
# A sanitizer build runs many times slower.
SLOW = float(os.environ.get("ZELVAN_SLOWDOWN", "1"))

ZELVAN = None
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


def iteration_lines(lines, k=1):
    """The info lines without the repetition at the end: a search of several threads repeats its
    last k lines (k: MultiPV) with the count of all threads' nodes (the same depth, score and line)."""
    found = infos(lines)
    same = lambda a, b: (a["depth"], a["multipv"], a["score"], a["pv"]) == (b["depth"], b["multipv"], b["score"], b["pv"])
    if len(found) >= 2 * k and all(same(a, b) for a, b in zip(found[-2 * k:-k], found[-k:])):
        check(all(b["nodes"] >= a["nodes"] for a, b in zip(found[-2 * k:-k], found[-k:])),
              "the repeated last lines count fewer nodes")
        return found[:-k]
    return found


def depths(found):
    """The depths of the lines in their order, a depth once (a slow search also reports a new
    best move within an iteration)."""
    ds = [i["depth"] for i in found]
    return [d for n, d in enumerate(ds) if n == 0 or ds[n - 1] != d]


def cpu_seconds(e):
    """User and system time of the engine's process so far."""
    with open(f"/proc/{e.proc.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def closed(e, what):
    status = e.close()
    check(status == 0, f"{what}: exit status {status}")


def timeless(lines):
    return [re.sub(r" (nps|time|hashfull) \d+", "", line) for line in lines]


def test_threads_one_is_the_single_search():
    # The same two searches with and without helpers in the first: the second, with Threads 1,
    # must be the one a process without helpers makes, line for line and node for node.
    def second_search(*threads):
        e = engine("uci", *threads[:1], f"position fen {KIWIPETE}", "go depth 7")
        e.collect("^bestmove ", 120 * SLOW)
        for c in threads[1:]:
            e.send(c)
        e.send("ucinewgame")
        e.send(f"position fen {MIDDLEGAME}")
        lines = e.search("go depth 8", 120 * SLOW)
        closed(e, "Threads 1 again")
        return lines
    plain = second_search()
    after = second_search("setoption name Threads value 4", "setoption name Threads value 1")
    check(timeless(plain) == timeless(after), f"after Threads 1: {after} against {plain}")


def test_depth_and_movetime():
    e = engine("uci", "setoption name Threads value 4", "setoption name Hash value 32")
    for fen in (KIWIPETE, MIDDLEGAME):
        e.send(f"position fen {fen}")
        lines = e.search("go depth 10", 120 * SLOW)
        found = iteration_lines(lines)
        check(depths(found) == list(range(1, 11)), f"go depth 10: depths {depths(found)}")
        check(lines[-1].split()[1] == found[-1]["pv"][0], f"bestmove not the line's first move: {lines[-2:]}")
        check(all(a["nodes"] <= b["nodes"] for a, b in zip(found, found[1:])), "nodes fall between lines")
    e.send("position startpos")
    sent = e.mark()
    e.send("go movetime 300")
    last = e.collect("^bestmove ", 30 * SLOW)[-1]
    text = last[1]
    check(text.split()[1] in START_MOVES, f"movetime: {text}")
    check(e.since(sent, last) < 0.3 + 0.5 * SLOW, f"movetime 300: bestmove after {e.since(sent, last):.2f} s")
    closed(e, "depth and movetime")


def test_nodes_count_every_thread():
    e = engine("uci", "setoption name Threads value 4")
    for fen, limit in ((KIWIPETE, 200000), (MIDDLEGAME, 50000), (KIWIPETE, 3000)):
        e.send(f"position fen {fen}")
        lines = e.search(f"go nodes {limit}", 60 * SLOW)
        last = infos(lines)[-1]["nodes"]
        # Every thread stops at its first check after the sum has reached the limit: a few check
        # intervals each at most (one of them counts more nodes than checks).
        check(limit <= last <= limit + 4 * 4 * CHECK_INTERVAL, f"go nodes {limit}: {last} nodes reported")
    closed(e, "go nodes")


def thread_count(e):
    return len(os.listdir(f"/proc/{e.proc.pid}/task"))


def test_stop_ends_every_thread():
    e = engine("uci", "setoption name Threads value 4", f"position fen {MIDDLEGAME}")
    e.sync()
    # One thread between searches; a sanitizer may start one of its own with the first helper.
    idle = thread_count(e)
    e.send("go infinite")
    time.sleep(0.5)
    searching = thread_count(e)
    check(idle + 3 <= searching <= idle + 4, f"go infinite with Threads 4: {searching} threads, {idle} before")
    sent = e.mark()
    e.send("stop")
    last = e.collect("^bestmove ", 10 * SLOW)[-1]
    check(e.since(sent, last) < 1.0 * SLOW, f"stop: bestmove after {e.since(sent, last):.2f} s")
    e.sync()
    # The helpers are gone; a sanitizer's own thread may have started meanwhile.
    after = thread_count(e)
    check(idle <= after <= idle + 1, f"after bestmove: {after} threads, {idle} before, {searching} during the search")
    before = cpu_seconds(e)
    time.sleep(0.5)
    check(cpu_seconds(e) - before < 0.1, "processor time used after bestmove")
    closed(e, "stop")


def test_ponder_and_ponderhit():
    e = engine("uci", "setoption name Threads value 3", "setoption name Ponder value true",
               "position startpos moves e2e4 e7e5")
    e.send("go ponder wtime 3000 btime 3000")
    e.quiet("^bestmove ", 0.5)
    sent = e.mark()
    e.send("ponderhit")
    last = e.collect("^bestmove ", 10 * SLOW)[-1]
    check(e.since(sent, last) < 1.5 * SLOW, f"ponderhit: bestmove after {e.since(sent, last):.2f} s")
    e.send("go ponder wtime 3000 btime 3000")
    time.sleep(0.3)
    e.send("stop")
    e.collect("^bestmove ", 10 * SLOW)
    closed(e, "ponder")


def test_lines_and_searchmoves():
    e = engine("uci", "setoption name Threads value 4", "setoption name MultiPV value 3", f"position fen {KIWIPETE}")
    lines = e.search("go depth 8", 120 * SLOW)
    last = [i for i in iteration_lines(lines, 3) if i["depth"] == 8][-3:]
    check([i["multipv"] for i in last] == [1, 2, 3], f"MultiPV 3: {[i['multipv'] for i in last]}")
    check(len({i["pv"][0] for i in last}) == 3, "MultiPV 3: the same move on two lines")
    check(all(a["score"] >= b["score"] for a, b in zip(last, last[1:]) if a["kind"] == b["kind"] == "cp"),
          "MultiPV 3: lines not best first")
    e.send("setoption name MultiPV value 1")
    e.send("position startpos")
    listed = {"a2a3", "h2h3", "b1a3"}
    lines = e.search("go depth 9 searchmoves " + " ".join(sorted(listed)), 120 * SLOW)
    check(lines[-1].split()[1] in listed, f"searchmoves: {lines[-1]}")
    check(all(i["pv"][0] in listed for i in infos(lines)), "searchmoves: a line starts with another move")
    closed(e, "lines and searchmoves")


def test_quit_and_end_of_input_during_a_search():
    e = engine("uci", "setoption name Threads value 4", f"position fen {MIDDLEGAME}", "go infinite")
    time.sleep(0.5)
    start = time.monotonic()
    closed(e, "quit during go infinite")
    check(time.monotonic() - start < 5 * SLOW, "quit took long")
    e = engine("uci", "setoption name Threads value 4", f"position fen {MIDDLEGAME}", "go infinite")
    time.sleep(0.5)
    e.proc.stdin.close()
    start = time.monotonic()
    status = e.proc.wait(10 * SLOW)
    check(status == 0, f"end of input during go infinite: exit status {status}")
    check(time.monotonic() - start < 5 * SLOW, "the end of input took long")
    e.work.cleanup()


TESTS = [test_threads_one_is_the_single_search, test_depth_and_movetime, test_nodes_count_every_thread,
         test_stop_ends_every_thread, test_ponder_and_ponderhit, test_lines_and_searchmoves,
         test_quit_and_end_of_input_during_a_search]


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
        except (Failure, OSError) as fault:
            failed += 1
            print(f"FAIL: {test.__name__}: {fault}")
    print(f"{checks} checks, {failed} tests failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
