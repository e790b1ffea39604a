// zelvan's front of the root loops (search/root.h): the same search as the exact programs', with
// what GUIs expect around it: several lines (MultiPV), a node limit, a mate limit, restricted root
// moves, pondering, no bestmove before stop in an infinite search, a legal move for every depth,
// and its own report lines.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/root.h"
#include "search/root_ranking.h"
#include "search/state.h"
#include "search/time.h"
#include "zelvan/go_request.h"
#include "zelvan/settings.h"

// The running search as the front sees it; the command layer's line reader changes it on
// ponderhit while the search polls its input.
struct ZelvanFront {
    GoRequest request;
    const ZelvanSettings* settings;
    Colour side;
    ClockPlan clock;            // in force: the go line's; a go ponder's from its ponderhit on
    bool pondering;             // no clock until ponderhit
    bool wait_for_stop;         // bestmove only after stop (or ponderhit while pondering)
    uint64_t iteration_nodes;   // sum of the counted iterations' node totals (the bench signature's)
    RootRanking reported;       // the ranking of the last iteration reported
    int reported_depth;         // 0 before the first
    int32_t reported_score;
    int64_t last_iteration_end; // wall clock
    int elo;                    // the playing strength (full_strength_elo: the full search)
    int lines;                  // root moves ranked: the GUI's MultiPV, more in a weakened search
    uint64_t root_key;          // of the position searched
    int root_material;          // of the position searched, for the win/draw/loss chances

    static constexpr bool polls_before_root_moves = true;
    int ranked_lines() const { return lines; }
    bool searches_depth(int) const { return true; }
    void select_root_moves(MoveList& list) const { keep_searchmoves(request, list); }
    void root_move_started(const SearchState& state, Move move, int number, int depth) const;
    void root_move_counted(const SearchState& state, Colour us, bool new_best, int number, int depth) const;
    bool iteration_done(SearchState& state, Colour us, const IterationResult& done);
    void answer(SearchState& state, Colour us, bool root_without_moves);
};

// Searches the board for the request the front holds and prints its info lines and bestmove
// (nothing when the settings say silent).
void search_request(SearchState& state, Board& board, ZelvanFront& front);

// ponderhit: the clock of the request applies from now on, and bestmove is due when the search
// ends (at once when it has ended already).
void apply_ponderhit(SearchState& state, ZelvanFront& front);
