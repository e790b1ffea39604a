#!/usr/bin/env python3
"""Talks to the engine through pipes with pauses, the way a user interface does, to check what
happens to input that arrives while a search runs: "stop" ends the search with one bestmove,
"quit" ends the process with status 1 and no bestmove, "isready" is answered at once, every
other line is kept and run after bestmove (so pipelined commands are all answered), a search
without a clock runs until it is stopped (an infinite one also until its input ends), and a clock
or movetime search ends within its time; a line that arrives in pieces is taken only when it
is whole and keeps no search waiting.

usage: live_session.py [--crlf] ENGINE
--crlf: the engine takes a carriage return before a line feed as part of the line end (Windows).
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

from uci_engine import waiting_seconds

BESTMOVE = re.compile(r"^bestmove [a-h][1-8][a-h][1-8][nbrq]?$")
ITERATION = re.compile(r"^info  nps -?[0-9]+ depth ([0-9]+) ")
START_MOVES = {"b1a3", "b1c3", "g1f3", "g1h3"} | {f + "2" + f + r for f in "abcdefgh" for r in "34"}


class Failure(Exception):
    pass


class Engine:
    def __init__(self, path, work):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     cwd=work)
        self.lines = []  # (arrival time, text) of every output line
        self.waits = []  # what the engine and the reader had waited for a processor when each line arrived
        self.reader = None  # the reading thread's id
        self.output_ended = False  # the reader has met the end of the engine's output
        self.stderr = b""
        self.changed = threading.Condition()
        self.readers = [threading.Thread(target=self._read_stdout, daemon=True),
                        threading.Thread(target=self._read_stderr, daemon=True)]
        for reader in self.readers:
            reader.start()

    def _read_stdout(self):
        self.reader = threading.get_native_id()
        for raw in self.proc.stdout:
            arrived = time.monotonic()
            waited = self._waited()
            with self.changed:
                self.lines.append((arrived, raw.decode("latin-1").rstrip("\n")))
                self.waits.append(waited)
                self.changed.notify_all()
        with self.changed:
            self.output_ended = True
            self.changed.notify_all()

    def _read_stderr(self):
        self.stderr = self.proc.stderr.read()

    def send(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()
        return time.monotonic()

    def wait_for(self, predicate, timeout, what):
        """Waits for an output line that satisfies predicate; returns its index."""
        deadline = time.monotonic() + timeout
        checked = 0
        with self.changed:
            while True:
                for i in range(checked, len(self.lines)):
                    if predicate(self.lines[i][1]):
                        return i
                checked = len(self.lines)
                left = deadline - time.monotonic()
                # An engine that has exited may still have lines in the pipe: wait for its end.
                if left <= 0 or (self.output_ended and checked == len(self.lines)):
                    raise Failure("no %s within %.1f s" % (what, timeout))
                self.changed.wait(min(left, 0.1))

    def wait_for_iteration(self, depth, timeout=10):
        def reached(line):
            m = ITERATION.match(line)
            return m is not None and int(m.group(1)) >= depth
        return self.wait_for(reached, timeout, "iteration of depth %d" % depth)

    def wait_for_nth(self, predicate, count, what, timeout=10):
        """Waits for the count-th output line that satisfies predicate; returns its index."""
        seen = []
        def nth(line):
            if predicate(line):
                seen.append(line)
            return len(seen) >= count
        return self.wait_for(nth, timeout, what)

    def wait_for_bestmove(self, count=1, timeout=10):
        return self.wait_for_nth(lambda line: line.startswith("bestmove"), count, "bestmove number %d" % count,
                                 timeout)

    def text(self, i):
        with self.changed:
            return self.lines[i][1]

    def arrival(self, i):
        with self.changed:
            return self.lines[i][0]

    def _waited(self):
        # The engine's main thread answers; the reader may be kept from the line too.
        return waiting_seconds(self.proc.pid) + (waiting_seconds(os.getpid(), self.reader) if self.reader else 0.0)

    def mark(self):
        """Now, and how long the engine and this driver have waited for a processor so far: the
        start of a time that took() measures."""
        return time.monotonic(), self._waited()

    def took(self, i, mark):
        """Seconds from mark to the arrival of line i, less the time the engine waited for a
        processor meanwhile: a loaded machine lengthens the first, not this. An engine that does
        not answer keeps running (or sleeping), which counts."""
        with self.changed:
            arrived, waited = self.lines[i][0], self.waits[i]
        return arrived - mark[0] - max(0.0, waited - mark[1])

    def all_lines(self):
        with self.changed:
            return [line for _, line in self.lines]

    def finish(self, timeout=5):
        """Closes the input and returns the exit status."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=5):
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("still running %.1f s after its input ended" % timeout)
        for reader in self.readers:
            reader.join(timeout)
        if self.stderr:
            raise Failure("wrote to standard error: %r" % self.stderr[:200])
        return status

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def expect(condition, message):
    if not condition:
        raise Failure(message)


