// zelvan's command loop: the UCI protocol as GUIs and match tools use it, around the same search
// as the exact programs'. main hands it the settings record, which setoption changes.
#pragma once

#include "zelvan/settings.h"

// Answers one command line; quit ends the process with status 0.
void run_zelvan_command(ZelvanSettings& settings, const char* line);

// Sets up the keys, the table (settings.hash_megabytes) and the start position, then answers
// commands until quit or the end of input (returns 0).
int zelvan_command_loop(ZelvanSettings& settings);
