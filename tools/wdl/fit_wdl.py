#!/usr/bin/env python3
"""Fits zelvan's win/draw/loss model (src/zelvan/wdl.cpp) on its own games and checks it on
games held out of the fit (two-fold cross-validation).

The model: for a score s (centipawns, the mover's view) in a position with material m (pawn 1,
knight and bishop 3, rook 5, queen 9, both sides; clamped to 17..78), with x = m / 58 and the
score bent to t = sign(s) 150 ln(1 + |s| / 150) (a small lead counts nearly in full, a large one
less: without the bend the curve that fits the many even positions says too few wins at a
pawn up and too many at five),
    win  = 1 / (1 + exp(-(t - a(x)) / b(x)))
    loss = 1 / (1 + exp(-(-t - a(x)) / b(x)))
    draw = 1 - win - loss
where a and b are cubic polynomials in x (a at least 0, b at least 1): a is the score at which
a win is as likely as not, b how quickly the chance rises around it. The coefficients maximise the likelihood of the
games' results over the points of the fitting games (Nelder-Mead on the mean log-likelihood).

Input: the points of tools/match/wdl_points.js (JSON lines, or the CSV this script writes with
--save-points: game,ply,material,score,result). The games split into two halves by a hash of
their number; each half is predicted by the model fitted on the other, and the calibration
table sets those held-out predictions against the results of all games; the model written out
is fitted on all games. Output: the coefficients, a data summary and the held-out calibration table as
Markdown, and a JSON file for the picture (tools/plots/plot.py wdl).

usage: fit_wdl.py POINTS... [--summary OUT.md] [--json OUT.json] [--save-points OUT.csv.gz]
Python 3 standard library only.
"""
import gzip
import json
import math
import multiprocessing
import sys

LEAST_MATERIAL, MOST_MATERIAL, MATERIAL_SCALE = 17, 78, 58.0
SCORE_BEND = 150.0  # centipawns: the bend of the score (see the model above)
# The calibration's score buckets (centipawns, the mover's view), and the least number of games
# and points a bucket needs to count.
BUCKETS = [-100000, -400, -200, -100, -40, 40, 100, 200, 400, 100000]
ENOUGH_GAMES, ENOUGH_POINTS = 100, 300


def held_out(game):
    """Half of the games, picked by a hash of the game's number: the match script plays each
    opening twice with the colours swapped, so odd and even numbers would split by colour."""
    return (game * 2654435761 % 2 ** 32) >> 31 == 1


def fold_of(game):
    return 1 if held_out(game) else 0


def read_points(paths):
    points = []
    for path in paths:
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rt") as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith("game,"):
                    continue
                if line.startswith("{"):
                    r = json.loads(line)
                    points.append((r["game"], r["ply"], r["material"], r["score"], r["result"]))
                else:
                    g, p, m, s, r = line.split(",")
                    points.append((int(g), int(p), int(m), int(s), float(r)))
    return points


def polynomial(c, x):
    return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]


def logistic(z):
    if z < -60:
        return 0.0
    if z > 60:
        return 1.0
    return 1.0 / (1.0 + math.exp(-z))


def chances(params, score, material):
    m = min(max(material, LEAST_MATERIAL), MOST_MATERIAL)
    x = m / MATERIAL_SCALE
    a = max(polynomial(params[:4], x), 0.0)
    b = max(polynomial(params[4:], x), 1.0)
    s = math.copysign(SCORE_BEND * math.log1p(abs(score) / SCORE_BEND), score)
    win = logistic((s - a) / b)
    loss = logistic((-s - a) / b)
    return win, max(0.0, 1.0 - win - loss), loss


def log_likelihood(params, points):
    total = 0.0
    for _, _, m, s, r in points:
        w, d, l = chances(params, s, m)
        p = w if r == 1 else l if r == 0 else d
        total += math.log(max(p, 1e-9))
    return total / len(points)


