// The interior nodes of the search, as templates on the colour and the rules, for the files that
// specialize search<Us, Rules> with them: exact_search.cpp for the exact programs' rules,
// zelvan/rules_search.cpp for zelvan's. Each of them gets its own copy, local to it.
//
// The node of one colour looks at the horizon, repetition, the stored score, the static cutoff
// and the null move before it generates its moves, then searches them in order (the first of a
// principal-variation node with the full window, the others with a null window first, late quiet
// moves one ply shallower first) and stores what it found. Under the fifty-move rule a position
// whose half-move clock has reached 100 is a draw unless it is mate, and a node whose lines may
// reach that clock neither takes a stored score nor stores its own (search/fifty_move_rule.h).
#pragma once

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/rules.h"
#include "eval/evaluate.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/fifty_move_rule.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/score.h"
#include "search/search.h"
#include "search/stored_score.h"

namespace {

// Captures by key, then the killers (behind the best capture when there is one), then the stored move first.
inline void order_moves(const Killers& killers, MoveList& list, int ply, uint64_t key) {
    sort_captures(list);
    const uint8_t start = (list.capture_count > 0 && list.sort_keys[0] >= 0) ? 1 : 0;
    killers_to_front(killers, list, ply, start);
    stored_move_to_front(hash_table, list, key);
}

// Margins of the static cutoff by remaining depth.
constexpr int32_t static_margin[8] = {130, 130, 300, 300, 300, 300, 300, 300};

// The horizon, or the last ply the line arrays hold.
inline bool at_horizon(int ply, int limit) { return ply >= limit || ply >= max_ply; }

template <Colour Us, class Rules>
HOT_CALL int32_t alpha_beta(SearchState& state, Board& board, Window window, Node node);

// Whether the side to move has a legal move: what tells a mate from a draw by the fifty-move rule.
template <Colour Us, class Rules>
bool has_legal_move(Board& board) {
    MoveList list;
    generate_moves<Us, Rules>(list, board);
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        make_move<Us, Rules>(board, list.moves[i], undo);
        const bool legal = king_attacked<Us>(board) == 0;
        unmake_move<Us, Rules>(board, list.moves[i], undo);
        if (legal) return true;
    }
    return false;
}

// ---- Null move -------------------------------------------------------------------------------
// The side to move passes; if the opponent, moving twice, still cannot get past the node's bound,
// the node fails high. With six or more plies left a shallower search of the node itself must
// confirm it.

inline bool null_move_allowed(const SearchControl& control, const Node& node) {
    return !control.null_move_off && !node.has(after_null) && node.limit > 4 && node.limit - node.ply >= 2 &&
           !node.has(pv_node) && node.last_kind != kind_capture && !node.has(in_check);
}

struct PassState {
    uint8_t en_passant_possible, en_passant_file, en_passant_rank;
    uint64_t nodes;
};

// Hands the move to the opponent: the en passant part leaves the key, the side key flips.
inline PassState make_pass(SearchControl& control, Board& board) {
    const PassState saved{board.en_passant_possible, board.en_passant_file, board.en_passant_rank, control.nodes};
    uint64_t key = board.key;
    if (board.en_passant_possible) key ^= en_passant_key_part(board.en_passant_file, board.en_passant_rank);
    board.key = key ^ side_key;
    board.en_passant_possible = board.en_passant_file = board.en_passant_rank = 0;
    board.side_to_move = opponent(board.side_to_move);
    return saved;
}

// The nodes of the null-move search are not counted.
inline void unmake_pass(SearchControl& control, Board& board, const PassState& saved, uint64_t node_key) {
    control.nodes = saved.nodes;
    board.en_passant_possible = saved.en_passant_possible;
    board.en_passant_file = saved.en_passant_file;
    board.en_passant_rank = saved.en_passant_rank;
    board.key = node_key;
    board.side_to_move = opponent(board.side_to_move);
}

template <Colour Us, class Rules>
int32_t try_null_move(SearchState& state, Board& board, Window window, const Node node) {
    using Score = ScoreSide<Us>;
    if (!null_move_allowed(state.control, node)) return no_score;
    const int32_t own = Score::own(window.alpha, window.beta), cut = Score::cut(window.alpha, window.beta);
    const uint64_t node_key = board.key;
    const PassState saved = make_pass(state.control, board);
    if constexpr (Rules::fifty_move_rule) state.rule_clock[node.ply + 1] = state.rule_clock[node.ply] + 1;
    const int32_t s =
        alpha_beta<opponent(Us), Rules>(state, board, Score::past(own), Node{node.limit - 4, node.ply + 1, node.last_kind, after_null});
    unmake_pass(state.control, board, saved, node_key);
    if (!Score::reaches(s, cut)) return no_score;
    if (node.limit - node.ply < 6) return cut;
    const int32_t v =
        alpha_beta<Us, Rules>(state, board, Score::reaching(cut), Node{node.limit - 5, node.ply, node.last_kind, after_null});
    return Score::reaches(v, cut) ? cut : no_score;
}

