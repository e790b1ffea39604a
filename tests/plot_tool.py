#!/usr/bin/env python3
"""The picture tool (tools/plots/plot.py) on small inputs of each kind it reads: a match.js result
folder, two clock_check.py files, two speed.sh outputs and a fit_wdl.py --json file, written
here in the formats those tools write. Each picture must come out as a PNG file; input the tool cannot read must give status 1,
not a picture and not a traceback.

Usage: tests/plot_tool.py

The tool needs matplotlib (Debian: python3-matplotlib); the first of this interpreter and
/usr/bin/python3 that has it runs the tool. Without one, the test is skipped (status 77), except
under CI=true, where it fails.
"""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, '..', 'tools', 'plots', 'plot.py')
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def interpreter():
    for candidate in (sys.executable, '/usr/bin/python3'):
        if candidate and os.path.exists(candidate) and subprocess.run(
                [candidate, '-c', 'import matplotlib'], stderr=subprocess.DEVNULL).returncode == 0:
            return candidate
    return None


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def match_folder(root):
    """One short game as match.js records it: the engine under test has white."""
    folder = os.path.join(root, 'engine64-stockfish-3+0.03')
    lines = []
    clock = {'ours': 3000.0, 'theirs': 3000.0}
    for ply in range(7, 31):
        role = 'ours' if ply % 2 else 'theirs'
        spent = 40.0 + (ply % 5) * 10
        lines.append(json.dumps({'match': 'engine64 vs stockfish (skill 5)', 'game': 1, 'ply': ply,
                                 'engine': 'engine64' if role == 'ours' else 'stockfish', 'role': role,
                                 'remainingMs': round(clock[role]), 'incMs': 30, 'elapsedMs': spent,
                                 'cpuMs': spent, 'depth': 8, 'move': 'e2e4', 'late': False, 'waitMs': 0}))
        clock[role] += 30 - spent
    write(os.path.join(folder, 'moves.jsonl'), '\n'.join(lines) + '\n')
    write(os.path.join(folder, 'summary.json'),
          json.dumps({'options': {'engines': ['/x/engine64'], 'base': 3, 'inc': 0.03}, 'summaries': []}))
    return folder


def clock_file(root, name):
    searches = []
    fens = ['r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5',
            'rn1q1rk1/1p2bppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R b - - 4 10']
    gos = ['go movetime 10', 'go movetime 100', 'go wtime 100 btime 100 winc 100 binc 100',
           'go wtime 0 btime 0 winc 1000 binc 1000', 'go wtime -50 btime -50']
    for go in gos:
        for fen in fens:
            searches.append({'ms': 7.5, 'bestmove': 'e2e4', 'go': go, 'fen': fen, 'problem': None})
    path = os.path.join(root, name + '.json')
    write(path, json.dumps({'engine': 'build/' + name, 'repeat': 1, 'rows': [], 'searches': searches}))
    return path


def speed_file(root, name, date, commit):
    path = os.path.join(root, name)
    body = ''.join('%-10s median %s s   (runs: %s %s)\n' % (key, value, value, value) for key, value in
                   [('bench', 2.0), ('bench32', 3.0), ('perft', 2.5), ('perft32', 5.0),
                    ('base-bench', 3.5), ('base-bench32', 7.0), ('base-perft', 6.0), ('base-perft32', 12.0),
                    ('stockfish', 1.2)])
    write(path, '# date %s commit %s rounds 3 baseline 4694db6\n%s' % (date, commit, body))
    return path


def wdl_file(root, name, rows=True):
    """A fit as tools/wdl/fit_wdl.py --json writes it: curves at four materials, held-out buckets."""
    curves = {str(m): [[sc, 0.3, 0.4, 0.3] for sc in range(-600, 601, 100)] for m in (24, 40, 58, 78)}
    buckets = [{'low': lo, 'high': hi, 'points': 400, 'games': 150, 'enough': lo > -400,
                'win_predicted': 0.3, 'win_seen': 0.32, 'draw_predicted': 0.4, 'draw_seen': 0.38,
                'loss_predicted': 0.3, 'loss_seen': 0.3} for lo, hi in [(-100000, -40), (-40, 40), (40, 100000)]]
    path = os.path.join(root, name)
    write(path, json.dumps({'params': [0.0] * 8, 'held_out': buckets if rows else [], 'curves': curves,
                            'worst_gap': 0.02}))
    return path


