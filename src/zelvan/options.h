// zelvan's options as the GUI sees them: the uci command's reply (identity and options) and
// setoption.
#pragma once

#include "zelvan/settings.h"

constexpr const char* zelvan_version = ZELVAN_VERSION;  // the file VERSION, through CMake

// id name, id author, one option line per option, uciok.
void uci_command();

// setoption name NAME [value VALUE]: names are compared ignoring case and may hold blanks; a value
// outside its range is taken into it and said so; what cannot be read is said in an info string.
void setoption_command(ZelvanSettings& settings, const char* line);
