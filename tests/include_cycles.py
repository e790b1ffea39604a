#!/usr/bin/env python3
"""Checks that the files of src/ include each other without a circle.

usage: include_cycles.py SRC_DIR

A file pair is a header and its source of one name in one folder (search/pv.h and
search/pv.cpp); a pair uses another when one of its files includes a header of the other
("folder/name.h", as the sources write them). The check fails when pairs use each other
through any chain, and prints each such group with the includes that close it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def pair_of(path):
    """The pair a file of src/ belongs to: its path without the extension."""
    return os.path.splitext(path)[0]


def read_uses(src):
    """{pair: {used pair: (including file, included header)}} over every .h and .cpp of src."""
    uses = {}
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            pair = pair_of(path)
            uses.setdefault(pair, {})
            with open(os.path.join(src, path), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(1)
                    if not os.path.exists(os.path.join(src, header)):
                        continue  # not a file of src/ (tests add their own include folders)
                    used = pair_of(header)
                    if used != pair:
                        uses[pair].setdefault(used, (path, header))
    return uses


def circles(uses):
    """The groups of two or more pairs that reach each other (Tarjan's strongly connected components)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(pair):
        index[pair] = low[pair] = counter[0]
        counter[0] += 1
        stack.append(pair)
        on_stack.add(pair)
        for used in uses.get(pair, {}):
            if used not in index:
                visit(used)
                low[pair] = min(low[pair], low[used])
            elif used in on_stack:
                low[pair] = min(low[pair], index[used])
        if low[pair] == index[pair]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == pair:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for pair in sorted(uses):
        if pair not in index:
            visit(pair)
    return groups


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    uses = read_uses(sys.argv[1])
    groups = circles(uses)
    for group in groups:
        print("circle: " + ", ".join(group))
        for pair in group:
            for used, (path, header) in sorted(uses[pair].items()):
                if used in group:
                    print(f"  {path} includes {header}")
    print(f"{len(uses)} file pairs, {len(groups)} circles")
    return 1 if groups else 0


if __name__ == "__main__":
    sys.exit(main())
