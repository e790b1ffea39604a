#!/usr/bin/python3
"""Draws the pictures of the documentation from the measurements kept under docs/data/.

Usage (Debian's python3 with python3-matplotlib):

  tools/plots/plot.py time-use OUT.png MATCH_DIR...   clock left and time spent on each move
  tools/plots/plot.py clock OUT.png CLOCK_JSON...     time past the deadline of each search, and the margin
  tools/plots/plot.py speed OUT.png SPEED_TXT...      bench nodes/s and perft leaves/s per run
  tools/plots/plot.py wdl OUT.png WDL_JSON            the win/draw/loss model against held-out games

time-use reads the moves.jsonl of match.js result folders (tools/match/), one game each, and
draws for the engine under test the clock it had before each of its moves and the wall time the
move took, one panel per folder (its engine and time control in the title).

clock reads the --json files of tools/clock_check.py, one per build (a panel each), and draws
for every `go movetime` and clock search how far past its deadline it answered, in milliseconds
on a linear axis: the wall time from go to bestmove less the deadline the engine computes from
the go line (the movetime less 5 ms, at most a quarter of it; the side's clock time less 100 ms,
at most three quarters of it, and at most half of it plus the increment; for a clock of 0 or
less, the increment less 100 ms, at most three quarters of it). Above each go line a bar marks
its margin, from the deadline up to the limit itself (the movetime, the clock time, or the
increment for a clock of 0 or less); a margin taller than the axis is cut and labelled with its
size. A search that ended more than 10 ms before its deadline (stopped by its budget) is counted
under its go line instead of drawn. A search without a deadline (no movetime, and a clock of 0
or less without an increment) is left out.

speed reads saved outputs of tools/speed.sh, whose first line names the date, the commit and the
baseline commit, and draws bench nodes per second (5800149 nodes at depth 9) and perft leaves
per second (the 124132536 leaves of depths 1 to 6 that `perft 6` counts) for engine64 and
engine32, with the baseline build measured in the same run beside them, and below that the
speed-up over the baseline of the same run, which does not depend on the machine's day; each
run's commit, date and baseline are written under it.

wdl reads the --json file of tools/wdl/fit_wdl.py and draws, on the left, the model's win, draw
and loss chances against the score at four amounts of material, and on the right, for each score
bucket of the held-out games, the predicted chances against the share of points seen won, drawn
and lost (a bucket with too few games in pale colours).

Exit status 0 when the picture was written, 1 on input it cannot read, 2 on a usage error.
"""

import json
import os
import re
import sys

import matplotlib

matplotlib.use('Agg')
import matplotlib.pyplot as plt  # noqa: E402

BENCH_NODES = 5800149  # the bench signature: node sum of the 33 positions at depth 9
PERFT_LEAVES = 20 + 400 + 8902 + 197281 + 4865609 + 119060324  # perft 6 counts depths 1 to 6
# The engine's margins between a limit and its deadline, in ms, and how much of the limit each
# may take at most (in quarters): movetime, clock, and an empty clock's increment.
MOVETIME_MARGIN_MS, CLOCK_MARGIN_MS, INCREMENT_MARGIN_MS = 5.0, 100.0, 100.0
EARLY_MS = 10.0  # ended this far before the deadline or more: stopped by the budget, counted apart
MARGIN_AXIS_MS = 25.0  # the top of the axis; taller margins are cut and labelled

# Fixed metadata, so that the same input gives the same file.
PNG_METADATA = {'Software': None}


class InputError(Exception):
    pass


def save(fig, out):
    fig.savefig(out, dpi=100, metadata=PNG_METADATA)
    plt.close(fig)


def read_jsonl(path):
    records = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.strip():
                try:
                    records.append(json.loads(line))
                except ValueError as e:
                    raise InputError('%s:%d: %s' % (path, number, e))
    return records


def match_label(folder):
    """engine and time control of a match.js result folder, from its summary.json if it has one."""
    summary = os.path.join(folder, 'summary.json')
    if os.path.exists(summary):
        with open(summary) as f:
            o = json.load(f).get('options', {})
        engines = o.get('engines') or ['?']
        return '%s, %g s + %g s' % (os.path.basename(engines[0]), o.get('base', 0), o.get('inc', 0))
    return os.path.basename(os.path.normpath(folder))


