// zelvan bench [DEPTH], and the bench command of its loop: the exact programs' bench positions and
// signature, searched by zelvan's own front with its reports silenced.
#pragma once

constexpr int default_bench_depth = 9;
constexpr int most_bench_depth = 50;

// Prints the positions and depth, the node sum (the bench signature) with time and speed, and last
// the line `N nodes M nps` that engine testing frameworks read. Returns the exit status.
int bench_command(int depth);

// The bench command of zelvan's loop: `bench [DEPTH]` (default 9). It searches with the keys and
// the 1 MB table of a new process, as the signature asks, and leaves the loop as ucinewgame and
// position startpos would: its keys as they were, the Hash option's table empty, the start
// position on the board. Lines sent meanwhile are read after it.
void bench_loop_command(const char* rest);
