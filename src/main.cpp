// Engine entry point: no arguments, UCI commands on standard input.
#include "uci/command_loop.h"

int main() { return command_loop(); }
