/*
 * Counts move paths by playing them out on the caller's board. perft_command checks the depth and
 * picks the rules; count_and_report writes a line for each legal root move and sums them, while
 * leaves recurses below with the colour alternating as a template argument. Every make_move is
 * paired with an unmake_move on the same undo record, so the board ends as it began.
 */
#include "zelvan/perft.h"

#include <cstdint>

#include "board/attacks.h"
#include "board/colour.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/rules.h"
#include "io/output.h"
#include "search/report.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

template <Colour Us, class Rules>
uint64_t leaves(Board& board, int depth) {
    MoveList list;
    generate_moves<Us, Rules>(list, board);
    uint64_t count = 0;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        make_move<Us, Rules>(board, list.moves[i], undo);
        // Generated moves may leave the mover's own king attacked, so each is made before it is
        // judged; at depth 1 a legal one counts 1 without a further call.
        if (!king_attacked<Us>(board)) count += depth <= 1 ? 1 : leaves<opponent(Us), Rules>(board, depth - 1);
        unmake_move<Us, Rules>(board, list.moves[i], undo);
    }
    return count;
}

// Each legal root move with its count, then the sum.
template <class Rules>
void count_and_report(Board& board, int depth) {
    MoveList list;
    generate_all_moves<Rules>(list, board);
    uint64_t total = 0;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const uint64_t n = with_colour(board.side_to_move, [&](auto us) -> uint64_t {
            make_move<us(), Rules>(board, m, undo);
            uint64_t below = 0;
            const bool legal = king_attacked<us()>(board) == 0;
            if (legal) below = depth <= 1 ? 1 : leaves<opponent(us()), Rules>(board, depth - 1);
            unmake_move<us(), Rules>(board, m, undo);
            // An illegal move needs a mark of its own, as a legal one can count 0: at depth 2 a
            // mating move has no replies.
            return legal ? below : UINT64_MAX;
        });
        if (n == UINT64_MAX) continue;
        total += n;
        OutputLine out;
        move_text(out, m, MoveStyle::iteration_line);
        out.text(": ").number(static_cast<int64_t>(n)).character('\n');
        out.write();
    }
    OutputLine out;
    out.text("\nNodes searched: ").number(static_cast<int64_t>(total)).character('\n');
    out.write();
}

}  // namespace

void perft_command(Board& board, const char* arguments, bool chess960) {
    const char* p = skip_blanks(arguments);
    const char* end = token_end(p);
    int64_t depth = 0;
    // A second word after the depth is refused too, so "5 x" counts nothing.
    if (!read_number(p, end, depth) || depth < 1 || depth > 7 || *skip_blanks(end) != '\0') {
        say("perft needs a depth from 1 to 7");
        return;
    }
    if (chess960) count_and_report<Chess960Rules>(board, static_cast<int>(depth));
    else count_and_report<ExactRules>(board, static_cast<int>(depth));
}
