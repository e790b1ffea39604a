// Null-move pruning: the side to move passes; if the opponent, moving twice, still cannot get
// past the node's bound, the node fails high. With six or more plies left a shallower search
// of the node itself must confirm it.
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/search.h"

namespace {

inline bool null_move_allowed(const SearchControl& control, uint8_t limit, uint8_t ply, uint32_t last_kind,
                              bool pv_node, bool in_check, bool null_done) {
    return control.null_move_enabled && !null_done && limit > 4 && limit - ply >= 2 && !pv_node &&
           last_kind != kind_capture && !in_check;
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

}  // namespace

template <Colour Us>
int32_t null_move(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                  uint32_t last_kind, bool pv_node, bool in_check, bool null_done, uint8_t child_ply,
                  uint64_t node_key) {
    using Score = ScoreSide<Us>;
    if (!null_move_allowed(state.control, limit, ply, last_kind, pv_node, in_check, null_done)) return no_score;
    const int32_t own = Score::own(alpha, beta), cut = Score::cut(alpha, beta);
    const PassState saved = make_pass(state.control, board);
    const Window reply = Score::past(own);
    const int32_t s = search<opponent(Us)>(state, board, reply.alpha, reply.beta, static_cast<uint8_t>(limit - 4),
                                           child_ply, last_kind, false, false, true);
    unmake_pass(state.control, board, saved, node_key);
    if (!Score::reaches(s, cut)) return no_score;
    if (limit - ply < 6) return cut;
    const Window verify = Score::reaching(cut);
    const int32_t v = search<Us>(state, board, verify.alpha, verify.beta, static_cast<uint8_t>(limit - 5), ply,
                                 last_kind, false, false, true);
    return Score::reaches(v, cut) ? cut : no_score;
}

template int32_t null_move<WHITE>(SearchState&, Board&, int32_t, int32_t, uint8_t, uint8_t, uint32_t, bool, bool, bool,
                                  uint8_t, uint64_t);
template int32_t null_move<BLACK>(SearchState&, Board&, int32_t, int32_t, uint8_t, uint8_t, uint32_t, bool, bool, bool,
                                  uint8_t, uint64_t);
