// The exact programs' search: the node templates of search/alpha_beta.h under their rules.
#include "search/alpha_beta.h"

// Explicit specializations rather than instantiations: ordinary functions, which the link-time
// optimiser specializes for the constant arguments of their calls as it does any other.
template <>
HOT_CALL int32_t search<WHITE>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<WHITE, ExactRules>(state, board, window, node);
}

template <>
HOT_CALL int32_t search<BLACK>(SearchState& state, Board& board, Window window, Node node) {
    return alpha_beta<BLACK, ExactRules>(state, board, window, node);
}

template <>
HOT_CALL int32_t null_move<WHITE>(SearchState& state, Board& board, Window window, Node node) {
    return try_null_move<WHITE, ExactRules>(state, board, window, node);
}

template <>
HOT_CALL int32_t null_move<BLACK>(SearchState& state, Board& board, Window window, Node node) {
    return try_null_move<BLACK, ExactRules>(state, board, window, node);
}