// ---- The node --------------------------------------------------------------------------------
// The node of colour Us. The recursion stays within this file, so the compiler sees every call of
// it; the root and the tests enter through search<Us> below.
template <Colour Us, class Rules>
HOT_CALL int32_t alpha_beta(SearchState& state, Board& board, Window window, const Node node) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    const int limit = node.limit, ply = node.ply;
    const bool pv = node.has(pv_node), checked = node.has(in_check);
    int32_t best = Score::worst;
    const uint64_t node_key = board.key;

    // Stop, the fifty-move rule, horizon, repetition.
    if (state.control.stop) return 0;
    if constexpr (Rules::fifty_move_rule) {
        if (state.rule_clock[ply] >= fifty_move_clock) {
            // A leaf as the horizon is: a tree that ends in such draws before its horizon (a deep
            // search of a quiet ending) must still read its input and its clock.
            poll_step(state.control);
            const int32_t score = checked && !has_legal_move<Us, Rules>(board) ? mated_score<Us>(ply) : 0;
            if (pv) record_line(state.carried.lines, score, ply);
            return score;
        }
    }
    if (at_horizon(ply, limit)) {
        poll_step(state.control);
        return quiesce<Us, Rules>(state, board, window, ply, pv);
    }
    if (is_repetition(game_history, state.path_keys, ply)) {
        if (pv) record_line(state.carried.lines, 0, ply);
        return 0;
    }

    // own: the bound this side raises (alpha for white, beta for black); cut: the other one,
    // which a score of this side must reach to end the node.
    int32_t& own = Score::own(window.alpha, window.beta);
    const int32_t cut = Score::cut(window.alpha, window.beta);

    // The stored score and the static cutoff, off the principal variation.
    const bool table_scores = scores_without_clock<Rules>(state, ply, limit);
    if (!pv) {
        if (table_scores) {
            const int32_t stored = stored_score_deciding<Us>(hash_table, node_key, limit - ply, window);
            if (stored != no_score) return stored;
        }
        const int d = limit - ply;
        if (d < 5 && !checked) {
            // Material alone is past the other bound by the margin, and so is the whole
            // evaluation by a second margin.
            const int32_t margin = static_margin[d];
            const int32_t diff = material_balance(board);
            if (Score::reaches(diff - Score::sign * margin, cut)) {
                const int32_t s = diff + evaluate(board);
                if (Score::reaches(s, cut + Score::sign * margin)) return s;
            }
        }
    }

    // The null move.
    const int32_t null_score = try_null_move<Us, Rules>(state, board, window, node);
    if (null_score != no_score) return null_score;

    // The moves, in order.
    MoveList list;
    generate_moves<Us, Rules>(list, board);
    order_moves(state.killers, list, ply, node_key);
    const int late = list.capture_count + 2;

    PvLine own_line;
    own_line.length = 0;
    MoveUndo undo;
    bool legal_found = false, improved = false;
    int best_index = 0, improved_index = 0;
    // Only moves that can expose the king get the attack test (checked is the king's state here).
    const Bitboard exposing = checked ? ~Bitboard{0} : exposing_lines<Us>(board);
    for (int i = 0; i < list.count; ++i) {
        // Make the move; an illegal one is taken back at once.
        make_move<Us, Rules>(board, list.moves[i], undo);
        if (may_expose_king(exposing, list.moves[i]) && king_attacked<Us>(board)) {
            unmake_move<Us, Rules>(board, list.moves[i], undo);
            continue;
        }
        ++state.control.nodes;
        legal_found = true;
        if (pv) state.carried.lines.current.moves[ply] = list.moves[i];
        update_hash_key<Us, Rules>(zobrist, list.moves[i], board, undo);
        prefetch_slot(hash_table, board.key);
        state.path_keys[ply + 1] = board.key;
        if constexpr (Rules::fifty_move_rule) state.rule_clock[ply + 1] = clock_after(state.rule_clock[ply], list.moves[i]);
        const bool child_in_check = king_attacked<Them>(board) != 0;
        const int child_limit = child_limit_of(limit, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        const uint8_t child_flags = flag_if(child_in_check, in_check) | (node.flags & after_null);

        const auto reply = [&](Window w, int reply_limit, bool reply_pv) {
            return alpha_beta<Them, Rules>(state, board, w,
                                    Node{reply_limit, ply + 1, kind, uint8_t(child_flags | flag_if(reply_pv, pv_node))});
        };

        // The reply: full window for the first move of a principal-variation node, a null window
        // for the others (searched again with the full window when it beats the bound there),
        // a late quiet move one ply shallower first.
        int32_t s;
        if (pv) {
            if (i == 0) {
                s = reply(window, child_limit, true);
            } else {
                s = reply(Score::past(own), child_limit, false);
                if (Score::better(s, own)) s = reply(window, child_limit, true);
            }
        } else if (i > late && !child_in_check && !checked && child_limit - ply >= 3) {
            s = reply(Score::past(own), child_limit - 1, false);
            if (Score::better(s, own)) s = reply(Score::past(own), child_limit, false);
        } else {
            s = reply(Score::past(own), child_limit, false);
        }
        unmake_move<Us, Rules>(board, list.moves[i], undo);
        board.key = node_key;

        // The score against the best and the bounds: a cutoff ends the node.
        if (Score::better(s, best)) {
            if (Score::better(s, own)) {
                if (Score::reaches(s, cut)) {
                    if (kind != kind_capture) update_killers(state.killers, list.moves[i], ply);
                    if (table_scores) store_hash_entry(hash_table, node_key, list.moves[i], s, bound_cutoff, limit - ply);
                    return s;
                }
                own = s;
                improved = true;
                improved_index = i;
                if (pv) save_best_line(state.carried.lines, own_line);
            }
            best = s;
            best_index = i;
        }
    }

    // No legal move: mate or stalemate. Otherwise the result goes into the table.
    if (!legal_found) {
        const int32_t score = king_attacked<Us>(board) ? mated_score<Us>(ply) : 0;
        if (pv) record_line(state.carried.lines, score, ply);
        return score;
    }
    if (improved) {
        if (pv) restore_best_line(state.carried.lines, own_line);
        if (table_scores) store_hash_entry(hash_table, node_key, list.moves[improved_index], own, bound_exact, limit - ply);
        return best;
    }
    if (table_scores) store_hash_entry(hash_table, node_key, list.moves[best_index], best, bound_not_raised, limit - ply);
    return best;
}

}  // namespace
