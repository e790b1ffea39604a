#include "search/search.h"

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "eval/quiesce.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/repetition.h"

namespace {

// Captures by key, then the killers (behind the best capture when there is one), then the stored move first.
inline void order_moves(const Killers& killers, MoveList& list, uint8_t ply, uint64_t key) {
    sort_captures(list);
    const uint8_t start = (list.capture_count > 0 && list.sort_keys[0] >= 0) ? 1 : 0;
    killers_to_front(killers, list, ply, start);
    uint8_t found = 0;
    probe_move(hash_table, list, key, found);
}

// The horizon, or the last ply the line arrays hold.
inline bool at_horizon(uint8_t ply, uint8_t limit) { return ply >= limit || ply >= max_ply; }

}  // namespace

int32_t search_white(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                     uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done) {
    int32_t best = -infinity_score;
    const uint64_t node_key = board.hash_key;
    if (state.control.stop) return 0;
    if (at_horizon(ply, limit)) {
        poll_step(state.control);
        return quiesce_white(state, board, alpha, beta, ply, pv_node);
    }
    if (is_repetition(zobrist, state.path_keys, ply)) {
        if (pv_node) record_line(state.lines, 0, ply);
        return 0;
    }
    if (!pv_node) {
        const int32_t stored = probe_score_white(hash_table, node_key, ply, limit, alpha, beta);
        if (stored != no_score) return stored;
        const int d = limit - ply;
        if (d < 5 && !in_check) {
            const int32_t margin = static_margin[d];
            const int32_t diff = material_balance(board);
            if (diff - margin >= beta) {
                const int32_t s = diff + evaluate(board);
                if (s >= beta + margin) return s;
            }
        }
    }
    const int32_t null_score = null_move_white(state, board, alpha, beta, limit, ply, last_kind, pv_node, in_check,
                                               null_done, static_cast<uint8_t>(ply + 1), node_key);
    if (null_score != no_score) return null_score;

    MoveList list;
    generate_captures_white(list, board);
    generate_quiet_white(list, board);
    order_moves(state.killers, list, ply, node_key);
    const uint8_t late = static_cast<uint8_t>(list.capture_count + 2);

    PvLine own_line;
    own_line.length = 0;
    MoveUndo undo;
    bool legal_found = false, improved = false;
    uint8_t best_index = 0, improved_index = 0;
    // Only moves that can expose the king get the attack test (in_check is the king's state here).
    const Bitboard exposing = in_check ? ~Bitboard{0} : white_exposing_lines(board);
    for (uint8_t i = 0; i < list.count; ++i) {
        make_move_white(board, i, undo, list.moves);
        if (may_expose_king(exposing, list.moves[i]) && white_king_attacked(board)) {
            unmake_move_white(board, i, undo, list.moves);
            continue;
        }
        ++state.control.nodes;
        legal_found = true;
        if (pv_node) state.lines.current.moves[ply] = list.moves[i];
        update_hash_key(zobrist, WHITE, i, list.moves, board, undo);
        prefetch_slot(hash_table, board.hash_key);
        state.path_keys[ply + 1] = board.hash_key;
        uint8_t child_limit = limit, child_in_check = 0;
        extend_if_black_in_check(board, limit, child_limit, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        const uint8_t child_ply = static_cast<uint8_t>(ply + 1);

        int32_t s;
        if (pv_node) {
            if (i == 0) {
                s = search_black(state, board, alpha, beta, child_limit, child_ply, kind, 1, child_in_check, null_done);
            } else {
                s = search_black(state, board, alpha, alpha + 1, child_limit, child_ply, kind, 0, child_in_check,
                                 null_done);
                if (s > alpha)
                    s = search_black(state, board, alpha, beta, child_limit, child_ply, kind, 1, child_in_check,
                                     null_done);
            }
        } else if (i > late && !child_in_check && !in_check && child_limit - ply >= 3) {
            s = search_black(state, board, alpha, alpha + 1, static_cast<uint8_t>(child_limit - 1), child_ply, kind, 0,
                             child_in_check, null_done);
            if (s > alpha)
                s = search_black(state, board, alpha, alpha + 1, child_limit, child_ply, kind, 0, child_in_check,
                                 null_done);
        } else {
            s = search_black(state, board, alpha, alpha + 1, child_limit, child_ply, kind, 0, child_in_check,
                             null_done);
        }
        unmake_move_white(board, i, undo, list.moves);
        board.hash_key = node_key;

        if (s > best) {
            if (s > alpha) {
                if (s >= beta) {
                    if (kind != kind_capture) update_killers(state.killers, i, list, ply);
                    store_hash_entry(hash_table, i, node_key, list.moves, s, 2, ply, limit);
                    return s;
                }
                alpha = s;
                improved = true;
                improved_index = i;
                if (pv_node) save_best_line(state.lines, own_line);
            }
            best = s;
            best_index = i;
        }
    }
    if (!legal_found) {
        const int32_t score = white_king_attacked(board) ? -mate_score + mate_ply_step * ply : 0;
        if (pv_node) record_line(state.lines, score, ply);
        return score;
    }
    if (improved) {
        if (pv_node) restore_best_line(state.lines, own_line);
        store_hash_entry(hash_table, improved_index, node_key, list.moves, alpha, 1, ply, limit);
        return best;
    }
    store_hash_entry(hash_table, best_index, node_key, list.moves, best, 3, ply, limit);
    return best;
}

int32_t search_black(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                     uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done) {
    int32_t best = infinity_score;
    const uint64_t node_key = board.hash_key;
    if (state.control.stop) return 0;
    if (at_horizon(ply, limit)) {
        poll_step(state.control);
        return quiesce_black(state, board, alpha, beta, ply, pv_node);
    }
    if (is_repetition(zobrist, state.path_keys, ply)) {
        if (pv_node) record_line(state.lines, 0, ply);
        return 0;
    }
    if (!pv_node) {
        const int32_t stored = probe_score_black(hash_table, node_key, ply, limit, alpha, beta);
        if (stored != no_score) return stored;
        const int d = limit - ply;
        if (d < 5 && !in_check) {
            const int32_t margin = static_margin[d];
            const int32_t diff = material_balance(board);
            if (diff + margin <= alpha) {
                const int32_t s = diff + evaluate(board);
                if (s <= alpha - margin) return s;
            }
        }
    }
    const int32_t null_score = null_move_black(state, board, alpha, beta, limit, ply, last_kind, pv_node, in_check,
                                               null_done, static_cast<uint8_t>(ply + 1), node_key);
    if (null_score != no_score) return null_score;

    MoveList list;
    generate_captures_black(list, board);
    generate_quiet_black(list, board);
    order_moves(state.killers, list, ply, node_key);
    const uint8_t late = static_cast<uint8_t>(list.capture_count + 2);

    PvLine own_line;
    own_line.length = 0;
    MoveUndo undo;
    bool legal_found = false, improved = false;
    uint8_t best_index = 0, improved_index = 0;
    // Only moves that can expose the king get the attack test (in_check is the king's state here).
    const Bitboard exposing = in_check ? ~Bitboard{0} : black_exposing_lines(board);
    for (uint8_t i = 0; i < list.count; ++i) {
        make_move_black(board, i, undo, list.moves);
        if (may_expose_king(exposing, list.moves[i]) && black_king_attacked(board)) {
            unmake_move_black(board, i, undo, list.moves);
            continue;
        }
        ++state.control.nodes;
        legal_found = true;
        if (pv_node) state.lines.current.moves[ply] = list.moves[i];
        update_hash_key(zobrist, BLACK, i, list.moves, board, undo);
        prefetch_slot(hash_table, board.hash_key);
        state.path_keys[ply + 1] = board.hash_key;
        uint8_t child_limit = limit, child_in_check = 0;
        extend_if_white_in_check(board, limit, child_limit, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        const uint8_t child_ply = static_cast<uint8_t>(ply + 1);

        int32_t s;
        if (pv_node) {
            if (i == 0) {
                s = search_white(state, board, alpha, beta, child_limit, child_ply, kind, 1, child_in_check, null_done);
            } else {
                s = search_white(state, board, beta - 1, beta, child_limit, child_ply, kind, 0, child_in_check,
                                 null_done);
                if (s < beta)
                    s = search_white(state, board, alpha, beta, child_limit, child_ply, kind, 1, child_in_check,
                                     null_done);
            }
        } else if (i > late && !child_in_check && !in_check && child_limit - ply >= 3) {
            s = search_white(state, board, beta - 1, beta, static_cast<uint8_t>(child_limit - 1), child_ply, kind, 0,
                             child_in_check, null_done);
            if (s < beta)
                s = search_white(state, board, beta - 1, beta, child_limit, child_ply, kind, 0, child_in_check,
                                 null_done);
        } else {
            s = search_white(state, board, beta - 1, beta, child_limit, child_ply, kind, 0, child_in_check,
                             null_done);
        }
        unmake_move_black(board, i, undo, list.moves);
        board.hash_key = node_key;

        if (s < best) {
            if (s < beta) {
                if (s <= alpha) {
                    if (kind != kind_capture) update_killers(state.killers, i, list, ply);
                    store_hash_entry(hash_table, i, node_key, list.moves, s, 2, ply, limit);
                    return s;
                }
                beta = s;
                improved = true;
                improved_index = i;
                if (pv_node) save_best_line(state.lines, own_line);
            }
            best = s;
            best_index = i;
        }
    }
    if (!legal_found) {
        const int32_t score = black_king_attacked(board) ? mate_score - mate_ply_step * ply : 0;
        if (pv_node) record_line(state.lines, score, ply);
        return score;
    }
    if (improved) {
        if (pv_node) restore_best_line(state.lines, own_line);
        store_hash_entry(hash_table, improved_index, node_key, list.moves, beta, 1, ply, limit);
        return best;
    }
    store_hash_entry(hash_table, best_index, node_key, list.moves, best, 3, ply, limit);
    return best;
}