def time_use(out, folders):
    if not folders:
        raise InputError('no match folder given')
    columns = 2 if len(folders) > 1 else 1
    rows = (len(folders) + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(6.4 * columns, 3.6 * rows), squeeze=False)
    for ax in axes.flat[len(folders):]:
        ax.set_visible(False)
    for ax, folder in zip(axes.flat, folders):
        moves = [m for m in read_jsonl(os.path.join(folder, 'moves.jsonl')) if m.get('role') == 'ours']
        if not moves:
            raise InputError('%s: no move of the engine under test' % folder)
        first_game = moves[0]['game']
        moves = [m for m in moves if m['game'] == first_game]
        number = [(m['ply'] + 1) // 2 for m in moves]
        left = [m['remainingMs'] / 1000.0 for m in moves]
        spent = [m['elapsedMs'] / 1000.0 for m in moves]
        inc = moves[0].get('incMs', 0) / 1000.0
        ax.plot(number, left, color='tab:blue', label='clock before the move')
        ax.bar(number, spent, width=0.8, color='tab:orange', label='time the move took')
        if inc > 0:
            ax.axhline(inc, color='grey', linestyle=':', linewidth=1, label='increment')
        ax.set_title('%s (game %d)' % (match_label(folder), first_game), fontsize=10)
        ax.set_xlabel('move')
        ax.set_ylabel('seconds')
        ax.set_ylim(bottom=0)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8, loc='upper right')
    fig.tight_layout()
    save(fig, out)


def less_margin(allowed, margin, quarters):
    """allowed less the margin, which takes at most the given quarters of it (as the engine does)."""
    return allowed - min(margin, allowed / 4.0 * quarters)


def go_deadline_ms(search):
    """The limit and the deadline of a clock_check search, in ms after its go line, and what kind
    of limit it was; (None, None, None) for a search without a deadline."""
    go = search['go'].split()
    values = {go[i]: float(go[i + 1]) for i in range(1, len(go) - 1) if re.match(r'^-?\d+$', go[i + 1])}
    white = search.get('fen', ' w ').split()[1:2] != ['b']
    own_time = values.get('wtime' if white else 'btime')
    if own_time == -1000:
        own_time = None  # a clock of -1000 ms reads as not given
    own_inc = values.get('winc' if white else 'binc', 0.0)
    limit = kind = deadline = None
    movetime = values.get('movetime', 0.0)
    if movetime > 0:
        limit, kind, deadline = movetime, 'movetime', less_margin(movetime, MOVETIME_MARGIN_MS, 1)
    clock = None
    if own_time is not None and own_time > 0:
        clock = min(less_margin(own_time, CLOCK_MARGIN_MS, 3), own_time / 2 + max(own_inc, 0.0))
        clock_limit, clock_kind = own_time, 'clock (limit: the time left)'
    elif own_time is not None and own_inc > 0:
        clock = less_margin(own_inc, INCREMENT_MARGIN_MS, 3)
        clock_limit, clock_kind = own_inc, 'clock at 0 or less (limit: the increment)'
    if clock is not None and (deadline is None or clock < deadline):
        limit, kind, deadline = clock_limit, clock_kind, clock
    if deadline is None and 'movetime' not in values and own_time is None:
        raise InputError('%s: neither movetime nor a clock' % search['go'])
    return limit, deadline, kind