def nelder_mead(f, start, steps, rounds=3000, tolerance=1e-9):
    """Minimises f from start; steps are the first simplex's edges, one per parameter."""
    n = len(start)
    simplex = [list(start)] + [[start[j] + (steps[i] if j == i else 0.0) for j in range(n)] for i in range(n)]
    values = [f(p) for p in simplex]
    for _ in range(rounds):
        order = sorted(range(n + 1), key=lambda i: values[i])
        simplex = [simplex[i] for i in order]
        values = [values[i] for i in order]
        if abs(values[-1] - values[0]) < tolerance:
            break
        centre = [sum(p[j] for p in simplex[:-1]) / n for j in range(n)]
        worst = simplex[-1]

        def towards(t):
            return [centre[j] + t * (worst[j] - centre[j]) for j in range(n)]

        reflected = towards(-1.0)
        fr = f(reflected)
        if fr < values[0]:
            expanded = towards(-2.0)
            fe = f(expanded)
            simplex[-1], values[-1] = (expanded, fe) if fe < fr else (reflected, fr)
        elif fr < values[-2]:
            simplex[-1], values[-1] = reflected, fr
        else:
            contracted = towards(0.5)
            fc = f(contracted)
            if fc < values[-1]:
                simplex[-1], values[-1] = contracted, fc
            else:
                best = simplex[0]
                simplex = [best] + [[best[j] + 0.5 * (p[j] - best[j]) for j in range(n)] for p in simplex[1:]]
                values = [values[0]] + [f(p) for p in simplex[1:]]
    i = min(range(n + 1), key=lambda k: values[k])
    return simplex[i], values[i]


def fit(points):
    # First a constant centre and width, then the cubics from there.
    const, _ = nelder_mead(lambda p: -log_likelihood([p[0], 0, 0, 0, p[1], 0, 0, 0], points), [100.0, 80.0],
                           [40.0, 30.0])
    start = [const[0], 0.0, 0.0, 0.0, const[1], 0.0, 0.0, 0.0]
    params, value = nelder_mead(lambda p: -log_likelihood(p, points), start, [40, 40, 40, 40, 30, 30, 30, 30])
    # A restart from the end point, which Nelder-Mead often needs to settle.
    params, value = nelder_mead(lambda p: -log_likelihood(p, points), params, [10, 10, 10, 10, 8, 8, 8, 8])
    return params, -value


def calibration(params, points, predict=None):
    """Per score bucket: the mean predicted chances of its points and the share of its points
    whose game was won, drawn and lost, as the fit weighs them (every point once); the games
    counted are the games (and sides) with a point in the bucket. predict(point) gives a point's
    chances where they do not come from params (the cross-validation's models)."""
    predict = predict or (lambda p: chances(params, p[3], p[2]))
    rows = []
    for lo, hi in zip(BUCKETS, BUCKETS[1:]):
        inside = [p for p in points if lo <= p[3] < hi]
        if not inside:
            continue
        n = len(inside)
        games = len({(p[0], p[1] % 2) for p in inside})
        pred = [predict(p) for p in inside]
        rows.append({
            "low": lo, "high": hi, "points": n, "games": games,
            "enough": games >= ENOUGH_GAMES and n >= ENOUGH_POINTS,
            "win_predicted": sum(w for w, _, _ in pred) / n, "win_seen": sum(p[4] == 1 for p in inside) / n,
            "draw_predicted": sum(d for _, d, _ in pred) / n, "draw_seen": sum(p[4] == 0.5 for p in inside) / n,
            "loss_predicted": sum(l for _, _, l in pred) / n, "loss_seen": sum(p[4] == 0 for p in inside) / n,
        })
    return rows


def bucket_name(lo, hi):
    if lo <= BUCKETS[0]:
        return f"below {hi}"
    if hi >= BUCKETS[-1]:
        return f"{lo} and above"
    return f"{lo} to {hi - 1}"


