// zelvan's command loop: the UCI protocol as GUIs and match tools use it, around the same search
// as the exact programs'. main hands it the settings record, which setoption changes.
#pragma once

#include "search/gui_settings.h"

constexpr const char* zelvan_version = "0.1.0";

// Answers one command line; quit ends the process with status 0.
void run_gui_command(GuiSettings& settings, const char* line);

// Sets up the keys, the table (settings.hash_megabytes) and the start position, then answers
// commands until quit or the end of input (returns 0).
int gui_command_loop(GuiSettings& settings);

// zelvan bench [DEPTH]: the exact programs' bench positions and signature, searched by this
// program's driver with its reports silenced. Returns the exit status.
int gui_bench(int depth);