def clock(out, files):
    if not files:
        raise InputError('no clock_check file given')
    fig, axes = plt.subplots(1, len(files), figsize=(6.4 * len(files), 5.6), squeeze=False, sharey=True)
    colours = {'movetime': 'tab:blue', 'clock (limit: the time left)': 'tab:green',
               'clock at 0 or less (limit: the increment)': 'tab:red'}
    for ax, path in zip(axes.flat, files):
        with open(path) as f:
            data = json.load(f)
        searches = data.get('searches') or []
        if not searches:
            raise InputError('%s: no searches' % path)
        gos = []  # go lines in the order first met, with their limit, deadline and kind
        past = {}
        for s in searches:
            limit, deadline, kind = go_deadline_ms(s)
            if deadline is None:
                continue
            if s['go'] not in past:
                gos.append((s['go'], limit, deadline, kind))
                past[s['go']] = []
            past[s['go']].append(s['ms'] - deadline)
        if not gos:
            raise InputError('%s: no search with a deadline to draw' % path)
        drawn = 0
        labelled = set()
        for x, (go, limit, deadline, kind) in enumerate(gos):
            colour = colours.get(kind, 'black')
            margin = limit - deadline
            ax.bar(x, min(margin, MARGIN_AXIS_MS), width=0.6, bottom=0, color=colour, alpha=0.15,
                   edgecolor=colour, linewidth=0.8)
            if margin > MARGIN_AXIS_MS:
                ax.text(x, MARGIN_AXIS_MS - 0.6, '%g ms' % margin, ha='center', va='top', fontsize=7)
            values = past[go]
            shown = [v for v in values if v >= -EARLY_MS]
            early = len(values) - len(shown)
            n = len(shown)
            xs = [x + (i - (n - 1) / 2.0) * (0.5 / max(n, 1)) for i in range(n)]
            ax.scatter(xs, sorted(shown), s=16, color=colour, zorder=3,
                       label=None if kind in labelled else kind)
            labelled.add(kind)
            drawn += n
            if early:
                ax.text(x, -EARLY_MS - 3.6, '%d\nearlier' % early, ha='center', va='bottom', fontsize=7,
                        color='dimgrey')
        ax.axhline(0, color='black', linewidth=1)
        ax.axhspan(-EARLY_MS - 4, -EARLY_MS, color='grey', alpha=0.08)
        ax.set_ylim(-EARLY_MS - 4, MARGIN_AXIS_MS)
        ax.set_xlim(-0.6, len(gos) - 0.4)
        ax.set_xticks(range(len(gos)))
        ax.set_xticklabels([short_go(g[0]) for g in gos], rotation=60, ha='right', fontsize=8)
        ax.set_ylabel('answer past the deadline (ms)')
        ax.set_title('%s: %d of %d searches drawn; bars: the margin up to the limit' %
                     (os.path.basename(data.get('engine', path)), drawn, len(searches)), fontsize=9)
        ax.grid(axis='y', alpha=0.3)
    handles, labels = axes.flat[0].get_legend_handles_labels()
    fig.legend(handles, labels, loc='upper center', ncol=3, fontsize=8, frameon=False)
    fig.tight_layout(rect=(0, 0, 1, 0.94))
    save(fig, out)


def short_go(go):
    """A go line without its word go, and without btime and binc when they repeat wtime and winc."""
    words = go.split()[1:]
    values = dict(zip(words[::2], words[1::2]))
    white_of = {'btime': 'wtime', 'binc': 'winc'}
    keep = []
    for name, value in zip(words[::2], words[1::2]):
        if name in white_of and values.get(white_of[name]) == value:
            continue  # the same as White's
        keep += [name, value]
    return ' '.join(keep)


SPEED_HEADER = re.compile(r'^# date (\S+) commit (\S+) rounds (\d+) baseline ?(\S*)')
SPEED_LINE = re.compile(r'^(\S+)\s+median\s+([0-9.]+) s')


def read_speed(path):
    run = {'path': path, 'times': {}}
    with open(path) as f:
        for line in f:
            m = SPEED_HEADER.match(line)
            if m:
                run.update(date=m.group(1), commit=m.group(2), rounds=int(m.group(3)), baseline=m.group(4))
                continue
            m = SPEED_LINE.match(line)
            if m:
                run['times'][m.group(1)] = float(m.group(2))
    if 'commit' not in run:
        raise InputError('%s: no "# date ... commit ..." line (tools/speed.sh writes one)' % path)
    for key in ('bench', 'bench32', 'perft', 'perft32'):
        if key not in run['times']:
            raise InputError('%s: no median for %s' % (path, key))
    return run