def summary_text(points, halves, params, fit_ll, held_ll, rows):
    def outcome_counts(ps):
        games = {}
        for g, _, _, _, r in ps:
            games[g] = r
        return len(games), sum(r == 1 for r in games.values()), sum(r == 0.5 for r in games.values()), \
            sum(r == 0 for r in games.values())

    lines = ["# Win/draw/loss model: data and fit", "",
             "Made by `tools/wdl/fit_wdl.py` from the points in `tools/wdl/points.csv.gz`.", ""]
    n, w, d, l = outcome_counts(points)
    lines += [f"- games: {n} ({d} drawn, {n - d} decided); points (scored moves): {len(points)}",
              "- two-fold cross-validation: halves of " + " and ".join(
                  f"{outcome_counts(h)[0]} games ({len(h)} points, {100 * outcome_counts(h)[2] / outcome_counts(h)[0]:.1f} % drawn)"
                  for h in halves) + " by a hash of the game number, each predicted by the model fitted on the other",
              f"- mean log-likelihood per point: {fit_ll:.4f} for the model fitted on all games, "
              f"{held_ll:.4f} for the held-out predictions", ""]
    mats = {}
    for p in points:
        key = min(max(p[2], LEAST_MATERIAL), MOST_MATERIAL) // 10 * 10
        mats[key] = mats.get(key, 0) + 1
    lines += ["Points by material (clamped to 17..78, in tens): " +
              ", ".join(f"{k}s: {v}" for k, v in sorted(mats.items())), ""]
    lines += ["Coefficients (x = material / 58):", "",
              "    centre a(x) = " + " + ".join(f"{c:.3f} x^{i}" for i, c in enumerate(params[:4])),
              "    width  b(x) = " + " + ".join(f"{c:.3f} x^{i}" for i, c in enumerate(params[4:])), ""]
    lines += ["Held-out calibration: each point predicted by the model of the other half, per cent of the "
              "bucket's points (games: games and sides with a point "
              "in the bucket; a bucket counts with at least "
              f"{ENOUGH_GAMES} games and {ENOUGH_POINTS} points):", "",
              "| score (cp) | points | games | win pred | win seen | draw pred | draw seen | loss pred | loss seen | counts |",
              "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"]
    for r in rows:
        lines.append(f"| {bucket_name(r['low'], r['high'])} | {r['points']} | {r['games']} | "
                     f"{100 * r['win_predicted']:.1f} | {100 * r['win_seen']:.1f} | "
                     f"{100 * r['draw_predicted']:.1f} | {100 * r['draw_seen']:.1f} | "
                     f"{100 * r['loss_predicted']:.1f} | {100 * r['loss_seen']:.1f} | {'yes' if r['enough'] else 'no'} |")
    worst = max((max(abs(r["win_predicted"] - r["win_seen"]), abs(r["loss_predicted"] - r["loss_seen"]))
                 for r in rows if r["enough"]), default=0.0)
    lines += ["", f"Largest gap of a counted bucket, win or loss: {100 * worst:.1f} points.", ""]
    return "\n".join(lines), worst


def main(argv):
    args, inputs = {}, []
    i = 0
    while i < len(argv):
        if argv[i] in ("--summary", "--json", "--save-points"):
            args[argv[i]] = argv[i + 1]
            i += 2
        else:
            inputs.append(argv[i])
            i += 1
    if not inputs:
        print(__doc__)
        return 2
    points = read_points(inputs)
    if "--save-points" in args:
        with gzip.open(args["--save-points"], "wt") as f:
            f.write("game,ply,material,score,result\n")
            for g, p, m, s, r in points:
                f.write(f"{g},{p},{m},{s},{r:g}\n")
    # Two-fold cross-validation: the games split in two halves by a hash of their number; each
    # half's points are predicted by the model fitted on the other half, and the calibration table
    # compares those predictions with every game's result. The model kept is fitted on all games.
    halves = [[p for p in points if fold_of(p[0]) == k] for k in (0, 1)]
    with multiprocessing.Pool(3) as pool:
        fitted = pool.map(fit, [halves[1], halves[0], points])
    (other_of_0, _), (other_of_1, _), (params, fit_ll) = fitted
    models = {0: other_of_0, 1: other_of_1}
    held_ll = sum(log_likelihood(models[k], halves[k]) * len(halves[k]) for k in (0, 1)) / len(points)
    rows = calibration(params, points, lambda p: chances(models[fold_of(p[0])], p[3], p[2]))
    text, worst = summary_text(points, halves, params, fit_ll, held_ll, rows)
    print(text)
    print("C++ (src/zelvan/wdl.cpp):")
    print("constexpr double centre[4] = {" + ", ".join(f"{c:.3f}" for c in params[:4]) + "};")
    print("constexpr double width[4] = {" + ", ".join(f"{c:.3f}" for c in params[4:]) + "};")
    if "--summary" in args:
        with open(args["--summary"], "w") as f:
            f.write(text)
    if "--json" in args:
        curves = {}
        for m in (24, 40, 58, 78):
            curves[str(m)] = [[s] + list(chances(params, s, m)) for s in range(-600, 601, 10)]
        with open(args["--json"], "w") as f:
            json.dump({"params": params, "held_out": rows, "curves": curves, "worst_gap": worst}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
