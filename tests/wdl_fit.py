#!/usr/bin/env python3
"""The win/draw/loss fitting tool (tools/wdl/fit_wdl.py) on results drawn from a model it should
find again: known centre and width curves, scores and amounts of material spread as in real
games. The fitted chances must come within six points of the true ones over scores of -300 to
300 and all materials (the 5000 fitting results leave a few points of sampling error at the
ends of the material range; a fit that fails comes out far worse), the held-out table must show
the true model calibrated, and the engine's own figures (zelvan with UCI_ShowWDL) must be the
chances of the coefficients in src/zelvan/wdl.cpp as the tool computes them.

usage: wdl_fit.py [ZELVAN]   (without ZELVAN the engine's figures are not checked)
"""
import os
import random
import re
import runpy
import subprocess
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..')


def load_tool():
    # The tool's functions, as its module would hold them.
    return types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, 'tools', 'wdl', 'fit_wdl.py'), run_name='fit_wdl'))


def synthetic_points(tool, truth, count=10000, seed=7):
    """Points with results drawn from the true model, each a game of its own (a real game's
    points share one result, which the tool must not need to find the model)."""
    rng = random.Random(seed)
    points = []
    for game in range(1, count + 1):
        material = rng.randint(17, 78)
        score = int(rng.gauss(0, 200))
        w, d, _ = tool.chances(truth, score, material)
        u = rng.random()
        points.append((game, 0, material, score, 1.0 if u < w else 0.5 if u < w + d else 0.0))
    return points


def engine_coefficients():
    text = open(os.path.join(ROOT, 'src', 'zelvan', 'wdl.cpp')).read()
    lists = [re.search(r'%s\[4\] = \{([^}]*)\}' % name, text)[1] for name in ('centre', 'width')]
    return [float(v) for part in lists for v in part.split(',')]


def engine_figures(zelvan):
    """(score, material, wdl) of the last depth-6 line of a few positions."""
    positions = ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
                 'rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
                 '4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1',
                 '4k3/8/8/8/8/8/1R6/4K2r w - - 0 1']
    script = 'uci\nsetoption name UCI_ShowWDL value true\n'
    for fen in positions:
        script += 'position fen %s\ngo depth 6\n' % fen
    out = subprocess.run([zelvan], input=script, capture_output=True, text=True, timeout=60).stdout
    values = {'p': 1, 'n': 3, 'b': 3, 'r': 5, 'q': 9}
    figures = []
    for fen, block in zip(positions, out.split('bestmove')):
        lines = re.findall(r'score cp (-?\d+) wdl (\d+) (\d+) (\d+)', block)
        score, w, d, l = (int(v) for v in lines[-1])
        material = sum(values.get(c.lower(), 0) for c in fen.split()[0])
        figures.append((score, material, (w, d, l)))
    return figures


def main():
    tool = load_tool()
    faults = []
    truth = [180.0, -180.0, -20.0, 80.0, 30.0, 120.0, -200.0, 130.0]  # near the real model
    points = synthetic_points(tool, truth)
    fitting = [p for p in points if not tool.held_out(p[0])]
    params, _ = tool.fit(fitting)
    worst = 0.0
    for material in (20, 35, 50, 65, 78):
        for score in range(-300, 301, 50):
            got, want = tool.chances(params, score, material), tool.chances(truth, score, material)
            worst = max(worst, max(abs(g - w) for g, w in zip(got, want)))
    if worst > 0.06:
        faults.append('fitted chances up to %.1f points from the true ones' % (100 * worst))
    rows = tool.calibration(truth, [p for p in points if tool.held_out(p[0])])
    for r in rows:
        if r['games'] >= 150 and abs(r['win_predicted'] - r['win_seen']) > 0.06:
            faults.append('true model off in bucket %s: %.3f vs %.3f' % (r['low'], r['win_predicted'], r['win_seen']))
    if len(sys.argv) > 1:
        coefficients = engine_coefficients()
        for score, material, wdl in engine_figures(sys.argv[1]):
            want = tuple(round(1000 * c) for c in tool.chances(coefficients, score, material))
            if sum(wdl) != 1000 or max(abs(a - b) for a, b in zip(wdl, want)) > 1:
                faults.append('zelvan: score %d, material %d: wdl %s, the model gives %s' % (score, material, wdl, want))
    for f in faults:
        print('FAIL: ' + f)
    print('fit within %.1f points of the true model; %d faults' % (100 * worst, len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
