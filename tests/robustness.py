#!/usr/bin/env python3
"""Pipes malformed and extreme input through the engine and checks that it survives: no crash,
no hang, nothing on standard error, the right exit status and exactly one bestmove per search.
Where a case names a position whose legal moves are few, the bestmove must be one of them.

usage: robustness.py ENGINE
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

BESTMOVE = re.compile(rb"^bestmove ([a-h][1-8][a-h][1-8][nbrq]?|0000)$")
ITERATION = re.compile(rb"^info  nps -?[0-9]+ depth ([0-9]+) ")

START_MOVES = {"b1a3", "b1c3", "g1f3", "g1h3"} | {f + "2" + f + r for f in "abcdefgh" for r in "34"}


def knight_shuffle(count):
    cycle = ["g1f3", "g8f6", "f3g1", "f6g8"]
    return " ".join(cycle[i % 4] for i in range(count))


class Case:
    def __init__(self, name, script, status=0, searches=None, moves=None, depths=None, check=None, timeout=20,
                 at_once=False):
        self.name = name
        self.script = script if isinstance(script, bytes) else script.encode("latin-1")
        self.status = status
        # Number of bestmove lines; by default one per line that begins with "go".
        self.searches = searches if searches is not None else sum(
            1 for line in self.script.split(b"\n") if line.startswith(b"go"))
        self.moves = moves  # per search: a set of allowed bestmove texts, or None
        self.depths = depths  # per search: the depth of its last iteration line (0: none), or None
        self.check = check  # extra test on the whole output, returns an error text or None
        self.timeout = timeout
        self.at_once = at_once  # all input in one write, read also by the searches


def searches_of(lines):
    """Splits the output into one list of lines per search, each ending with its bestmove."""
    result, current = [], []
    for line in lines:
        current.append(line)
        if line.startswith(b"bestmove "):
            result.append(current)
            current = []
    return result


def last_depth(search):
    depths = [int(m.group(1)) for m in map(ITERATION.match, search) if m]
    return depths[-1] if depths else 0


class Result:
    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr


def collect(stream, sink, ready):
    while True:
        data = stream.read1(65536)
        if not data:
            break
        with ready:
            sink += data
            ready.notify_all()


def feed(engine, case, work):
    """Runs the script. Unless the case sends it all at once, the next line after a go is sent
    only once that search has printed its bestmove, as a user interface would do, so that each
    line reaches the command loop and not the search's poll."""
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            cwd=work)
    out, err, ready = bytearray(), bytearray(), threading.Condition()
    readers = [threading.Thread(target=collect, args=(proc.stdout, out, ready), daemon=True),
               threading.Thread(target=collect, args=(proc.stderr, err, ready), daemon=True)]
    for t in readers:
        t.start()
    deadline = time.monotonic() + case.timeout
    chunks = [case.script] if case.at_once else case.script.splitlines(keepends=True)
    searches = 0
    try:
        for chunk in chunks:
            proc.stdin.write(chunk)
            proc.stdin.flush()
            if case.at_once or not chunk.startswith(b"go"):
                continue
            searches += 1
            with ready:
                while (b"\n" + out).count(b"\nbestmove") < searches and proc.poll() is None:
                    if not ready.wait(timeout=max(0.0, min(0.2, deadline - time.monotonic()))):
                        if time.monotonic() >= deadline:
                            raise subprocess.TimeoutExpired(engine, case.timeout)
        proc.stdin.close()
    except BrokenPipeError:
        pass  # the program has ended before reading all of its input
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None
    try:
        proc.wait(timeout=max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None
    for t in readers:
        t.join()
    return Result(proc.returncode, bytes(out), bytes(err))


def run(engine, case):
    with tempfile.TemporaryDirectory() as work:
        result = feed(engine, case, work)
    if result is None:
        return ["no exit within %d s" % case.timeout]
    errors = []
    if result.returncode < 0:
        errors.append("killed by signal %d" % -result.returncode)
    elif result.returncode != case.status:
        errors.append("exit status %d, expected %d" % (result.returncode, case.status))
    if result.stderr:
        errors.append("wrote %d bytes to standard error: %r" % (len(result.stderr), result.stderr[:200]))
    lines = result.stdout.split(b"\n")
    bestmoves = [line for line in lines if line.startswith(b"bestmove")]
    if len(bestmoves) != case.searches:
        errors.append("%d bestmove lines, expected %d" % (len(bestmoves), case.searches))
    for line in bestmoves:
        if not BESTMOVE.match(line):
            errors.append("malformed %r" % line)
    searches = searches_of(lines)
    for i, search in enumerate(searches):
        move = search[-1][len(b"bestmove "):].decode("latin-1")
        if case.moves and i < len(case.moves) and case.moves[i] is not None and move not in case.moves[i]:
            errors.append("search %d: bestmove %s, expected one of %s" % (i + 1, move, sorted(case.moves[i])))
        if case.depths and i < len(case.depths) and case.depths[i] is not None and last_depth(search) != case.depths[i]:
            errors.append("search %d: last iteration depth %d, expected %d"
                          % (i + 1, last_depth(search), case.depths[i]))
    if case.check:
        problem = case.check(result.stdout)
        if problem:
            errors.append(problem)
    return errors


def counts(expected):
    """A check that the output holds each given line exactly the given number of times."""
    def check(out):
        lines = out.split(b"\n")
        for line, n in expected.items():
            got = lines.count(line)
            if got != n:
                return "%d lines %r, expected %d" % (got, line, n)
        return None
    return check


# Castling and en passant fields that the pieces do not allow. The reader drops them; before it
# did, castlings and en passant captures moved or removed pieces that were not there, the board
# check printed its lines and the damage stayed on the board for the next search.
INCONSISTENT_FIELDS = [
    ("white right with the king on the rook's square", "8/8/8/8/8/8/8/k6K w K - 0 1"),
    ("black right with the king on the rook's square", "K6k/8/8/8/8/8/8/8 b k - 0 1"),
    ("white en passant square in front of white's own pawn", "4k3/8/8/3PP3/8/5N2/8/4K3 w - e6 0 1"),
    ("black en passant square in front of black's own pawn", "4k3/8/5n2/8/3pp3/8/8/4K3 b - e3 0 1"),
    ("white en passant square occupied", "4k3/8/3P4/2Pp4/8/8/8/4K3 w - d6 0 1"),
    ("black en passant square occupied", "4k3/8/8/8/2pP4/3p4/8/4K3 b - d3 0 1"),
    ("white right with a black rook on h1", "4k3/8/8/8/8/6N1/8/4K2r w K - 0 1"),
    ("white right with a black rook on h1 that leaves", "4k3/8/8/8/8/8/8/4KB1r b K - 0 1"),
    ("black right with a white rook on h8", "4k2R/8/6n1/8/8/8/8/4K3 b k - 0 1"),
]

# Listed moves that only the dropped fields allowed: castlings that would move the knight that
# took on h1 as a rook, or a rook that is not there; en passant captures of a pawn of one's own.
MOVES_OF_DROPPED_FIELDS = [
    "4k3/8/8/8/8/6N1/8/4K2r w K - 0 1 moves g3h1 e8d7 e1g1",
    "4k3/8/8/8/8/8/8/4KB1r b K - 0 1 moves h1h2 f1c4 e8d7 e1g1",
    "4k2R/8/6n1/8/8/8/8/4K3 b k - 0 1 moves g6h8 e1d2 e8g8",
    "k7/8/8/8/8/b1n5/r7/3KN2R w K - 0 1 moves d1g1",
    "4k3/8/8/3PP3/8/5N2/8/4K3 w - e6 0 1 moves d5e6",
    "4k3/8/5n2/8/3pp3/8/8/4K3 b - e3 0 1 moves d4e3",
]

# Fields of positions of games, which stay: the listed castlings and en passant captures are played.
MOVES_OF_KEPT_FIELDS = [
    "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 moves d4e3",
    "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 2 moves d5c6",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves e1c1 e8g8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 moves a2a4 b4a3",
]

ITERATION_LINE = re.compile(rb"^info  nps -?[0-9]+ (depth .*)$")


def silent_and_repeated(warnings):
    """A check for a script of two searches of one board with the table cleared between them:
    no line of the board check or of the search's self-checks, both searches the same iterations
    (nodes included), and the given number of moves error warnings."""
    def check(out):
        lines = out.split(b"\n")
        faults = [line for line in lines if line.startswith(b"white test_") or b"ERROR" in line]
        if faults:
            return "self-check lines %r" % faults[:3]
        searches = [[m.group(1) for m in map(ITERATION_LINE.match, search) if m] for search in searches_of(lines)]
        if len(searches) != 2 or not searches[0] or searches[0] != searches[1]:
            return "the two searches differ: %r" % [s[-1:] for s in searches]
        got = lines.count(b"WARNING ! moves error")
        if got != warnings:
            return "%d moves error warnings, expected %d" % (got, warnings)
        return None
    return check


def cases():
    uci = "uci\nposition startpos\n"
    long_moves = "position startpos moves " + " ".join(["g1f3 g8f6 f3g1 f6g8"] * 3275)
    empty_board_fen = "/".join(["8"] * 8)
    yield Case("line of 65533 bytes is read", b"uci\n" + b"x" * 65533 + b"\nisready\n",
               check=counts({b"WARNING ! Unknown command": 1, b"readyok": 1}))
    yield Case("go line of 65533 bytes", uci + "go depth 2" + " " * (65533 - 10) + "\n", moves=[START_MOVES],
               depths=[2])
    yield Case("position line of 65533 bytes", uci + long_moves + " " * (65533 - len(long_moves)) + "\ngo depth 2\n",
               moves=[START_MOVES], check=counts({b"WARNING ! moves error": 0}))
    yield Case("line of 65534 bytes ends the program", b"uci\nisready\n" + b"x" * 65534 + b"\nisready\ngo depth 1\n",
               searches=0, check=counts({b"readyok": 1, b"WARNING ! Unknown command": 0}))
    yield Case("line of 200000 bytes ends the program", b"x" * 200000 + b"\nisready\n", searches=0,
               check=lambda out: "output %r" % out[:100] if out else None)
    yield Case("overlong line during a search", b"uci\nposition startpos\ngo depth 6\n" + b"y" * 70000 +
               b"\nisready\ngo depth 1\n", searches=1, check=counts({b"readyok": 0}), at_once=True)
    yield Case("bytes above 127",
               b"uci\n\xff\xfe\x80\nposition startpos moves e2e4 \xe9\xe8\xff\x80 e7e5\ngo depth 2 \xb5\xb5\n"
               b"position fen \xc3\xa9\xc3\xa9/8/8/8/8/8/8/K6k w - - 0 1\ngo depth 2\n",
               moves=[None, {"a1a2", "a1b1", "a1b2"}],
               check=counts({b"WARNING ! Unknown command": 1, b"WARNING ! moves error": 1}))
    yield Case("carriage returns", "uci\r\nuci\nisready\r\nposition startpos moves e2e4\r\ngo depth 2\r\nstop\r\n"
               "quit\r\nisready\n", moves=[START_MOVES],
               check=counts({b"WARNING ! Unknown command": 4, b"WARNING ! moves error": 1, b"readyok": 1,
                                   b"uciok": 1}))
    yield Case("NUL bytes", b"uci\n\x00\x00\nisready\x00junk\nposition startpos moves e2e4\x00e7e5\n"
               b"go depth 2\x00 depth 9\n\x00go depth 1\nposition \x00\ngo depth 1\n", searches=2)
    yield Case("castling field beyond the 256th character",
               uci + "position fen r3k2r/8/8/8/8/8/8/R3K2R w " + "-" * 250 + "K - 0 1 moves e1g1\ngo depth 3\n",
               check=counts({b"WARNING ! moves error": 0}))
    yield Case("placement of 40 ranks", uci + "position fen 4k3/8/8/8/8/8/8/4K3" + "/qqqqqqqq" * 32 +
               " b - - 0 1\ngo depth 3\n", moves=[{"e8d8", "e8f8", "e8d7", "e8e7", "e8f7"}])
    yield Case("nine ranks and nine files",
               uci + "position fen 8/8/8/8/8/8/8/4K2k/QQQQQQQQ w - - 0 1\ngo depth 3\n"
               "position fen 4k3/8N/8/8/8/8/8/K6NN w - - 0 1\ngo depth 3\n"
               "position fen " + "/".join(["8"] * 200) + " w - - 0 1\ngo depth 2\n"
               "position fen " + "k" + "8" * 300 + "K w - - 0 1\ngo depth 2\n",
               moves=[{"e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}, {"a1a2", "a1b1", "a1b2", "h1f2", "h1g3"}, {"0000"},
                      {"0000"}])
    yield Case("no king", uci + "position fen " + empty_board_fen + " w - - 0 1\ngo depth 3\n"
               "position fen 4k3/8/8/8/8/8/8/Q7 w - - 0 1\ngo depth 4\n"
               "position fen 4k3/8/8/8/8/8/8/Q7 b - - 0 1\ngo depth 4\n"
               "position fen 8/8/8/8/8/8/8/4K3 b - - 0 1\ngo depth 3\n"
               "position fen 8/8/8/3k4/8/8/8/8 w - - 0 1\ngo depth 3\n",
               moves=[{"0000"}, None, {"e8d8", "e8f8", "e8d7", "e8e7", "e8f7"}, {"0000"}, {"0000"}])
    yield Case("twenty queens", uci + "position fen QQQQQQQQ/QQQQQQQQ/QQQQ4/8/8/8/8/4K2k w - - 0 1\ngo depth 4\n"
               "position fen QQQQQQQQ/QQQQQQQQ/QQQQ4/8/8/8/8/4K2k b - - 0 1\ngo depth 4\n"
               "position fen qqqqqqqq/qqqqqqqq/qqqq4/8/8/8/8/K6k w - - 0 1\ngo depth 4\n")
    # 20 queens with more than 256 pseudo-legal moves between them.
    yield Case("more moves than a list holds", uci +
               "position fen 1QQQ1QQk/Q6Q/7Q/1Q5Q/4Q2Q/2Q4Q/Q6Q/K1QQ1QQ1 w - - 0 1\ngo depth 4\n"
               "position fen 1qqq1qqK/q6q/7q/1q5q/4q2q/2q4q/q6q/k1qq1qq1 b - - 0 1\ngo depth 4\n"
               "position fen 1QQQ1QQk/Q6Q/7Q/1Q5Q/4Q2Q/2Q4Q/Q6Q/K1QQ1QQ1 w - - 0 1 moves a1b1\ngo depth 2\n")
    yield Case("pawns on the first and last ranks", uci +
               "position fen P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1\ngo depth 4\n"
               "position fen P3k2P/8/8/8/8/8/8/p3K2p b - - 0 1\ngo depth 4\n"
               "position fen p3k2p/8/8/8/8/8/8/P3K2P w - - 0 1\ngo depth 4\n"
               "position fen p3k2p/8/8/8/8/8/8/P3K2P b - - 0 1\ngo depth 4\n"
               "position fen pppppppp/8/8/8/8/8/8/PPPPPPPP w - - 0 1\ngo depth 3\n")
    yield Case("missing and odd FEN fields", uci +
               "position fen 4k3/8/8/8/8/8/8/4K3\ngo depth 3\n"
               "position fen 4k3/8/8/8/8/8/8/4K3 w\ngo depth 3\n"
               "position fen 4k3/8/8/8/8/8/8/4K3 w KQkq\ngo depth 3\n"
               "position fen 4k3/8/8/8/8/8/8/4K3 b KQkq\ngo depth 3\n"
               "position fen \ngo depth 2\n"
               "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1\ngo depth 4\n"
               "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - e\ngo depth 4\n"
               "position fen 4k3/8/8/8/3pP3/8/8/4K3 b - h1 0 1\ngo depth 4\n"
               "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\ngo depth 3\n",
               moves=[None] * 8 + [{"e5d6", "e5e6", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}])
    yield Case("2000 listed moves", uci + "position startpos moves " + knight_shuffle(2000) + "\ngo depth 3\n"
               "go wtime 1000 btime 1000\nposition startpos moves " + knight_shuffle(2001) + "\ngo depth 3\n",
               moves=[START_MOVES, START_MOVES, None])
    yield Case("garbage move text", uci + "position startpos moves zzzz 1234 e2 e4e2e4 ---- e2e4e7e5 "
               "\x01\x02\x03\x04 e2e4 xe7e5\ngo depth 2\nposition startpos moves e2\ngo depth 1\n"
               "position startpos moves e\ngo depth 1\nposition startpos moves     \ngo depth 1\n",
               moves=[None, START_MOVES, START_MOVES, START_MOVES])
    # A keyword without a value is ignored, so none of these has a limit: no iteration, and the
    # best line of a process that has not searched yet holds the zero move.
    keywords = ["depth", "wtime", "btime", "winc", "binc", "movestogo", "movetime", "ponder", "searchmoves",
                "nodes", "mate", "depth  ", "depth -1", "depth 511", "depth 99999999999999999999",
                "movestogo 99999999999999999999", "wtime -1000 btime -1000"]
    yield Case("go with a keyword at the end", uci + "".join("go %s\n" % k for k in keywords),
               moves=[{"a1a1"}] * len(keywords), depths=[0] * len(keywords))
    # A budget of 0 or less ends the deepening after the iteration of depth 4.
    huge = ["depth 4294967298", "movetime 99999999999999999999", "movetime 4294967296", "movetime 0",
            "wtime 99999999999999999999 btime 99999999999999999999", "movestogo 4294967296",
            "wtime -99999999999999999999", "depth 4294967298 infinite"]
    yield Case("go with huge numbers", uci + "".join("go %s\n" % k for k in huge),
               moves=[START_MOVES] * len(huge), depths=[2, 4, 4, 4, 4, 4, 4, 2])
    yield Case("go infinite stopped at once", uci + "go infinite\nstop\nisready\n", moves=[START_MOVES],
               check=counts({b"readyok": 1}), at_once=True)
    # Stalemate: every iteration is empty, and the deepening stops at depth 50.
    yield Case("go depth 100 on a stalemate", "uci\nposition fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1\ngo depth 100\n",
               moves=[{"0000"}], depths=[50])
    yield Case("go before uci", "go depth 0\nposition startpos\ngo depth 2\nuci\ngo depth 1\nposition startpos\n"
               "go depth 2\n", moves=[{"a1a1"}, START_MOVES, START_MOVES, START_MOVES], depths=[0, 2, 1, 2],
               check=counts({b"uciok": 1, b"id author Tolvard Mikosh": 1}))
    yield Case("go on the cleared board of a fresh process", "go depth 2\n", moves=[{"0000"}])
    yield Case("quit after malformed input", uci + "position fen zzz\ngo depth 1\nquit\ngo depth 1\n", status=1,
               searches=1)
    # Long capture and check sequences.
    yield Case("deep lines with many queens", uci +
               "position fen k7/q1q1q1q1/8/2q5/5Q2/8/1Q1Q1Q1Q/7K w - - 0 1\ngo depth 5\n"
               "position fen k7/q1q1q1q1/8/2q5/5Q2/8/1Q1Q1Q1Q/7K b - - 0 1\ngo depth 5\n"
               "position fen 4k3/1q1q1q2/8/q2Q2q1/8/Q5Q1/2Q1Q3/4K3 w - - 0 1\ngo depth 5\n"
               "position fen r1q1k1qr/8/2q2q2/8/8/2Q2Q2/8/R1Q1K1QR w - - 0 1\ngo depth 5\n"
               "position fen qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1\ngo depth 4\n"
               "position fen 1k6/8/q1q1q3/8/8/3Q1Q1Q/8/6K1 b - - 0 1\ngo depth 6\n", timeout=60)
    # Fifteen queens a side: each horizon node's capture search would take hours without its budget.
    for name, fen in INCONSISTENT_FIELDS:
        yield Case("inconsistent FEN field: " + name,
                   "uci\nposition fen %s\ngo depth 6\nucinewgame\ngo depth 6\n" % fen,
                   check=silent_and_repeated(0))
    for line in MOVES_OF_DROPPED_FIELDS:
        yield Case("move of a dropped FEN field rejected: " + line,
                   "uci\nposition fen %s\ngo depth 6\nucinewgame\ngo depth 6\n" % line,
                   check=silent_and_repeated(1))
    for line in MOVES_OF_KEPT_FIELDS:
        yield Case("move of a kept FEN field played: " + line,
                   "uci\nposition fen %s\ngo depth 5\nucinewgame\ngo depth 5\n" % line,
                   check=silent_and_repeated(0))
    # Checkmate: the castling that the right without the king on e1 allowed was answered as the best move.
    yield Case("mate with a castling right of a king off its square",
               "uci\nposition fen k7/8/8/8/8/b1n5/r7/3KN2R w K - 0 1\ngo depth 6\n", moves=[{"0000"}])
    yield Case("capture searches of fifteen queens a side end", uci +
               "position fen qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1\ngo depth 1\n"
               "position fen rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR b - - 0 1\ngo depth 1\n", timeout=60)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    engine = os.path.abspath(sys.argv[1])
    failed = 0
    for case in cases():
        errors = run(engine, case)
        if errors:
            failed += 1
            print("FAIL: %s" % case.name)
            for error in errors:
                print("    " + error)
        else:
            print("ok: %s" % case.name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
