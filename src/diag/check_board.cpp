#include "diag/check_board.h"

#include "io/output.h"

namespace {

void report_if(bool differs, const char* message) {
    if (!differs) return;
    OutputLine out;
    out.text(message).character('\n');
    out.write();
}

void report_index_if(bool differs, const char* message, int index) {
    if (!differs) return;
    OutputLine out;
    out.text(message).number(index).character('\n');
    out.write();
}

}  // namespace

void check_board(const Board& t, const Board& b) {
    report_if(t.all_piece != b.all_piece, "white test_all_piece != bitboard->all_piece");
    report_if(t.all_white_piece != b.all_white_piece, "white test_all_white_piece != bitboard->all_white_piece");
    report_if(t.all_black_piece != b.all_black_piece, "white test_all_black_piece != bitboard->all_black_piece");
    report_if(t.colour_move != b.colour_move, "white test_colour_move != bitboard->colour_move");
    report_if(t.taking_passage_yes != b.taking_passage_yes,
              "white test_taking_passage_yes != bitboard->taking_passage_yes");
    report_if(t.taking_passage_x != b.taking_passage_x, "white test_taking_passage_x != bitboard->taking_passage_x");
    report_if(t.taking_passage_y != b.taking_passage_y, "white test_taking_passage_y != bitboard->taking_passage_y");
    report_if(t.castling_Q != b.castling_Q, "white test_castling_Q != bitboard->castling_Q");
    report_if(t.castling_K != b.castling_K, "white test_castling_K != bitboard->castling_K");
    report_if(t.castling_q != b.castling_q, "white test_castling_q != bitboard->castling_q");
    report_if(t.castling_k != b.castling_k, "white test_castling_k != bitboard->castling_k");
    report_if(t.hash_key != b.hash_key, "white test_hash_key !=  bitboard->hash_key");
    report_if(t.value_white_material != b.value_white_material,
              "white test_value_white_material != bitboard->value_white_material");
    report_if(t.value_black_material != b.value_black_material,
              "white test_value_black_material != bitboard->value_black_material");
    for (int n = 0; n <= 6; ++n) {
        report_index_if(t.white_piece[n] != b.white_piece[n], "white test_white_piece[n] = bitboard->white_piece[n]", n);
        report_index_if(t.black_piece[n] != b.black_piece[n], "white test_black_piece[n] = bitboard->black_piece[n]", n);
    }
    for (int k = 0; k < 64; ++k) {
        report_index_if(t.white_name_from_coord[k] != b.white_name_from_coord[k],
                        "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]", k);
        report_index_if(t.black_name_from_coord[k] != b.black_name_from_coord[k],
                        "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]", k);
    }
}