# The clock picture measures each search against the deadline the engine sets (docs/usage.md,
# Time rules); the searches of tools/clock_check.py end there (a go movetime 100 at 95 ms).
DEADLINES = [
    ('go movetime 100', 'w', 95.0),
    ('go movetime 10', 'w', 7.5),            # the 5 ms margin takes at most a quarter
    ('go wtime 1000 btime 1000 winc 1000 binc 1000', 'w', 900.0),
    ('go wtime 30 btime 30 winc 30 binc 30', 'w', 7.5),      # the 100 ms take at most three quarters
    ('go wtime 5000 btime 200 winc 0 binc 0', 'b', 100.0),   # black's clock, half the time left
    ('go wtime 0 btime 0 winc 5000 binc 5000', 'w', 4900.0),  # an empty clock: the increment
    ('go wtime -50 btime -50 winc 1000 binc 1000', 'w', 900.0),
    ('go wtime 1000 btime 1000 movetime 100', 'w', 95.0),     # the earlier of the two
    ('go wtime -1000 btime -1000 winc 100 binc 100', 'w', None),  # -1000 reads as no clock
    ('go depth 5', 'w', None),
]


def deadline_faults(python):
    # The tool's functions, loaded without running its main (run_name is not __main__).
    probe = ('import json, runpy, sys\n'
             'plot = runpy.run_path(sys.argv[1], run_name="plot")\n'
             'out = []\n'
             'for go, side, _ in json.loads(sys.argv[2]):\n'
             '    try:\n'
             '        out.append(plot["go_deadline_ms"]({"go": go, "fen": "8/8/8/8/8/8/8/8 %s - - 0 1" % side})[1])\n'
             '    except plot["InputError"]:\n'
             '        out.append(None)\n'
             'print(json.dumps(out))\n')
    run = subprocess.run([python, '-c', probe, TOOL, json.dumps(DEADLINES)], capture_output=True, text=True)
    if run.returncode != 0:
        return ['deadlines: status %d: %s' % (run.returncode, run.stderr.strip()[-300:])]
    faults = []
    for (go, side, expected), got in zip(DEADLINES, json.loads(run.stdout)):
        if (expected is None) != (got is None) or (expected is not None and abs(got - expected) > 1e-6):
            faults.append('deadline of %r (%s to move): %r, expected %r' % (go, side, got, expected))
    return faults


def main():
    python = interpreter()
    if python is None:
        print('plot tool: matplotlib is missing (apt-get install python3-matplotlib): skipped')
        return 1 if os.environ.get('CI') == 'true' else 77
    faults = []
    with tempfile.TemporaryDirectory() as root:
        cases = [
            ('time-use', [match_folder(root)]),
            ('clock', [clock_file(root, 'engine64'), clock_file(root, 'engine32')]),
            ('speed', [speed_file(root, 'a.txt', '2026-01-01T10:00Z', 'aaaaaaa'),
                       speed_file(root, 'b.txt', '2026-01-02T10:00Z', 'bbbbbbb')]),
            ('wdl', [wdl_file(root, 'wdl.json')]),
        ]
        for kind, inputs in cases:
            out = os.path.join(root, kind + '.png')
            run = subprocess.run([python, TOOL, kind, out] + inputs, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append('%s: status %d: %s' % (kind, run.returncode, run.stderr.strip()))
                continue
            with open(out, 'rb') as f:
                head = f.read(8)
            if head != PNG_SIGNATURE or os.path.getsize(out) < 1000:
                faults.append('%s: %s is not a PNG picture' % (kind, out))
        # Input it cannot read: a speed output without its first line, a folder without moves,
        # a clock file with text where the JSON should be; and an unknown kind.
        broken = os.path.join(root, 'broken')
        write(os.path.join(broken, 'moves.jsonl'), '{"role": "ours", \n')
        write(os.path.join(broken, 'clock.json'), 'not json')
        write(os.path.join(broken, 'speed.txt'), 'bench      median 2.0 s\n')
        for args, status in [(['speed', os.path.join(root, 'x.png'), os.path.join(broken, 'speed.txt')], 1),
                             (['time-use', os.path.join(root, 'x.png'), broken], 1),
                             (['clock', os.path.join(root, 'x.png'), os.path.join(broken, 'clock.json')], 1),
                             (['wdl', os.path.join(root, 'x.png'), wdl_file(broken, 'wdl.json', rows=False)], 1),
                             (['pie', os.path.join(root, 'x.png'), broken], 2)]:
            run = subprocess.run([python, TOOL] + args, capture_output=True, text=True)
            if run.returncode != status or 'Traceback' in run.stderr:
                faults.append('%s on broken input: status %d, expected %d: %s'
                              % (args[0], run.returncode, status, run.stderr.strip()[-300:]))
            if os.path.exists(os.path.join(root, 'x.png')):
                faults.append('%s on broken input wrote a picture' % args[0])
    faults += deadline_faults(python)
    for f in faults:
        print('plot tool: FAULT: ' + f)
    print('plot tool: %d kinds drawn, 5 broken inputs refused, %d faults' % (len(cases), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
