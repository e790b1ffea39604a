#!/usr/bin/env python3
"""Measures how long the engine takes to answer timed searches.

Usage: tools/clock_check.py ENGINE [--repeat N] [--json FILE] [--strict] [--slack MS] [-v]

The engine is started once. For each of a few fixed positions and each limit, it gets
`ucinewgame`, `position fen ...` and `isready`; once `readyok` is read the engine is idle, and
the time runs from the write of the `go` line to the reading of the `bestmove` line (monotonic
clock, the engine's output read from its pipe as it comes, with select, so that a line is seen
as soon as the engine writes it). Limits:

  go movetime M                       M = 10, 30, 100, 300, 1000 ms
  go wtime W btime W winc W binc W    W = 30, 100, 1000 ms
  go wtime 0 btime 0 winc I binc I    I = 30, 100, 1000, 5000 ms (an empty clock, as on the
                                      first move of an increment-only game)
  go wtime -50 btime -50 winc 1000 binc 1000   (a clock already below zero)

Every bestmove must be present and look like a move of the side to move: a coordinate move
from a square holding one of its pieces to a square that does not, or `0000`.

The table gives, per limit: the number of searches, the median and the worst wall time, and
for movetime the worst overshoot (time - M), for the clocks how many searches used more than
the W the side had (for an empty clock, the increment I). The exit status is 0 for any completed measurement; with --strict it is 1
when a movetime search ended later than M + slack (15 ms by default), a clock search took more
than W (or I), or a bestmove was missing, malformed or came only after `stop`. It is 2 when the engine
cannot be started or dies and cannot be restarted.
"""

import argparse
import json
import os
import re
import select
import statistics
import subprocess
import sys
import time

