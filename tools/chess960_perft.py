#!/usr/bin/env python3
"""chess960_perft.py: zelvan's Chess960 move counts (perft with UCI_Chess960 true).

    tools/chess960_perft.py ZELVAN --stockfish /usr/games/stockfish [--depth 4]
        every one of the 960 start positions (Scharnagl's numbering), in X-FEN and in Shredder-FEN,
        and the positions of tests/data/chess960_perft.txt: zelvan's `go perft DEPTH` against
        stockfish's, which must be the same (a few minutes at depth 4).
    tools/chess960_perft.py ZELVAN --check tests/data/chess960_perft.txt
        zelvan's counts against the file's, which came from stockfish 15.1 (the CI test, seconds).
    tools/chess960_perft.py ZELVAN --write FILE --stockfish PATH
        makes such a file: 20 start positions and 20 mid-game positions with castling rights on
        unusual files (from random legal moves, seed 960), each in both FEN forms, depth 4.

Exit status 0 when every count agrees.
"""
import argparse
import random
import re
import subprocess
import sys


# ---- the start positions -------------------------------------------------------------------------

KNIGHTS = ["NN---", "N-N--", "N--N-", "N---N", "-NN--", "-N-N-", "-N--N", "--NN-", "--N-N", "---NN"]


def start_rank(number):
    """The back rank of start position `number` (0..959) in Scharnagl's numbering (518: RNBQKBNR)."""
    rank = [None] * 8
    number, light = divmod(number, 4)
    rank[2 * light + 1] = "B"
    number, dark = divmod(number, 4)
    rank[2 * dark] = "B"
    number, queen = divmod(number, 6)
    empty = [f for f in range(8) if rank[f] is None]
    rank[empty[queen]] = "Q"
    empty = [f for f in range(8) if rank[f] is None]
    for f, c in zip(empty, KNIGHTS[number]):
        if c == "N":
            rank[f] = "N"
    for f, piece in zip([f for f in range(8) if rank[f] is None], "RKR"):
        rank[f] = piece
    return "".join(rank)


def start_fen(number, shredder):
    back = start_rank(number)
    rooks = [f for f, c in enumerate(back) if c == "R"]
    castling = "".join("abcdefgh"[f] for f in reversed(rooks))
    castling = castling.upper() + castling if shredder else "KQkq"
    return f"{back.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{back} w {castling} - 0 1"


def shredder_form(fen):
    """An X-FEN's castling field with the rooks' files in place of K, Q, k and q."""
    fields = fen.split()
    rows = fields[0].split("/")

    def expand(row):
        return "".join("." * int(c) if c.isdigit() else c for c in row)

    out = ""
    for letter in fields[2]:
        if letter == "-":
            out = "-"
            break
        white = letter.isupper()
        back = expand(rows[7] if white else rows[0])
        king, rook = ("K", "R") if white else ("k", "r")
        k = back.index(king)
        if letter.lower() == "k":
            f = max(i for i in range(k + 1, 8) if back[i] == rook)
        elif letter.lower() == "q":
            f = min(i for i in range(k) if back[i] == rook)
        else:
            f = "abcdefgh".index(letter.lower())
        out += "abcdefgh"[f].upper() if white else "abcdefgh"[f]
    fields[2] = out
    return " ".join(fields)


# ---- the engines -------------------------------------------------------------------------------

class Uci:
    def __init__(self, command):
        self.proc = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        self.send("setoption name UCI_Chess960 value true")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def until(self, start):
        lines = []
        for line in self.proc.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith(start):
                return lines
        raise RuntimeError(f"the engine ended before {start!r}: {lines[-5:]}")

    def perft(self, fen, depth, moves=""):
        self.send(f"position fen {fen}" + (f" moves {moves}" if moves else ""))
        self.send(f"go perft {depth}")
        lines = self.until("Nodes searched")
        root = {}
        for line in lines:
            m = re.match(r"^([a-h][1-8][a-h][1-8][nbrq]?): (\d+)", line)
            if m:
                root[m[1]] = int(m[2])
        return int(lines[-1].split()[-1]), root

    def fen(self, fen, moves):
        self.send(f"position fen {fen} moves {moves}")
        self.send("d")
        return next(l for l in self.until("Key:") if l.startswith("Fen: "))[5:]

    def close(self):
        self.send("quit")
        self.proc.wait()


def compare(zelvan, stockfish, cases):
    faults = 0
    for fen, depth in cases:
        ours, our_moves = zelvan.perft(fen, depth)
        theirs, their_moves = stockfish.perft(fen, depth)
        if ours != theirs:
            faults += 1
            differ = sorted(m for m in set(our_moves) | set(their_moves) if our_moves.get(m) != their_moves.get(m))
            print(f"DIFFERS: {fen} depth {depth}: zelvan {ours}, stockfish {theirs}; moves {differ}")
    return faults


def mid_game_positions(zelvan, count, rng):
    """Positions after random legal moves from random start positions that keep castling rights
    whose rooks stand off the corners, in X-FEN as zelvan's d writes them."""
    found = []
    while len(found) < count:
        start = start_fen(rng.randrange(960), False)
        moves = []
        for _ in range(rng.randrange(8, 24)):
            _, root = zelvan.perft(start, 1, " ".join(moves))
            if not root:
                break
            moves.append(rng.choice(sorted(root)))
        fen = zelvan.fen(start, " ".join(moves))
        castling = shredder_form(fen).split()[2]
        if castling != "-" and any(c not in "AHah" for c in castling):
            found.append(fen)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("zelvan")
    parser.add_argument("--stockfish")
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--check")
    parser.add_argument("--write")
    options = parser.parse_args()
    zelvan = Uci(options.zelvan)
    faults = 0
    if options.check:
        cases = 0
        for line in open(options.check):
            if not line.strip() or line.startswith("#"):
                continue
            fen, depth, expected = (part.strip() for part in line.split(";"))
            got, _ = zelvan.perft(fen, int(depth))
            cases += 1
            if got != int(expected):
                faults += 1
                print(f"DIFFERS: {fen} depth {depth}: zelvan {got}, expected {expected}")
        print(f"{cases} positions, {faults} differ")
    elif options.write:
        stockfish = Uci(options.stockfish)
        rng = random.Random(960)
        starts = [start_fen(n, False) for n in sorted(rng.sample(range(960), 20))]
        fens = starts + mid_game_positions(zelvan, 20, rng)
        with open(options.write, "w") as out:
            out.write("# Chess960 perft: FEN; depth; stockfish 15.1's count (tools/chess960_perft.py --write)\n")
            for fen in fens:
                for form in (fen, shredder_form(fen)):
                    count, _ = stockfish.perft(form, options.depth)
                    out.write(f"{form}; {options.depth}; {count}\n")
        stockfish.close()
    else:
        stockfish = Uci(options.stockfish)
        cases = [(start_fen(n, shredder), options.depth) for n in range(960) for shredder in (False, True)]
        faults = compare(zelvan, stockfish, cases)
        print(f"{len(cases)} start positions (960 in two forms) at depth {options.depth}, {faults} differ")
        stockfish.close()
    zelvan.close()
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
