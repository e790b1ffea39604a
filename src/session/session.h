// The session: what every command layer of the program works on between its commands. The board
// that position commands build and searches search, the state one search leaves to the next, the
// set-up of the keys and the table, and the end of the process. It says nothing of a protocol:
// the UCI command loop and go read their lines and write their replies on top of it.
#pragma once

#include "board/board.h"
#include "board/fen.h"
#include "search/state.h"

struct Session {
    Board board;             // rebuilt by position, searched by go
    MoveCounters counters;   // of the board's FEN and the moves after it (only zelvan keeps them)
    SearchState search;  // the running search's state and what it carries to the next
};

// The one session of the process.
extern Session session;

// Draws the piece keys and allocates the 1 MB table, empty, at age 0: what uci sets up.
void set_up_keys_and_table();

// The same for a search asked for before any set-up (no table yet); nothing otherwise. The search
// recomputes the position's key with the new keys.
void set_up_keys_and_table_once();

// A new game: the table emptied and its age back to 0.
void new_game();

// Releases the table and ends the process with the status: what quit does, also during a search
// (the exact programs end with 1, zelvan with 0).
[[noreturn]] void end_process(int status);