def speed(out, files):
    if not files:
        raise InputError('no speed.sh output given')
    runs = sorted((read_speed(p) for p in files), key=lambda r: r['date'])
    fig, axes = plt.subplots(2, 2, figsize=(max(12.0, 1.6 * len(runs)), 7.6), sharex=True)
    x = list(range(len(runs)))
    labels = ['%s\n%s\n%s\nvs %s' % ((r['commit'],) + tuple((r['date'].split('T') + [''])[:2]) + (r['baseline'] or '?',))
              for r in runs]
    width = 0.2
    for column, (program, work, unit) in enumerate([('bench', BENCH_NODES, 'M nodes/s'),
                                                    ('perft', PERFT_LEAVES, 'M leaves/s')]):
        top, bottom = axes[0][column], axes[1][column]
        bars = [('engine64', program, 'tab:blue', None), ('engine32', program + '32', 'tab:orange', None),
                ('engine64 at the baseline', 'base-' + program, 'tab:blue', '//'),
                ('engine32 at the baseline', 'base-' + program + '32', 'tab:orange', '//')]
        highest = 0.0
        for i, (label, key, colour, hatch) in enumerate(bars):
            values = [work / r['times'][key] / 1e6 if key in r['times'] else 0.0 for r in runs]
            highest = max([highest] + values)
            top.bar([v + (i - 1.5) * width for v in x], values, width, color=colour, hatch=hatch,
                    alpha=0.5 if hatch else 0.9, edgecolor='black', linewidth=0.5, label=label)
        top.set_ylim(0, highest * 1.35)  # room for the legend above the bars
        top.set_ylabel(unit)
        top.set_title('%s: processor time, median of each run' % ('bench 9 (33 positions)' if program == 'bench'
                                                                  else 'perft 6 from the start position'),
                      fontsize=10)
        top.grid(axis='y', alpha=0.3)
        top.legend(fontsize=8, ncol=2, loc='upper left')
        for i, (label, key, colour) in enumerate([('engine64', program, 'tab:blue'),
                                                  ('engine32', program + '32', 'tab:orange')]):
            ratios = [r['times']['base-' + key] / r['times'][key] if 'base-' + key in r['times'] else 0.0
                      for r in runs]
            bottom.bar([v + (i - 0.5) * width for v in x], ratios, width, color=colour, edgecolor='black',
                       linewidth=0.5, label=label)
        bottom.axhline(1.0, color='grey', linewidth=1)
        bottom.set_ylabel('times faster than the baseline')
        bottom.set_title("speed-up over the run's own baseline (vs, under each run)", fontsize=10)
        bottom.set_xticks(x)
        bottom.set_xticklabels(labels, fontsize=7)
        bottom.grid(axis='y', alpha=0.3)
        bottom.legend(fontsize=8)
    fig.tight_layout()
    save(fig, out)


def wdl(out, files):
    if len(files) != 1:
        raise InputError('one fit_wdl.py --json file wanted')
    with open(files[0]) as f:
        data = json.load(f)
    fig, (left, right) = plt.subplots(1, 2, figsize=(13, 5.2))
    styles = {'24': ':', '40': '-.', '58': '--', '78': '-'}
    for material, points in sorted(data['curves'].items(), key=lambda kv: int(kv[0])):
        scores = [p[0] for p in points]
        for k, (name, colour) in enumerate([('win', 'tab:green'), ('draw', 'tab:grey'), ('loss', 'tab:red')]):
            left.plot(scores, [100 * p[k + 1] for p in points], styles.get(material, '-'), color=colour,
                      label='%s, material %s' % (name, material) if name == 'win' or material == '78' else None)
    left.set_xlabel('score (centipawns, side to move)')
    left.set_ylabel('chance (%)')
    left.set_title('the model: win (green), draw (grey), loss (red) by material left', fontsize=10)
    left.grid(alpha=0.3)
    left.legend(fontsize=7)
    rows = data['held_out']
    if not rows:
        raise InputError('no held-out buckets')
    x = list(range(len(rows)))
    for k, (name, colour) in enumerate([('win', 'tab:green'), ('draw', 'tab:grey'), ('loss', 'tab:red')]):
        for i, r in enumerate(rows):
            alpha = 1.0 if r['enough'] else 0.3
            right.plot([i], [100 * r[name + '_predicted']], 'o', mfc='none', color=colour, alpha=alpha,
                       label=name + ' predicted' if i == 0 else None)
            right.plot([i], [100 * r[name + '_seen']], 'x', color=colour, alpha=alpha,
                       label=name + ' seen' if i == 0 else None)
    names = []
    for r in rows:
        low, high = r['low'], r['high']
        names.append('< %d' % high if low <= -10000 else '>= %d' % low if high >= 10000 else '%d..%d' % (low, high - 1))
    right.set_xticks(x)
    right.set_xticklabels(['%s\n%d g' % (n, r['games']) for n, r in zip(names, rows)], fontsize=7, rotation=45)
    right.set_ylabel('share of points (%)')
    right.set_title('held-out games: predicted (o) and seen (x) per score bucket; largest gap %.1f points'
                    % (100 * data.get('worst_gap', 0.0)), fontsize=10)
    right.grid(alpha=0.3)
    right.legend(fontsize=7, ncol=3)
    fig.tight_layout()
    save(fig, out)


KINDS = {'time-use': time_use, 'clock': clock, 'speed': speed, 'wdl': wdl}


def main(argv):
    if len(argv) < 3 or argv[0] not in KINDS:
        sys.stderr.write(__doc__.split('\n\n')[1] + '\n')
        return 2
    try:
        KINDS[argv[0]](argv[1], argv[2:])
    except (InputError, OSError, ValueError, KeyError, IndexError) as e:
        sys.stderr.write('plot: %s: %s\n' % (argv[0], e))
        return 1
    print('plot: wrote %s' % argv[1])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
