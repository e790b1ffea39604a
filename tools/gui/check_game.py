#!/usr/bin/env python3
"""Checks one game that xboard played between two UCI engines through polyglot.

Inputs: the PGN that xboard saved and the polyglot log of each engine (polyglot -log true -lf
FILE). The logs hold what each engine was told (`position ... moves ...`) and what it answered
(`bestmove ...`), in coordinate notation. From them the script rebuilds the whole game and asks
another program that knows the rules (Debian's stockfish, `go perft 1` lists the legal moves of a
position) whether every move of the game and every `bestmove` the engine under test sent was
legal. It also compares the game with the PGN (the same number of plies, the same destination
squares) and, when the PGN says the game ended in mate, that the last position has no legal move.

Exit status 0 when everything holds, 1 with the reasons on standard error otherwise.
"""
import argparse
import re
import subprocess
import sys

MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
RESULTS = ("1-0", "0-1", "1/2-1/2")


def read_log(path):
    """(start, moves, bestmove or None) for every search of the engine, in order."""
    searches = []
    current = None
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) < 3:
                continue
            where, text = parts[1], parts[2]
            if where == "Adapter->Engine:" and text.startswith("position "):
                body = text[len("position "):]
                start, _, moves = body.partition(" moves")
                current = [start.strip(), moves.split(), None]
                searches.append(current)
            elif where == "Engine->Adapter:" and text.startswith("bestmove"):
                words = text.split()
                if current is None:
                    searches.append(["?", [], words[1] if len(words) > 1 else ""])
                else:
                    current[2] = words[1] if len(words) > 1 else ""
                current = None
    return searches


def pgn_moves(path):
    """The result tag, the result at the end of the move text, the final comment, the SAN moves."""
    with open(path, errors="replace") as f:
        text = f.read()
    tag = re.search(r'\[Result "([^"]*)"\]', text)
    body = re.sub(r"^\[.*\]\s*$", "", text, flags=re.M)
    comments = re.findall(r"\{([^}]*)\}", body)
    body = re.sub(r"\{[^}]*\}", " ", body)
    body = re.sub(r"\([^)]*\)", " ", body)
    tokens = body.split()
    end = tokens[-1] if tokens else ""
    sans = [t for t in tokens
            if not re.match(r"^\d+\.+$", t) and t not in RESULTS + ("*",) and not t.startswith("$")]
    sans = [re.sub(r"^\d+\.+", "", t) for t in sans]
    return (tag.group(1) if tag else None), end, (comments[-1] if comments else ""), sans


def legal_moves(stockfish, start, game):
    """For each prefix of the game (0..len plies), the set of legal moves, from stockfish."""
    base = "position " + ("startpos" if start == "startpos" else start)
    script = []
    for k in range(len(game) + 1):
        script.append(base + (" moves " + " ".join(game[:k]) if k else ""))
        script.append("go perft 1")
    script.append("quit")
    out = subprocess.run([stockfish], input="\n".join(script) + "\n", capture_output=True,
                         text=True, timeout=60).stdout
    sets, current = [], set()
    for line in out.splitlines():
        m = re.match(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$", line)
        if m:
            current.add(m.group(1))
        elif line.startswith("Nodes searched"):
            sets.append(current)
            current = set()
    return sets


def san_matches(san, move):
    san = san.rstrip("+#!?")
    if san.startswith("O-O"):
        long_side = san.startswith("O-O-O")
        return move[0] == "e" and move[2] == ("c" if long_side else "g") and move[1] == move[3]
    m = re.search(r"([a-h][1-8])(=?([QRBN]))?$", san)
    if not m or m.group(1) != move[2:4]:
        return False
    promo = m.group(3).lower() if m.group(3) else ""
    return promo == move[4:]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pgn", required=True)
    ap.add_argument("--engine-log", required=True, help="polyglot log of the engine under test")
    ap.add_argument("--opponent-log", required=True)
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    args = ap.parse_args()

    faults = []
    mine = read_log(args.engine_log)
    theirs = read_log(args.opponent_log)
    tag, end, last_comment, sans = pgn_moves(args.pgn)

    if tag not in RESULTS or end != tag:
        faults.append(f"game not finished: Result tag {tag!r}, move text ends with {end!r}")
    if not any(s[2] is not None for s in mine):
        faults.append("the engine sent no bestmove")

    # The game: the longest of the move lists the engines were given, each with its answer.
    lines = []
    for start, moves, best in mine + theirs:
        lines.append((start, moves + ([best] if best and MOVE.match(best) else [])))
    start, game = max(lines, key=lambda x: len(x[1])) if lines else ("startpos", [])
    for s, moves in lines:
        if s != start or moves != game[:len(moves)]:
            faults.append(f"move list {' '.join(moves[-3:])} (ply {len(moves)}) is not part of "
                          f"the game")
            break

    sets = legal_moves(args.stockfish, start, game)
    if len(sets) != len(game) + 1:
        faults.append(f"stockfish answered {len(sets)} of {len(game) + 1} perft queries")
    else:
        for k, move in enumerate(game):
            if move not in sets[k]:
                faults.append(f"ply {k + 1}: {move} is not legal after "
                              f"{' '.join(game[max(0, k - 4):k])}")
        for s, moves, best in mine:
            k = len(moves)
            if s == start and moves == game[:k] and best is not None and best not in sets[k]:
                faults.append(f"the engine answered bestmove {best!r} after ply {k}, "
                              f"not a legal move")
        if "mate" in last_comment.lower() and "stalemate" not in last_comment.lower() \
                and sets[len(game)]:
            faults.append(f"the PGN says {last_comment!r} but the last position has "
                          f"{len(sets[len(game)])} legal moves")

    # A move that arrives after its side's flag fell is in the log but not in the PGN.
    on_time = re.search(r"on time|flag fell", last_comment)
    if on_time and len(sans) == len(game) - 1:
        game = game[:-1]
    if len(sans) != len(game):
        faults.append(f"the PGN has {len(sans)} plies, the engines' logs {len(game)}")
    for k, (san, move) in enumerate(zip(sans, game)):
        if not san_matches(san, move):
            faults.append(f"ply {k + 1}: the PGN has {san}, the engines played {move}")
            break

    searches = sum(1 for s in mine if s[2] is not None)
    print(f"game: {len(game)} plies, result {tag} {{{last_comment}}}; the engine answered "
          f"{searches} searches; {len(faults)} faults (moves checked against stockfish's "
          f"legal moves)")
    for fault in faults:
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
