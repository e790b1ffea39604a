// The exact programs' capture search: the templates of search/capture_search.h under their rules.
#include "search/capture_search.h"

// Explicit specializations rather than instantiations: ordinary functions, which the link-time
// optimiser specializes for the constant arguments of their calls as it does any other.
template <>
HOT_CALL int32_t quiesce<WHITE>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return capture_search<WHITE, ExactRules>(state, board, window, ply, records_line);
}

template <>
HOT_CALL int32_t quiesce<BLACK>(SearchState& state, Board& board, Window window, int ply, bool records_line) {
    return capture_search<BLACK, ExactRules>(state, board, window, ply, records_line);
}
