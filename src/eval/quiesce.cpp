/*
 * Searches captures until the position is quiet, in two mutually recursive functions, one per
 * side. Scores stay in white's view, so nothing is negated between plies: white raises alpha and
 * black lowers beta. Each node starts from the static score, drops targets worth too little, then
 * makes, searches and unmakes the sorted captures on one shared board. With line_flag set, nodes
 * also write moves into state.lines, which deeper nodes share, hence the local copy in own_line.
 */
#include "eval/quiesce.h"

#include "board/generate.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "search/state.h"
#include "search/ordering.h"
#include "search/pv.h"

namespace {

// Gaps between the static score and the bound beyond which pawns, then knights and bishops, then
// rooks are no longer tried as targets. Queens and kings always stay in.
constexpr int32_t pawn_margin = 160;
constexpr int32_t minor_margin = 500;
constexpr int32_t rook_margin = 700;
constexpr int32_t mate_score = 1000000;
// Taken off per ply, so a nearer king capture scores higher: 997000 at ply 3 against 995000 at ply
// 5.
constexpr int32_t mate_step = 1000;

// A node that raised its bound either keeps the stand-pat line or puts back its best capture's line.
inline void finish_line(PvTable& lines, bool raised, uint8_t line_flag, int32_t best, int32_t initial_best, uint8_t ply,
                        const PvLine& own_line) {
    if (!raised || !line_flag) return;
    // Equality means that the stand-pat raised the bound, because a capture that raises it also
    // moves best past its starting value.
    if (best == initial_best) record_line(lines, best, ply);
    else restore_best_line(lines, own_line);
}

}  // namespace

int32_t quiesce_white(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t ply, uint8_t line_flag) {
    const int32_t sp = static_score(board);
    bool raised = false;
    if (sp > alpha) {
        if (sp >= beta) return sp;
        alpha = sp;
        raised = true;
    }
    int32_t best = sp;
    PvLine own_line;
    own_line.length = 0;
    // The last ply of the line arrays, or a capture search that has spent its budget: stand pat.
    if (ply >= max_ply || quiesce_budget_spent(state.control)) {
        finish_line(state.lines, raised, line_flag, best, best, ply, own_line);
        return best;
    }

    Bitboard targets = board.all_black_piece;
    // True only if the stand-pat left alpha alone, since alpha would otherwise equal sp. With
    // alpha 1000 and sp 400, the gap of 600 drops pawns, knights and bishops but keeps rooks, and
    // best starts at 560, still below alpha.
    if (sp < alpha - pawn_margin) {
        targets &= ~board.black_piece[PAWN];
        if (sp < alpha - minor_margin) {
            targets &= ~(board.black_piece[KNIGHT] | board.black_piece[BISHOP]);
            if (sp < alpha - rook_margin) targets &= ~board.black_piece[ROOK];
        }
        best = sp + pawn_margin;
    }
    const int32_t initial_best = best;
    MoveList list;
    generate_captures<WHITE>(list, board, targets);
    sort_captures(list);

    MoveUndo undo;
    for (uint8_t i = 0; i < list.capture_count; ++i) {
        make_move_white(board, i, undo, list.moves);
        if (line_flag) state.lines.current.moves[ply] = list.moves[i];
        // Tested before the recursion, so the search does not go on without a king. The move must
        // be taken back first, as the caller continues on the same board.
        if (move_captured(list.moves[i]) == KING) {
            unmake_move_white(board, i, undo, list.moves);
            const int32_t score = mate_score - mate_step * ply;
            if (line_flag) record_line(state.lines, score, ply);
            return score;
        }
        const int32_t score = quiesce_black(state, board, alpha, beta, static_cast<uint8_t>(ply + 1), line_flag);
        unmake_move_white(board, i, undo, list.moves);
        // A score above best but not above alpha still tightens the returned value, without
        // touching the window or the line.
        if (score > best) {
            if (score > alpha) {
                if (score >= beta) return score;
                alpha = score;
                raised = true;
                if (line_flag) save_best_line(state.lines, own_line);
            }
            best = score;
        }
    }
    finish_line(state.lines, raised, line_flag, best, initial_best, ply, own_line);
    return best;
}

int32_t quiesce_black(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t ply, uint8_t line_flag) {
    const int32_t sp = static_score(board);
    bool raised = false;
    if (sp < beta) {
        if (sp <= alpha) return sp;
        beta = sp;
        raised = true;
    }
    int32_t best = sp;
    PvLine own_line;
    own_line.length = 0;
    // The last ply of the line arrays, or a capture search that has spent its budget: stand pat.
    if (ply >= max_ply || quiesce_budget_spent(state.control)) {
        finish_line(state.lines, raised, line_flag, best, best, ply, own_line);
        return best;
    }

    Bitboard targets = board.all_white_piece;
    // With beta 0 and sp 300, only pawns are dropped and best starts at 140, still above beta.
    if (sp > beta + pawn_margin) {
        targets &= ~board.white_piece[PAWN];
        if (sp > beta + minor_margin) {
            targets &= ~(board.white_piece[KNIGHT] | board.white_piece[BISHOP]);
            if (sp > beta + rook_margin) targets &= ~board.white_piece[ROOK];
        }
        best = sp - pawn_margin;
    }
    const int32_t initial_best = best;
    MoveList list;
    generate_captures<BLACK>(list, board, targets);
    sort_captures(list);

    MoveUndo undo;
    for (uint8_t i = 0; i < list.capture_count; ++i) {
        make_move_black(board, i, undo, list.moves);
        if (line_flag) state.lines.current.moves[ply] = list.moves[i];
        if (move_captured(list.moves[i]) == KING) {
            unmake_move_black(board, i, undo, list.moves);
            const int32_t score = -(mate_score - mate_step * ply);
            if (line_flag) record_line(state.lines, score, ply);
            return score;
        }
        const int32_t score = quiesce_white(state, board, alpha, beta, static_cast<uint8_t>(ply + 1), line_flag);
        unmake_move_black(board, i, undo, list.moves);
        if (score < best) {
            if (score < beta) {
                if (score <= alpha) return score;
                beta = score;
                raised = true;
                if (line_flag) save_best_line(state.lines, own_line);
            }
            best = score;
        }
    }
    finish_line(state.lines, raised, line_flag, best, initial_best, ply, own_line);
    return best;
}