POSITIONS = [
    # Ruy Lopez after 4...Nf6.
    ('opening', 'r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5'),
    # Queen's Gambit Declined, Capablanca's freeing line, move 13.
    ('middle game', 'r1b2rk1/pp1nqppp/2p5/4p3/2BP4/2R1PN2/PP3PPP/3Q1RK1 w - - 0 13'),
    # Rook and pawns against rook and pawns, both kings exposed.
    ('endgame', '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1'),
    # Pins, captures and checks on both sides: the capture search is at its widest here.
    ('tactical', 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'),
    # Sicilian Najdorf, English Attack, after White castles long: Black to move.
    ('black to move', 'rn1q1rk1/1p2bppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R b - - 4 10'),
    # Queens and pawns with open kings: long checking lines, where the budget alone lets a search
    # run for a minute.
    ('queen ending', '8/6pk/7p/8/3Q4/7P/5qPK/8 w - - 0 1'),
]

MOVETIMES = [10, 30, 100, 300, 1000]
CLOCKS = [30, 100, 1000]
INCREMENTS = [30, 100, 1000, 5000]

BESTMOVE = re.compile(r'^bestmove (\S+)(?: ponder \S+)?\s*$')
COORD = re.compile(r'^([a-h][1-8])([a-h][1-8])([qrbn]?)$')


class EngineDied(Exception):
    pass


class Engine:
    """A UCI engine on pipes; lines are read with select and stamped when read."""

    def __init__(self, path):
        self.path = path
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.out = self.proc.stdout.fileno()
        self.buf = b''
        self.lines = []  # (time, text) read but not yet taken

    def send(self, line):
        """Writes one line in one system call and returns the time just before the write."""
        data = (line + '\n').encode()
        t = time.monotonic()
        try:
            os.write(self.proc.stdin.fileno(), data)
        except (BrokenPipeError, OSError):
            raise EngineDied('the engine closed its input')
        return t

    def readline(self, deadline):
        """The next (time, line), or None when the deadline (monotonic) passes first."""
        while not self.lines:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.out], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.out, 65536)
            t = time.monotonic()
            if not chunk:
                raise EngineDied('the engine exited (status %s)' % self.proc.wait())
            self.buf += chunk
            *complete, self.buf = self.buf.split(b'\n')
            for raw in complete:
                self.lines.append((t, raw.decode('utf-8', 'replace').rstrip('\r')))
        return self.lines.pop(0)

    def wait_for(self, pred, timeout):
        """Reads lines until one satisfies pred; returns (time, line) or None on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            got = self.readline(deadline)
            if got is None or pred(got[1]):
                return got

    def handshake(self):
        self.send('uci')
        if self.wait_for(lambda l: l.strip() == 'uciok', 10) is None:
            raise EngineDied('no uciok within 10 s')
        self.sync()

    def sync(self, timeout=10):
        self.send('isready')
        if self.wait_for(lambda l: l.strip() == 'readyok', timeout) is None:
            raise EngineDied('no readyok within %d s' % timeout)

    def close(self):
        try:
            self.send('quit')
            self.proc.wait(timeout=2)
        except (EngineDied, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


def board_of(fen):
    """Square name -> piece letter, and the side to move ('w' or 'b')."""
    rows, side = fen.split()[0].split('/'), fen.split()[1]
    board = {}
    for r, row in enumerate(rows):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
            else:
                board['abcdefgh'[f] + str(8 - r)] = ch
                f += 1
    return board, side


def move_problem(fen, move):
    """None when the move looks like one the side to move can play, else what is wrong."""
    if move == '0000':
        return None
    m = COORD.match(move)
    if not m:
        return 'not a coordinate move'
    src, dst, promo = m.groups()
    board, side = board_of(fen)
    piece = board.get(src)
    own = str.isupper if side == 'w' else str.islower
    if piece is None or not own(piece):
        return 'no piece of the side to move on ' + src
    if dst in board and own(board[dst]):
        return 'captures its own piece on ' + dst
    last_rank = '8' if side == 'w' else '1'
    if promo and (piece.lower() != 'p' or dst[1] != last_rank):
        return 'promotion suffix on a move that does not promote'
    if not promo and piece.lower() == 'p' and dst[1] == last_rank:
        return 'pawn reaches the last rank without a promotion piece'
    return None


def run_search(engine, fen, go, limit_ms):
    """One timed search. Returns a dict with ms, bestmove, problem, hang."""
    engine.send('ucinewgame')
    engine.send('position fen ' + fen)
    engine.sync()
    t0 = engine.send(go)
    # A search that has not answered by three times its limit plus 3 s is stuck: stop it.
    hang_after = 3 * limit_ms / 1000 + 3
    got = engine.wait_for(lambda l: l.startswith('bestmove'), hang_after)
    hang = got is None
    if hang:
        engine.send('stop')
        got = engine.wait_for(lambda l: l.startswith('bestmove'), 5)
        if got is None:
            raise EngineDied('no bestmove %.0f s after "%s", nor after stop' % (hang_after, go))
    t1, line = got
    m = BESTMOVE.match(line)
    move = m.group(1) if m else None
    problem = ('malformed bestmove line %r' % line) if m is None else move_problem(fen, move)
    if hang:
        problem = 'no bestmove until stop' + ('; ' + problem if problem else '')
    return {'ms': (t1 - t0) * 1000, 'bestmove': move, 'line': line, 'problem': problem,
            'hang': hang}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('engine')
    ap.add_argument('--repeat', type=int, default=1, help='searches per position and limit')
    ap.add_argument('--json', metavar='FILE', help='write every search and the table to FILE')
    ap.add_argument('--strict', action='store_true',
                    help='exit 1 when a search ends past its bound or a bestmove is bad')
    ap.add_argument('-v', '--verbose', action='store_true',
                    help='also print one line per search as it ends')
    ap.add_argument('--slack', type=float, default=15.0, metavar='MS',
                    help='allowance over movetime for --strict (default 15)')
    args = ap.parse_args()
    if args.repeat < 1:
        ap.error('--repeat must be at least 1')

    limits = [('movetime', m, 'go movetime %d' % m) for m in MOVETIMES]
    limits += [('clock', w, 'go wtime %d btime %d winc %d binc %d' % (w, w, w, w)) for w in CLOCKS]
    limits += [('clock', i, 'go wtime 0 btime 0 winc %d binc %d' % (i, i)) for i in INCREMENTS]
    limits.append(('clock', 1000, 'go wtime -50 btime -50 winc 1000 binc 1000'))

    try:
        engine = Engine(args.engine)
        engine.handshake()
    except (OSError, EngineDied) as e:
        print('clock_check: cannot start %s: %s' % (args.engine, e), file=sys.stderr)
        return 2

    samples = []
    started = time.monotonic()
    try:
        for kind, value, go in limits:
            for name, fen in POSITIONS:
                for _ in range(args.repeat):
                    try:
                        r = run_search(engine, fen, go, value)
                    except EngineDied as e:
                        r = {'ms': None, 'bestmove': None, 'line': None, 'hang': False,
                             'problem': 'engine died: %s' % e}
                        engine.close()
                        try:
                            engine = Engine(args.engine)
                            engine.handshake()
                        except (OSError, EngineDied) as e2:
                            print('clock_check: cannot restart the engine: %s' % e2,
                                  file=sys.stderr)
                            return 2
                    r.update(kind=kind, limit=value, go=go, position=name, fen=fen)
                    if r['ms'] is None:
                        r['beyond'] = True
                    elif kind == 'movetime':
                        r['beyond'] = r['ms'] > value + args.slack
                    else:
                        r['beyond'] = r['ms'] > value
                    samples.append(r)
                    if args.verbose:
                        print('  %-44s %-14s %9s ms  %s%s' % (
                            go, name, '-' if r['ms'] is None else '%.1f' % r['ms'],
                            r['bestmove'], '  ' + r['problem'] if r['problem'] else ''),
                            flush=True)
    finally:
        engine.close()
    elapsed = time.monotonic() - started

    rows = []
    for kind, value, go in limits:
        rs = [s for s in samples if s['go'] == go]
        times = [s['ms'] for s in rs if s['ms'] is not None]
        row = {'kind': kind, 'limit': value, 'go': go, 'searches': len(rs),
               'median_ms': statistics.median(times) if times else None,
               'worst_ms': max(times) if times else None,
               'worst_over_ms': (max(times) - value) if times else None,
               'over_limit': sum(1 for t in times if t > value),
               'beyond_strict': sum(1 for s in rs if s['beyond']),
               'problems': sum(1 for s in rs if s['problem'])}
        rows.append(row)

    print('engine %s: %d positions x %d, %.1f s' % (args.engine, len(POSITIONS), args.repeat,
                                                    elapsed))
    print('%-46s %8s %10s %9s  %s' % ('limit', 'searches', 'median ms', 'worst ms',
                                      'worst - limit / used more than W'))
    for row in rows:
        if row['median_ms'] is None:
            print('%-46s %8d %10s %9s  -' % (row['go'], row['searches'], '-', '-'))
            continue
        if row['kind'] == 'movetime':
            tail = '%+.1f ms' % row['worst_over_ms']
        elif row['over_limit']:
            tail = 'yes: %d of %d (worst %+.1f ms)' % (row['over_limit'], row['searches'],
                                                       row['worst_over_ms'])
        else:
            tail = 'no (worst %+.1f ms)' % row['worst_over_ms']
        print('%-46s %8d %10.1f %9.1f  %s' % (row['go'], row['searches'], row['median_ms'],
                                             row['worst_ms'], tail))
    problems = [s for s in samples if s['problem']]
    for s in problems:
        print('bad answer: %s, %s: %s' % (s['go'], s['position'], s['problem']))
    beyond = sum(r['beyond_strict'] for r in rows)
    print('past the strict bounds (movetime + %g ms, clock W): %d of %d searches; bad answers: %d'
          % (args.slack, beyond, len(samples), len(problems)))

    if args.json:
        with open(args.json, 'w') as f:
            json.dump({'engine': args.engine, 'repeat': args.repeat, 'slack_ms': args.slack,
                       'positions': [{'name': n, 'fen': f_} for n, f_ in POSITIONS],
                       'rows': rows, 'searches': samples}, f, indent=1)
    if args.strict and (beyond or problems):
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
