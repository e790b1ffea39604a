// zelvan's program as a function, so that a host other than the C runtime can run it with its
// arguments: the native program's main (src/zelvan.cpp) and the WebAssembly module's entry
// (src/web_main.cpp). Arguments: bench [DEPTH], --help, --version; without arguments UCI
// commands on standard input. Returns the status the program exits with.
#pragma once

int zelvan_main(int argc, char** argv);
