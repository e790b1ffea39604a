#include "search/search.h"

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/score.h"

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

// The node of colour Us. The recursion stays within this file, so the compiler sees every call of it;
// the root and the null-move search enter through search<Us> below.
template <Colour Us>
int32_t node(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
             uint32_t last_kind, bool pv_node, bool in_check, bool null_done) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    int32_t best = Score::worst;
    const uint64_t node_key = board.key;
    if (state.control.stop) return 0;
    if (at_horizon(ply, limit)) {
        poll_step(state.control);
        return quiesce<Us>(state, board, alpha, beta, ply, pv_node);
    }
    if (is_repetition(game_history, state.path_keys, ply)) {
        if (pv_node) record_line(state.lines, 0, ply);
        return 0;
    }
    // own: the bound this side raises (alpha for white, beta for black); cut: the other one,
    // which a score of this side must reach to end the node.
    int32_t& own = Score::own(alpha, beta);
    const int32_t cut = Score::cut(alpha, beta);
    if (!pv_node) {
        const int32_t stored = probe_score<Us>(hash_table, node_key, ply, limit, alpha, beta);
        if (stored != no_score) return stored;
        const int d = limit - ply;
        if (d < 5 && !in_check) {
            // The static cutoff: material alone is past the other bound by the margin, and so is
            // the whole evaluation by a second margin.
            const int32_t margin = static_margin[d];
            const int32_t diff = material_balance(board);
            if (Score::reaches(diff - Score::sign * margin, cut)) {
                const int32_t s = diff + evaluate(board);
                if (Score::reaches(s, cut + Score::sign * margin)) return s;
            }
        }
    }
    const int32_t null_score = null_move<Us>(state, board, alpha, beta, limit, ply, last_kind, pv_node, in_check,
                                             null_done, static_cast<uint8_t>(ply + 1), node_key);
    if (null_score != no_score) return null_score;

    MoveList list;
    generate_moves<Us>(list, board);
    order_moves(state.killers, list, ply, node_key);
    const uint8_t late = static_cast<uint8_t>(list.capture_count + 2);

    PvLine own_line;
    own_line.length = 0;
    MoveUndo undo;
    bool legal_found = false, improved = false;
    uint8_t best_index = 0, improved_index = 0;
    // Only moves that can expose the king get the attack test (in_check is the king's state here).
    const Bitboard exposing = in_check ? ~Bitboard{0} : exposing_lines<Us>(board);
    for (uint8_t i = 0; i < list.count; ++i) {
        make_move<Us>(board, list.moves[i], undo);
        if (may_expose_king(exposing, list.moves[i]) && king_attacked<Us>(board)) {
            unmake_move<Us>(board, list.moves[i], undo);
            continue;
        }
        ++state.control.nodes;
        legal_found = true;
        if (pv_node) state.lines.current.moves[ply] = list.moves[i];
        update_hash_key<Us>(zobrist, list.moves[i], board, undo);
        prefetch_slot(hash_table, board.key);
        state.path_keys[ply + 1] = board.key;
        uint8_t child_limit = limit;
        const bool child_in_check = extend_if_in_check<Them>(board, limit, child_limit);
        const uint32_t kind = move_kind(list.moves[i]);
        const uint8_t child_ply = static_cast<uint8_t>(ply + 1);

        const auto reply = [&](Window w, uint8_t reply_limit, bool reply_pv) {
            return node<Them>(state, board, w.alpha, w.beta, reply_limit, child_ply, kind, reply_pv, child_in_check,
                              null_done);
        };

        int32_t s;
        if (pv_node) {
            if (i == 0) {
                s = reply({alpha, beta}, child_limit, true);
            } else {
                s = reply(Score::past(own), child_limit, false);
                if (Score::better(s, own)) s = reply({alpha, beta}, child_limit, true);
            }
        } else if (i > late && !child_in_check && !in_check && child_limit - ply >= 3) {
            // A late quiet move: one ply less first, the full depth only when it beats the bound.
            s = reply(Score::past(own), static_cast<uint8_t>(child_limit - 1), false);
            if (Score::better(s, own)) s = reply(Score::past(own), child_limit, false);
        } else {
            s = reply(Score::past(own), child_limit, false);
        }
        unmake_move<Us>(board, list.moves[i], undo);
        board.key = node_key;

        if (Score::better(s, best)) {
            if (Score::better(s, own)) {
                if (Score::reaches(s, cut)) {
                    if (kind != kind_capture) update_killers(state.killers, list.moves[i], ply);
                    store_hash_entry(hash_table, node_key, list.moves[i], s, bound_cutoff, ply, limit);
                    return s;
                }
                own = s;
                improved = true;
                improved_index = i;
                if (pv_node) save_best_line(state.lines, own_line);
            }
            best = s;
            best_index = i;
        }
    }
    if (!legal_found) {
        const int32_t score = king_attacked<Us>(board) ? mated_score<Us>(ply) : 0;
        if (pv_node) record_line(state.lines, score, ply);
        return score;
    }
    if (improved) {
        if (pv_node) restore_best_line(state.lines, own_line);
        store_hash_entry(hash_table, node_key, list.moves[improved_index], own, bound_exact, ply, limit);
        return best;
    }
    store_hash_entry(hash_table, node_key, list.moves[best_index], best, bound_not_raised, ply, limit);
    return best;
}

}  // namespace

// Explicit specializations rather than instantiations: ordinary functions, which the link-time
// optimiser specializes for the constant arguments of their calls as it does any other.
template <>
int32_t search<WHITE>(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                      uint32_t last_kind, bool pv_node, bool in_check, bool null_done) {
    return node<WHITE>(state, board, alpha, beta, limit, ply, last_kind, pv_node, in_check, null_done);
}

template <>
int32_t search<BLACK>(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                      uint32_t last_kind, bool pv_node, bool in_check, bool null_done) {
    return node<BLACK>(state, board, alpha, beta, limit, ply, last_kind, pv_node, in_check, null_done);
}
