// zelvan: the engine of engine64 for GUI users (its arguments and protocol: zelvan/program.h).
#include "zelvan/program.h"

int main(int argc, char** argv) { return zelvan_main(argc, argv); }
