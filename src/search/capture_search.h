// The capture search below the horizon, as templates on the colour and the rules, for the files
// that specialize quiesce<Us, Rules> with them (exact_capture_search.cpp, zelvan/rules_search.cpp), each with
// its own local copy: the static score stands pat, the captures and promotions that may still
// matter are searched best-looking first, and the capture of a king ends the line as a mate. It
// has no depth limit; a node budget per horizon node bounds it.
#pragma once

#include "board/generate.h"
#include "board/make_move.h"
#include "board/rules.h"
#include "eval/evaluate.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/score.h"
#include "search/state.h"

namespace {

constexpr int32_t pawn_margin = 160;
constexpr int32_t minor_margin = 500;
constexpr int32_t rook_margin = 700;

// A node that records its line and raised its bound either keeps the stand-pat line (its best is
// still the one it started with) or puts back its best capture's line.
inline void finish_line(PvTable& lines, bool record, bool stood_pat, int32_t best, int ply, const PvLine& own_line) {
    if (!record) return;
    if (stood_pat) record_line(lines, best, ply);
    else restore_best_line(lines, own_line);
}

// The capture search of colour Us. The recursion stays within the file that includes this one;
// the search enters it through that file's quiesce<Us, Rules>.
template <Colour Us, class Rules>
HOT_CALL int32_t capture_search(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    int32_t& own = Score::own(window.alpha, window.beta);  // alpha for white, beta for black
    const int32_t cut = Score::cut(window.alpha, window.beta);

    // Stand pat: the static score may end the node or raise its bound.
    const int32_t sp = static_score(board);
    bool raised = false;
    if (Score::better(sp, own)) {
        if (Score::reaches(sp, cut)) return sp;
        own = sp;
        raised = true;
    }
    int32_t best = sp;
    PvLine own_line;
    own_line.length = 0;
    // The last ply of the line arrays, or a capture search that has spent its budget: stand pat.
    if (ply >= max_ply || quiesce_budget_spent(state.control)) {
        finish_line(state.carried.lines, raised && records_line, true, best, ply, own_line);
        return best;
    }

    // Delta pruning: far below the own bound, captures of pawns (then of minor pieces, then of
    // rooks) cannot bring the score back, and are not generated.
    Bitboard targets = board.occupancy[Them];
    const Bitboard* their = board.pieces[Them];
    if (Score::better(own - Score::sign * pawn_margin, sp)) {
        targets &= ~their[PAWN];
        if (Score::better(own - Score::sign * minor_margin, sp)) {
            targets &= ~(their[KNIGHT] | their[BISHOP]);
            if (Score::better(own - Score::sign * rook_margin, sp)) targets &= ~their[ROOK];
        }
        best = sp + Score::sign * pawn_margin;
    }
    const int32_t initial_best = best;
    MoveList list;
    generate_captures<Us>(list, board, targets);
    sort_captures(list);

    // The captures, best key first; a king capture ends the line as a mate.
    MoveUndo undo;
    for (int i = 0; i < list.capture_count; ++i) {
        const Move move = list.moves[i];
        make_move<Us, Rules>(board, move, undo);
        if (records_line) state.carried.lines.current.moves[ply] = move;
        if (move_captured(move) == KING) {
            unmake_move<Us, Rules>(board, move, undo);
            const int32_t score = mated_score<Them>(ply);
            if (records_line) record_line(state.carried.lines, score, ply);
            return score;
        }
        const int32_t score = capture_search<Them, Rules>(state, board, window, ply + 1, records_line);
        unmake_move<Us, Rules>(board, move, undo);
        if (Score::better(score, best)) {
            if (Score::better(score, own)) {
                if (Score::reaches(score, cut)) return score;
                own = score;
                raised = true;
                if (records_line) save_best_line(state.carried.lines, own_line);
            }
            best = score;
        }
    }

    // The line of the result.
    finish_line(state.carried.lines, raised && records_line, best == initial_best, best, ply, own_line);
    return best;
}

}  // namespace
