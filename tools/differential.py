#!/usr/bin/env python3
"""Differential tester: random UCI sessions through the Linux x86-64 engine64 (the reference) and
through other builds of the exact engine (engine32, the Windows builds under wine, the ARM builds
under qemu, the Node CLI of the WebAssembly module with --exact), their transcripts compared with
the nps figure masked (those of tests/run_sessions.py: output, exit status, standard error, the
files left in the working directory).

The sessions come from a grammar of every command the exact engine reads: uci (also repeated),
isready, ucinewgame, setoption (Hash sizes in and out of range, bad forms), position (startpos and
FEN, legal and illegal move lists, bad FENs, long histories), go with the limits whose result does
not depend on time (depths, the forms that give depth 0, clocks that leave no budget and so stop
after depth 4, depths under clocks too long to matter), go infinite followed by lines read during
the search (every kind, with blanks, stop, quit, or the end of input), debug, ponderhit, stop,
empty lines, blanks, unknown words, tabs, lines ended CR LF, and the end of input in every state.

Each session is written to the engine's standard input from a file, whole, as the sessions of
tests/sessions are: what a poll of a running search reads is then fixed by the input and the node
count, not by timing, so every build prints the same bytes. An engine that takes CR LF as a line
end (Windows; found by a probe) is compared with the reference reading the session with those
carriage returns taken out, as tests/cross_sessions.py does.

Session K of seed S is the same on every machine (its own random generator is seeded with "S:K").
For a difference the tester writes the session and a minimal reproducer (lines removed while the
difference persists) with both transcripts into the output folder, and exits with status 1.

usage: differential.py [--seed S] [--sessions N] [--first K] [--jobs J] [--out DIR]
                       [--no-shrink] [REFERENCE ENGINE...]
       differential.py --show S:K           (prints session K of seed S)
Without engines it takes the reference build/engine64 and every other build it finds: build/engine32,
build-cross/*/run-engine (tools/cross.sh) and the Node CLI of build-web/package (tools/web/build.sh).
An ENGINE is a program path or a command line ("node build-web/package/bin/zelvan.js --exact").
"""
import argparse
import concurrent.futures
import difflib
import glob
import os
import random
import shlex
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from run_sessions import transcript  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# ---------------------------------------------------------------------------------------------
# The grammar.

