// zelvan bench [DEPTH]: the exact programs' bench positions and signature, searched by zelvan's
// own front with its reports silenced.
#pragma once

// Prints the positions and depth, then the node sum (the bench signature), time and speed.
// Returns the exit status.
int bench_command(int depth);
