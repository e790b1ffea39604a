// Move ordering: captures sorted by key, two killer moves per ply, the stored move first.
#pragma once

#include "board/move.h"

struct Killers {
    Move first[max_ply + 1];   // the latest move that caused a cutoff at this ply
    Move second[max_ply + 1];  // the one that was first before it
};

// Exchange sort of the capture head of the list, largest key first.
void sort_captures(MoveList& list);
void killers_to_front(const Killers& killers, MoveList& list, int ply, int start);
void update_killers(Killers& killers, Move move, int ply);
void clear_killers(Killers& killers);