START = "startpos"
# Positions with move lines that are legal from them (a prefix of a line is legal too).
POSITIONS = [
    (START, ["e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8",
             "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6 g5h4 b7b6",
             "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6",
             "e2e4 d7d5 e4e5 f7f5 e5f6 e7f6 d1h5 g7g6 h5d5 d8e7 f1e2",
             "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7",
             "f2f3 e7e5 g2g4 d8h4",
             "a2a4 h7h5 a4a5 b7b5 a5b6 h5h4 g2g4 h4g3 b6c7 g3h2 c7d8q e8d8 h2g1n"]),
    ("fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     ["e1g1 e8c8 d5e6 d7e6", "a2a4 b4a3 e1c1 e8g8", "e5f7 e7f7 f3f6 g7f6", "d2c1 h3g2 f3g2"]),
    ("fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", ["e2e4 f4e3 g2g3 h4g3", "g2g4 f4g3 b4f4 h5f5"]),
    ("fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", ["c4c5 b2a1q d1a1", "f1f2 e8g8"]),
    ("fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", ["d7c8q d8c8 e1g1", "d7c8n f2d1"]),
    ("fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", ["c3d5 f6d5 c4d5 c6d4"]),
    ("fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", ["e5f6 g8f6 d2d4"]),
    ("fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", ["c7c5 g1f3 b8c6"]),
    ("fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", ["a1a8"]),
    ("fen r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", ["a8a1"]),
    ("fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", []),
    ("fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", []),
    ("fen 8/5k2/8/3p4/3P4/4K3/8/8 w - - 0 1", ["e3d3 f7e6 d3e3"]),
    ("fen 8/1P4k1/8/8/8/8/6p1/K7 b - - 0 1", ["g2g1q b7b8q", "g2g1n b7b8r"]),
    ("fen 4k3/8/P7/8/8/7p/8/4K3 w - - 0 1", ["a6a7 h3h2 a7a8q h2h1q"]),
    ("fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1", ["e7e8q", "e7e8n", "e7e8b", "e7e8r"]),
    ("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ["e1g1 e8c8", "e1c1 e8g8", "a1a8 e8e7"]),
    ("fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", ["e1g1 e8d7"]),
    ("fen 8/8/8/8/8/8/8/K7 w - - 0 1", []),
    ("fen 8/8/8/3k4/8/8/8/8 b - - 0 1", []),
    ("fen 7K/8/6qk/8/8/8/8/8 w - - 0 1", []),
    ("fen 2k5/8/8/8/8/8/8/R3K2R b KQ - 0 40", ["c8b7 e1g1"]),
]
# Positions whose searches are heavy (many pieces that capture): searched shallow only.
HEAVY_POSITIONS = [
    "fen QQQQkQQQ/QQQQQQQQ/8/8/8/8/qqqqqqqq/qqqqKqqq w - - 0 1",
    "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra words",
    "fen nnnnknnn/8/8/8/8/8/8/NNNNKNNN b - - 0 1",
]
# A cycle of moves that repeats the start position: long histories and repetitions.
REPEAT_CYCLE = ["g1f3", "g8f6", "f3g1", "f6g8"]
FILES, RANKS = "abcdefgh", "12345678"


def random_square(rng):
    return rng.choice(FILES) + rng.choice(RANKS)


def bad_move(rng):
    return rng.choice([
        lambda: random_square(rng) + random_square(rng),  # mostly not possible
        lambda: random_square(rng) + random_square(rng) + rng.choice("qrbnQxk"),
        lambda: rng.choice(["e2", "e2e", "", "0000", "e2e4e4", "i2i4", "e9e4", "E2E4", "e1g1", "e7e8q", "a1a1"]),
    ])()


def move_list(rng, position, lines):
    """A legal line's prefix, sometimes with bad moves mixed in, or a long repetition history."""
    kind = rng.random()
    if position == START and kind < 0.15:
        return " ".join(REPEAT_CYCLE * rng.choice([1, 2, 3, 40, 130, 260]))
    moves = []
    if lines:
        line = rng.choice(lines).split()
        moves = line[:rng.randint(0, len(line))]
    if kind < 0.35:
        for _ in range(rng.randint(1, 3)):
            moves.insert(rng.randint(0, len(moves)), bad_move(rng))
    return " ".join(moves)


def mangled_fen(rng):
    """A FEN with a fault: fields missing or wrong, bad characters, ranks too long or too many."""
    fen = rng.choice([p for p, _ in POSITIONS if p != START])[4:]
    fields = fen.split(" ")
    fault = rng.randrange(8)
    if fault == 0:
        fields = fields[:rng.randint(0, len(fields) - 1)]
    elif fault == 1:
        fields[1] = rng.choice(["x", "W", "", "bw"])
    elif fault == 2:
        fields[2] = rng.choice(["KQkqKQ", "x", "Kk-", "qkQK"])
    elif fault == 3:
        fields[3] = rng.choice(["e9", "z3", "e4", "a6", "h3", "e", "-e3"])
    elif fault == 4:
        placement = list(fields[0])
        for _ in range(rng.randint(1, 3)):
            placement[rng.randrange(len(placement))] = rng.choice("xZ9/0.kKpP")
        fields[0] = "".join(placement)
    elif fault == 5:
        fields[0] = fields[0] + "/" + rng.choice(["8", "pppppppp", "K7"])
    elif fault == 6:
        fields[0] = fields[0].replace("8", "9", 1).replace("1", "44", 1)
    else:
        fields[4:] = [rng.choice(["-5", "abc", "999999999999", ""]), rng.choice(["0", "x"])]
    return " ".join(fields).rstrip() if rng.random() < 0.8 else " ".join(fields)


def position_line(rng, state):
    kind = rng.random()
    if kind < 0.70:
        position, lines = rng.choice(POSITIONS)
        moves = move_list(rng, position, lines)
        state["heavy"] = False
        if rng.random() < 0.15:
            return "position " + position
        return "position %s moves %s" % (position, moves) if moves or rng.random() < 0.3 else "position " + position
    if kind < 0.85:
        state["heavy"] = True  # a mangled FEN may hold a board of any make-up
        return "position fen " + mangled_fen(rng)
    if kind < 0.90:
        state["heavy"] = True
        return "position " + rng.choice(HEAVY_POSITIONS)
    return rng.choice(["position", "position ", "position xyz", "position fen", "position startpos moves",
                       "position startpos moves ", "position  startpos", "position startpos  moves  e2e4   e7e5",
                       "position moves e2e4", "position fen 8/8/8/8/8/8/8/8 w - - 0 1"])


def setoption_line(rng):
    common = [1, 1, 2, 3, 4, 8, 16, 5, 7]
    rare = [1024, 1025, 65535, 2000, 768, 512, 256]
    odd = [0, 65536, 65537, 65538, -1, -65535, 4294967297, "abc", "8x", "", " 4", "+4", "0004"]
    r = rng.random()
    if r < 0.70:
        value = rng.choice(common)
    elif r < 0.76:
        value = rng.choice(rare)
    else:
        value = rng.choice(odd)
    form = rng.random()
    if form < 0.75:
        return "setoption name Hash value %s" % value
    return rng.choice(["setoption name Hash value", "setoption name Hash", "setoption name hash value 4",
                       "setoption  name  Hash value 2", "setoption name Hash value 4 more", "setoption",
                       "setoption name Clear Hash", "setoption value 4 name Hash", "setoption Hash value 3",
                       "setoption name Hash value\t4"])


def go_line(rng, state):
    """A go whose result does not depend on time: depth limits, depth-0 forms, budgets of 0."""
    heavy = state["heavy"]
    depth = rng.randint(1, 2) if heavy else rng.choice([1, 1, 2, 2, 3, 3, 4, 5])
    kind = rng.random()
    if kind < 0.45:
        return "go depth %d" % depth
    if kind < 0.55:
        # A clock or movetime whose deadline is hours away: only the depth ends the search.
        return rng.choice(["go depth %d wtime 7200000 btime 7200000" % depth,
                           "go wtime 7200000 btime 7200000 winc 1000 binc 1000 depth %d" % depth,
                           "go depth %d movetime 7200000" % depth,
                           "go movestogo 5 depth %d btime 3600000 wtime 3600000" % depth,
                           "go depth %d ponder" % depth, "go searchmoves e2e4 depth %d" % depth,
                           "go depth %d nodes 1" % depth, "go infinite depth %d" % depth,
                           "go depth %d infinite" % depth, "go  depth  %d" % depth])
    if kind < 0.75:
        # Limits that give depth 0: the answer is at once the previous best move.
        return rng.choice(["go", "go ", "go nodes 1000", "go mate 3", "go ponder", "go winc 5000 binc 5000",
                           "go wtime -1000 btime -1000 winc 100 binc 100", "go depth 0 movetime 100",
                           "go depth 256", "go depth 0", "go searchmoves e2e4", "gox", "godepth 3",
                           "go depth", "go depth x", "go\tdepth 3", "go depth 512 wtime 100"])
    if not heavy and kind < 0.85:
        # A budget of 0 or less stops the deepening after depth 4 (no cut-off, no deadline).
        return rng.choice(["go wtime 0 btime 0", "go movetime 0", "go movestogo 30", "go wtime -50 btime -50",
                           "go btime 0 wtime 0 movestogo 1", "go wtime 0 btime 0 winc 0 binc 0"])
    return "go depth %d" % depth


def filler_line(rng):
    return rng.choice(["", " ", "   ", "\t", "isready ", " isready", "uci ", "hello", "xyzzy 42", "debug on",
                       "debug off", "debug", "ponderhit", "stop", "UCI", "Isready", "quit ", "position\t",
                       "setoption name Hash value 2 ", "ucinewgame ", "stop stop", "\x01\x02", "\xe9t\xe9"])


def infinite_block(rng, state):
    """go infinite and the lines that arrive during the search, then how it ends."""
    lines = [rng.choice(["go infinite", "go infinite", "go  infinite", "go ponder infinite",
                         "go infinite movestogo 3", "go infinite searchmoves e2e4 d2d4"])]
    # A poll reads one line every 50001 horizon nodes: keep the lines few, the searches short.
    for _ in range(rng.choice([0, 1, 1, 2, 2, 3, 4, 6])):
        pick = rng.random()
        if pick < 0.2:
            lines.append("isready")
        elif pick < 0.35:
            lines.append(position_line(rng, state))
        elif pick < 0.5:
            lines.append(go_line(rng, state))
        elif pick < 0.58:
            lines.append(setoption_line(rng))
        elif pick < 0.66:
            lines.append(rng.choice(["ucinewgame", "uci"]))
        else:
            lines.append(filler_line(rng))
    end = rng.random()
    if end < 0.6:
        lines.append("stop")
    elif end < 0.67:
        lines.append("quit")
    else:
        if end < 0.75:
            lines.append(rng.choice(["stop ", " stop", "Stop"]))  # kept, not a stop
        state["open_search"] = True  # the search reads on: the session's next lines, then its end
    return lines


def make_session(seed, index):
    rng = random.Random("%s:%d" % (seed, index))
    state = {"heavy": False}  # heavy: the position may be one whose searches are slow
    lines = []
    start = rng.random()
    if start < 0.85:
        lines.append("uci")
    elif start < 0.90:
        lines.append(setoption_line(rng))  # before uci: fatal for a Hash value
    elif start < 0.95:
        lines += ["position startpos", "go depth 2"]  # a go before uci sets up what uci would
    if rng.random() < 0.85:
        lines.append(position_line(rng, state))
    count = rng.randint(3, 22)
    while count > 0:
        count -= 1
        if state.pop("open_search", False):
            # Each line costs the open search a poll (50001 horizon nodes): end the session soon.
            count = min(count, rng.randint(0, 3))
        pick = rng.random()
        if pick < 0.22:
            lines.append(position_line(rng, state))
        elif pick < 0.45:
            lines.append(go_line(rng, state))
        elif pick < 0.55:
            lines += infinite_block(rng, state)
        elif pick < 0.62:
            lines.append("isready")
        elif pick < 0.68:
            lines.append("ucinewgame")
        elif pick < 0.73:
            lines.append(setoption_line(rng))
        elif pick < 0.76:
            lines.append("uci")
        elif pick < 0.77:
            lines.append("quit")
        else:
            lines.append(filler_line(rng))
    # Sometimes a position and a search right before the end, the end of input meeting a search.
    if rng.random() < 0.3:
        lines.append(rng.choice(["go infinite", "go depth 3", "position startpos", "isready"]))
    text = []
    for line in lines:
        end = "\n"
        if rng.random() < 0.06:
            end = "\r\n"  # the line end of a Windows GUI
        text.append(line + end)
    session = "".join(text)
    r = rng.random()
    if r < 0.06:
        session = session[:-1]  # the last line without its line feed
    elif r < 0.08:
        session += "x" * rng.choice([65533, 65534, 70000]) + "\nisready\n"  # a line too long ends the input
    return session.encode("latin-1")


# ---------------------------------------------------------------------------------------------
# Running and comparing.

class Engine:
    def __init__(self, command):
        self.command = command
        self.argv = shlex.split(command)
        # The engine runs in a working directory of its own: paths of files given relative to here.
        self.argv = [os.path.abspath(a) if os.path.exists(a) else a for a in self.argv]
        self.crlf = False

    def probe_crlf(self):
        """Whether the engine takes CR LF as a line end: then isready CR LF is answered."""
        result = subprocess.run(self.argv, input=b"isready\r\n", capture_output=True, timeout=120)
        self.crlf = b"readyok\n" in result.stdout
        return self.crlf


def through_pipe(index):
    """How session K reaches the engine: three in four through a pipe (as from a GUI, filled
    before the engine starts), the others as a file."""
    return index % 4 != 3


def run(engine_argv, session, pipe, timeout):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "session.uci")
        with open(path, "wb") as f:
            f.write(session)
        try:
            return transcript(engine_argv, path, timeout=timeout, pipe=pipe)
        except subprocess.TimeoutExpired:
            return b"#### no end within %d s\n" % timeout


def for_reference(session, crlf):
    return session.replace(b"\r\n", b"\n") if crlf else session


def differs(reference, engine, session, pipe, timeout):
    want = run(reference.argv, for_reference(session, engine.crlf), pipe, timeout)
    got = run(engine.argv, session, pipe, timeout)
    return want != got, want, got


def shrink(reference, engine, session, pipe, timeout, budget):
    """Removes lines, in chunks and then one by one, while the difference persists."""
    lines = session.splitlines(True)
    chunk = max(1, len(lines) // 2)
    tries = 0
    while chunk >= 1 and tries < budget:
        i, removed = 0, False
        while i < len(lines) and tries < budget:
            candidate = lines[:i] + lines[i + chunk:]
            tries += 1
            if candidate and differs(reference, engine, b"".join(candidate), pipe, timeout)[0]:
                lines, removed = candidate, True
            else:
                i += chunk
        if not removed:
            if chunk == 1:
                break
            chunk //= 2
    return b"".join(lines)


def unified(want, got, name):
    return "".join(difflib.unified_diff(want.decode("latin-1").splitlines(True), got.decode("latin-1").splitlines(True),
                                        "reference", name, n=3))


def write_file(out, name, data):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def default_engines():
    found = [p for p in [os.path.join(ROOT, "build", "engine32")] if os.path.exists(p)]
    found += sorted(glob.glob(os.path.join(ROOT, "build-cross", "*", "run-engine")))
    cli = os.path.join(ROOT, "build-web", "package", "bin", "zelvan.js")
    if os.path.exists(cli):
        found.append("node %s --exact" % shlex.quote(cli))
    return found


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("engines", nargs="*")
    parser.add_argument("--seed", default="1")
    parser.add_argument("--sessions", type=int, default=200)
    parser.add_argument("--first", type=int, default=0, help="the index of the first session")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "differential"))
    parser.add_argument("--timeout", type=int, default=180)
    parser.add_argument("--no-shrink", action="store_true")
    parser.add_argument("--shrink-tries", type=int, default=400)
    parser.add_argument("--shrink-most", type=int, default=3, help="differences shrunk per engine")
    parser.add_argument("--show", metavar="SEED:INDEX")
    args = parser.parse_args()
    if args.show:
        seed, index = args.show.rsplit(":", 1)
        sys.stdout.buffer.write(make_session(seed, int(index)))
        return 0
    commands = args.engines or [os.path.join(ROOT, "build", "engine64")] + default_engines()
    if len(commands) < 2:
        print("differential.py: a reference and at least one engine are needed", file=sys.stderr)
        return 2
    reference, engines = Engine(commands[0]), [Engine(s) for s in commands[1:]]
    for engine in engines:
        engine.probe_crlf()
        print("engine: %s%s" % (engine.command, " (CR LF ends lines)" if engine.crlf else ""))
    indices = range(args.first, args.first + args.sessions)
    started = time.monotonic()

    def check(index):
        session = make_session(args.seed, index)
        # The reference's transcript once for each form of the input it reads.
        wants = {}
        found = []
        for engine in engines:
            key = engine.crlf
            if key not in wants:
                wants[key] = run(reference.argv, for_reference(session, key), through_pipe(index), args.timeout)
                if b"\n#### stderr not empty" in wants[key] or b"#### no end within" in wants[key]:
                    # The reference itself failed (a sanitizer's report, a hang): no comparison tells that.
                    found.append((reference, b"", wants[key]))
            got = run(engine.argv, session, through_pipe(index), args.timeout)
            if got != wants[key]:
                found.append((engine, wants[key], got))
        return index, session, found

    failures = {e.command: 0 for e in [reference] + engines}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(check, indices))
    for index, session, found in results:
        for engine, want, got in found:
            failures[engine.command] += 1
            name = "seed%s-%d-%s" % (args.seed, index, "reference" if engine is reference else engines.index(engine))
            write_file(args.out, name + ".uci", session)
            write_file(args.out, name + ".diff", unified(want, got, engine.command).encode("utf-8"))
            print("DIFFERS: session %s:%d on %s: %s" %
                  (args.seed, index, engine.command, os.path.join(args.out, name + ".uci")))
            text = unified(want, got, engine.command)
            pipe = through_pipe(index)
            if engine is not reference and not args.no_shrink and failures[engine.command] <= args.shrink_most:
                if not differs(reference, engine, session, pipe, args.timeout)[0]:
                    # Not fixed by the input: the difference is in the engine's or the host's timing.
                    print("the difference did not come again in a second run of the session")
                else:
                    minimal = shrink(reference, engine, session, pipe, args.timeout, args.shrink_tries)
                    _, min_want, min_got = differs(reference, engine, minimal, pipe, args.timeout)
                    text = unified(min_want, min_got, engine.command)
                    write_file(args.out, name + ".min.uci", minimal)
                    write_file(args.out, name + ".min.diff", text.encode("utf-8"))
                    print("reproducer (%s): %s" % ("through a pipe" if pipe else "as a file",
                                                   os.path.join(args.out, name + ".min.uci")))
            sys.stdout.write("".join(text.splitlines(True)[:40]))
    seconds = time.monotonic() - started
    if failures[reference.command]:
        print("%d sessions failed on the reference %s" % (failures[reference.command], reference.command))
    for engine in engines:
        print("%d of %d sessions (seed %s, from %d) the same on %s" %
              (args.sessions - failures[engine.command], args.sessions, args.seed, args.first, engine.command))
    print("%.0f s" % seconds)
    return 1 if any(failures.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
