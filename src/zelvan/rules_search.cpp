// zelvan's searches under the rules of its games (board/rules.h): the node templates of the exact
// programs' search, with the fifty-move rule, and with Chess960 castling.
#include "search/alpha_beta.h"
#include "search/capture_search.h"

// The capture searches first: the nodes below call them.

// Below the horizon only captures and promotions are made, which set the half-move clock back:
// the fifty-move rule searches there as the exact programs do.
template <>
HOT_CALL int32_t quiesce<WHITE, FiftyMoveRules>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return quiesce<WHITE>(state, board, window, ply, records_line);
}

template <>
HOT_CALL int32_t quiesce<BLACK, FiftyMoveRules>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return quiesce<BLACK>(state, board, window, ply, records_line);
}

// A capture of a castling rook takes its right, which Chess960 finds on its own square.
template <>
HOT_CALL int32_t quiesce<WHITE, Chess960Rules>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return capture_search<WHITE, Chess960Rules>(state, board, window, ply, records_line);
}

template <>
HOT_CALL int32_t quiesce<BLACK, Chess960Rules>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return capture_search<BLACK, Chess960Rules>(state, board, window, ply, records_line);
}

template <>
HOT_CALL int32_t search<WHITE, FiftyMoveRules>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<WHITE, FiftyMoveRules>(state, board, window, node);
}

template <>
HOT_CALL int32_t search<BLACK, FiftyMoveRules>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<BLACK, FiftyMoveRules>(state, board, window, node);
}

template <>
HOT_CALL int32_t search<WHITE, Chess960Rules>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<WHITE, Chess960Rules>(state, board, window, node);
}

template <>
HOT_CALL int32_t search<BLACK, Chess960Rules>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<BLACK, Chess960Rules>(state, board, window, node);
}
