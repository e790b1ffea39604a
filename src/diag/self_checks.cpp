#include "diag/self_checks.h"

#include "eval/evaluate.h"
#include "io/output.h"
#include "io/platform.h"

// The test log is opened for appending through its descriptor: nothing is ever written to it,
// and unlike a library stream the descriptor calls allocate no memory in the middle of a search.
static FileHandle test_log = no_file;

void open_test_log() {
    // A directory where the file cannot be created changes nothing.
    if (test_log == no_file) test_log = open_append_file("_TEST_DEEPENING.txt");
}

void close_test_log() {
    close_file(test_log);
    test_log = no_file;
}

RootSnapshot remember_root(const Board& board) { return {material_balance(board), board.key}; }

void check_iteration(const RootSnapshot& root, const Board& board) {
    if (material_balance(board) != root.material_balance)
        write_text("ERROR test_eval != bitboard->eval(in Iterative_Deepening)\n");
    check_root_key(root, board);
}

void check_root_key(const RootSnapshot& root, const Board& board) {
    if (board.key != root.key) write_text("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
}

void check_best_move(uint8_t best_from, uint8_t best_to, Move printed) {
    if (best_from != move_from(printed)) write_text("ERROR from(in Iterative_Deepening)\n");
    if (best_to != move_to(printed)) write_text("ERROR to(in Iterative_Deepening)\n");
}

void check_root_score(int32_t score, int32_t line_score, Colour side) {
    if (score != line_score) write_text(side == WHITE ? "ERROR white value \n" : "ERROR black value \n");
}