def bestmoves(engine):
    return [line for line in engine.all_lines() if line.startswith("bestmove")]


def expect_start_move(line):
    expect(BESTMOVE.match(line), "malformed %r" % line)
    expect(line.split()[1] in START_MOVES, "%r is not a move of the start position" % line)


def processor_seconds(pid):
    """User and system time of the process and of its children (an emulator's wrapper script
    starts the engine as one)."""
    stats = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            stats[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
    total, family = 0, {pid}
    grown = True
    while grown:
        grown = False
        for p, (parent, _) in stats.items():
            if parent in family and p not in family:
                family.add(p)
                grown = True
    for p in family:
        total += stats.get(p, (0, 0))[1]
    return total / os.sysconf("SC_CLK_TCK")


def stop_ends_an_infinite_search(engine):
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    time.sleep(0.3)
    expect(not bestmoves(engine), "bestmove before stop")
    sent = engine.send("stop\n")
    i = engine.wait_for_bestmove()
    expect(engine.arrival(i) >= sent, "bestmove before stop")
    expect_start_move(engine.text(i))
    time.sleep(0.2)
    expect(len(bestmoves(engine)) == 1, "more than one bestmove: %r" % bestmoves(engine))
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def quit_during_a_search(engine):
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    time.sleep(0.2)
    engine.send("quit\n")
    status = engine.wait_exit()
    expect(status == 1, "exit status %d after quit, expected 1" % status)
    expect(not bestmoves(engine), "bestmove after quit: %r" % bestmoves(engine))


def lines_during_a_search_are_kept(engine):
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    # isready is answered while the search goes on; the rest waits for bestmove, in order.
    asked = engine.send("isready\n")
    ready = engine.wait_for(lambda line: line == "readyok", 5, "readyok")
    expect(engine.arrival(ready) >= asked, "readyok before isready")
    # Where a carriage return belongs to the line end (Windows), "stop\r" is a stop.
    almost_stops = ["stop "] if CRLF_LINE_END else ["stop ", "stop\r"]
    for line in ["position fen 7k/8/8/8/8/8/8/K7 w - - 0 1", "go depth 1", "uci"] + almost_stops:
        engine.send(line + "\n")
        time.sleep(0.15)
    expect(not bestmoves(engine), "the search ended before stop")
    expect(engine.all_lines().count("uciok") == 1, "uci read during the search was answered during it")
    sent = engine.send("stop\n")
    first = engine.wait_for_bestmove()
    expect(engine.arrival(first) >= sent, "bestmove before stop")
    expect_start_move(engine.text(first))
    # The kept go searches the kept position: only the king on a1 can move.
    second = engine.wait_for_bestmove(2)
    expect(engine.text(second) in {"bestmove a1a2", "bestmove a1b1", "bestmove a1b2"},
           "%r is not a move of the kept position" % engine.text(second))
    engine.wait_for_nth(lambda line: line == "uciok", 2, "uciok of the kept uci")
    engine.send("isready\n")
    last_ready = engine.wait_for_nth(lambda line: line == "readyok", 2, "the second readyok")
    lines = engine.all_lines()
    expect(lines[second + 1:last_ready + 1] == ["id name Zelvan_m5_2_Beta_07_03_2009 ZQ", "id author Tolvard Mikosh",
                                              "option name Hash type spin default 1 min 1 max 1024", "uciok",
                                              ] + ["WARNING ! Unknown command"] * len(almost_stops) + ["readyok"],
           "kept lines after bestmove: %r" % lines[second + 1:])
    expect(len(bestmoves(engine)) == 2, "%d bestmove lines, expected 2" % len(bestmoves(engine)))
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


BLACK_AFTER_E4 = {"b8a6", "b8c6", "g8f6", "g8h6"} | {f + "7" + f + r for f in "abcdefgh" for r in "65"}


def pipelined_commands_are_all_answered(engine):
    # A client that writes its next commands before it has read bestmove, all in one write: each
    # go gets its own bestmove, for the position its own position line set.
    engine.send("uci\nposition startpos\ngo depth 10\ngo depth 10\n"
                "position startpos\ngo depth 9\nposition startpos moves e2e4\ngo depth 9\n")
    i = engine.wait_for_bestmove(4, timeout=120)
    moves = [line.split()[1] for line in bestmoves(engine)]
    expect(len(moves) == 4, "bestmoves %r" % moves)
    for move, legal in zip(moves, [START_MOVES, START_MOVES, START_MOVES, BLACK_AFTER_E4]):
        expect(move in legal, "bestmove %s is not legal in its position (%r)" % (move, moves))
    expect(engine.text(i) == "bestmove " + moves[3], "output after the last bestmove")
    # isready with a search behind it, in one write: answered at once, and the search goes on.
    sent = engine.send("position startpos\ngo infinite\nisready\nposition startpos moves e2e4\ngo depth 3\n")
    ready = engine.wait_for_nth(lambda line: line == "readyok", 1, "readyok during go infinite")
    expect(len(bestmoves(engine)) == 4, "the infinite search ended before stop")
    expect(engine.arrival(ready) >= sent, "readyok before isready")
    engine.send("stop\n")
    engine.wait_for_bestmove(6, timeout=30)
    moves = [line.split()[1] for line in bestmoves(engine)]
    expect(moves[4] in START_MOVES and moves[5] in BLACK_AFTER_E4, "bestmoves %r" % moves[4:])
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def depth_search_without_clock_runs_until_stopped(engine):
    engine.send("uci\nposition startpos\ngo depth 30\n")
    engine.wait_for_iteration(5)
    start = processor_seconds(engine.proc.pid)
    deadline = time.monotonic() + 10
    # Let it use at least 1.5 s of processor time: no clock limit may end it.
    while processor_seconds(engine.proc.pid) - start < 1.5 and time.monotonic() < deadline:
        time.sleep(0.1)
    expect(not bestmoves(engine), "a search without a clock ended by itself: %r" % bestmoves(engine))
    sent = engine.send("stop\n")
    i = engine.wait_for_bestmove()
    expect(engine.arrival(i) >= sent, "bestmove before stop")
    expect_start_move(engine.text(i))
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def movetime_search_ends_by_itself(engine):
    # T = 0.1 s: the deepening ends after the first iteration of depth 4 or more that takes longer.
    engine.send("uci\nposition startpos\ngo movetime 300\n")
    i = engine.wait_for_bestmove(timeout=20)
    expect_start_move(engine.text(i))
    depths = [int(m.group(1)) for m in map(ITERATION.match, engine.all_lines()) if m]
    expect(depths and depths[-1] >= 4, "last iteration %r, expected depth 4 or more" % depths[-1:])
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def short_clock_stops_after_depth_four(engine):
    # T = (0 + 1.0 / 80) / 3 seconds: far less than any iteration, so depth 4 is the last (the
    # deadline, half of the second, is far off even in the sanitizer build).
    engine.send("uci\nposition startpos\ngo wtime 1000 btime 1000\n")
    i = engine.wait_for_bestmove(timeout=20)
    expect_start_move(engine.text(i))
    depths = [int(m.group(1)) for m in map(ITERATION.match, engine.all_lines()) if m]
    expect(depths == [1, 2, 3, 4], "iterations %r, expected 1 to 4" % depths)
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def infinite_search_ends_with_its_input(engine):
    # The GUI is gone: nothing could stop the search any more.
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    closed = engine.mark()
    engine.proc.stdin.close()
    i = engine.wait_for_bestmove(timeout=5)
    expect(engine.took(i, closed) < 1.0, "bestmove %.2f s after the input ended" % engine.took(i, closed))
    expect_start_move(engine.text(i))
    expect(engine.wait_exit() == 0, "exit status is not 0 at the end of input")


def too_long_line_ends_an_infinite_search(engine):
    # A line too long for the buffer fails the input: no later stop could be read.
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    # The engine takes the line's first 65534 bytes at once, fails the input, ends the search and
    # exits at the end of input: it may be gone before the rest is written.
    try:
        engine.send("x" * 70000 + "\nstop\n")
    except BrokenPipeError:
        pass
    i = engine.wait_for_bestmove(timeout=30)
    expect_start_move(engine.text(i))
    expect(engine.wait_exit() == 0, "exit status is not 0 after the input failed")


def depth_search_outlives_its_input(engine):
    # A script piped in: the input ends at once, and the search still goes to its depth.
    engine.send("uci\nposition startpos\ngo depth 8\n")
    engine.proc.stdin.close()
    i = engine.wait_for_bestmove(timeout=60)
    expect_start_move(engine.text(i))
    depths = [int(m.group(1)) for m in map(ITERATION.match, engine.all_lines()) if m]
    expect(depths == list(range(1, 9)), "iterations %r, expected 1 to 8" % depths)
    expect(engine.wait_exit() == 0, "exit status is not 0 at the end of input")


def deadlines_end_searches_in_time(engine):
    # A depth with a movetime ends at the movetime; a clock search never uses the time it has,
    # whatever the increment. The engine aims 5 ms before a movetime; the times are measured less
    # the time the engine and this reader waited for a processor (a machine busy with other tests),
    # and the slack covers the rest of a slow build's lateness (the sanitizer build). Without the deadline the first search takes seconds. The clock searches keep
    # 100 ms of their time as a margin, which covers the same. tools/clock_check.py measures the
    # real figures on a quiet machine.
    slack = 0.1
    kiwipete = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n"
    engine.send("uci\nisready\n")
    engine.wait_for(lambda line: line == "readyok", 5, "readyok")
    for count, (position, go, limit) in enumerate([
            ("position startpos\n", "go depth 14 movetime 100", 0.1 + slack),
            (kiwipete, "go depth 30 movetime 200", 0.2 + slack),
            (kiwipete, "go wtime 1000 btime 1000 winc 1000 binc 1000", 1.0),
            (kiwipete.replace(" w KQkq", " b KQkq"), "go wtime 300 btime 300 winc 3000 binc 3000", 0.3)], 1):
        engine.send(position)
        sent = engine.mark()
        engine.send(go + "\n")
        i = engine.wait_for_bestmove(count, timeout=20)
        took = engine.took(i, sent)
        expect(took < limit, "%s took %.3f s" % (go, took))
        expect(BESTMOVE.match(engine.text(i)), "malformed %r" % engine.text(i))
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


# Ways a client may write a line in pieces: in two writes, and one byte at a time.
def pieces_of(line):
    return [[line[:3], line[3:]], list(line)]


def split_line_during_a_movetime_search(engine):
    # A piece of a line is no line: the search goes on and keeps its time, and the line is taken
    # once its line feed is there, by the search's poll or, when the search has ended meanwhile,
    # by the command loop from the bytes the poll took.
    slack, answer = 0.1, 0.5
    # The clock starts when the engine reads go: wait until it has started (under an emulator
    # that takes a while).
    engine.send("uci\nposition startpos\nisready\n")
    engine.wait_for(lambda line: line == "readyok", 20, "readyok")
    count = 1
    for pieces in pieces_of("isready\n"):
        count += 1
        sent = engine.mark()
        engine.send("go movetime 1000\n")
        time.sleep(0.1)
        for piece in pieces:
            last = engine.mark()  # before the write: the answer may come before send returns
            engine.send(piece)
            time.sleep(0.3 / len(pieces))
        ready = engine.wait_for_nth(lambda line: line == "readyok", count, "readyok of a split isready")
        expect(engine.arrival(ready) >= last[0], "readyok before the line was whole")
        expect(engine.took(ready, last) < answer, "readyok %.2f s after the line was whole"
               % engine.took(ready, last))
        i = engine.wait_for_bestmove(count - 1, timeout=5)
        expect(engine.took(i, sent) < 1.0 + slack, "bestmove %.2f s after go movetime 1000"
               % engine.took(i, sent))
        expect_start_move(engine.text(i))
        # Only the first piece during the search; the rest comes after bestmove.
        count += 1
        sent = engine.mark()
        engine.send("go movetime 1000\n")
        time.sleep(0.1)
        for piece in pieces[:-1]:
            engine.send(piece)
            time.sleep(0.3 / len(pieces))
        i = engine.wait_for_bestmove(count - 1, timeout=5)
        expect(engine.took(i, sent) < 1.0 + slack, "bestmove %.2f s after go movetime 1000 with a piece of a line"
               % engine.took(i, sent))
        time.sleep(0.2)
        expect(engine.all_lines().count("readyok") == count - 1, "readyok before the line was whole")
        last = time.monotonic()
        engine.send(pieces[-1])
        ready = engine.wait_for_nth(lambda line: line == "readyok", count, "readyok of the line completed later")
        expect(engine.arrival(ready) >= last, "readyok before the line was whole")
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def split_stop_ends_an_infinite_search_when_whole(engine):
    engine.send("uci\nposition startpos\n")
    for count, pieces in enumerate(pieces_of("stop\n"), 1):
        engine.send("go infinite\n")
        engine.wait_for_nth(lambda line: ITERATION.match(line) is not None and int(ITERATION.match(line).group(1)) >= 5,
                            count, "iteration of depth 5")
        # The processor time the search gets on this machine now, as the measure of the next: a
        # loaded machine gives it less of both, a poll that waited for the rest of the line none.
        used = processor_seconds(engine.proc.pid)
        time.sleep(0.6)
        used = processor_seconds(engine.proc.pid) - used
        share = used
        used = processor_seconds(engine.proc.pid)
        for piece in pieces:
            expect(len(bestmoves(engine)) == count - 1, "bestmove before stop was whole")
            last = engine.mark()  # before the write: the answer may come before send returns
            engine.send(piece)
            time.sleep(0.6 / len(pieces))
        # The search went on while the line was in pieces (a poll that waited for the rest of the
        # line would have used no processor time).
        used = processor_seconds(engine.proc.pid) - used
        expect(used >= 0.03 and used > share / 4,
               "the search used %.2f s of processor time in the 0.6 s of a split stop (%.2f s in 0.6 s before it)"
               % (used, share))
        i = engine.wait_for_bestmove(count, timeout=5)
        expect(engine.arrival(i) >= last[0], "bestmove before stop was whole")
        expect(engine.took(i, last) < 0.5, "bestmove %.2f s after stop was whole" % engine.took(i, last))
        expect_start_move(engine.text(i))
    expect(engine.finish() == 0, "exit status is not 0 at the end of input")


def last_line_without_line_feed_during_a_search(engine):
    # The input ends in a piece of a line: it is the last line, and the infinite search ends.
    engine.send("uci\nposition startpos\ngo infinite\n")
    engine.wait_for_iteration(5)
    engine.send("isready")
    time.sleep(0.3)
    expect(not bestmoves(engine) and "readyok" not in engine.all_lines(), "a piece of a line was answered")
    closed = engine.mark()
    engine.proc.stdin.close()
    i = engine.wait_for_bestmove(timeout=5)
    expect(engine.took(i, closed) < 1.0, "bestmove %.2f s after the input ended" % engine.took(i, closed))
    expect(engine.wait_exit() == 0, "exit status is not 0 at the end of input")


CASES = [stop_ends_an_infinite_search, quit_during_a_search, lines_during_a_search_are_kept,
         pipelined_commands_are_all_answered,
         depth_search_without_clock_runs_until_stopped, movetime_search_ends_by_itself,
         short_clock_stops_after_depth_four, infinite_search_ends_with_its_input,
         too_long_line_ends_an_infinite_search, depth_search_outlives_its_input, deadlines_end_searches_in_time,
         split_line_during_a_movetime_search, split_stop_ends_an_infinite_search_when_whole,
         last_line_without_line_feed_during_a_search]


CRLF_LINE_END = False


def main():
    global CRLF_LINE_END
    args = sys.argv[1:]
    if args and args[0] == "--crlf":
        CRLF_LINE_END = True
        args = args[1:]
    if len(args) != 1:
        print(__doc__)
        return 2
    path = os.path.abspath(args[0])
    failed = 0
    for case in CASES:
        with tempfile.TemporaryDirectory() as work:
            engine = Engine(path, work)
            try:
                case(engine)
                print("ok: %s" % case.__name__)
            except (Failure, BrokenPipeError) as e:
                failed += 1
                print("FAIL: %s: %s" % (case.__name__, e))
                print("    last output: %r" % engine.all_lines()[-3:])
            finally:
                engine.kill()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
