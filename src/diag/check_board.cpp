#include "diag/check_board.h"

#include <cstddef>
#include <cstring>

#include "io/output.h"

namespace {

// A field of the record, by its place in it, and the line printed when the two boards differ
// there. An array field is compared element by element, and its line ends with the index.
struct Field {
    std::size_t offset;
    std::size_t size;  // of the field, or of one element of an array
    const char* message;
};

#define BOARD_FIELD(name) offsetof(Board, name), sizeof(Board::name)
#define BOARD_BYTE(name) offsetof(Board, name), 1
#define BOARD_ELEMENT(name, element_size) offsetof(Board, name), element_size

// The single fields, in the order of their lines. The lines name the fields as an older layout of
// the record called them; they are part of the output and stay as they are.
constexpr Field single_fields[] = {
    {BOARD_FIELD(occupied), "white test_all_piece != bitboard->all_piece"},
    {BOARD_FIELD(occupancy[WHITE]), "white test_all_white_piece != bitboard->all_white_piece"},
    {BOARD_FIELD(occupancy[BLACK]), "white test_all_black_piece != bitboard->all_black_piece"},
    {BOARD_FIELD(side_to_move), "white test_colour_move != bitboard->colour_move"},
    {BOARD_FIELD(en_passant_possible), "white test_taking_passage_yes != bitboard->taking_passage_yes"},
    {BOARD_FIELD(en_passant_file), "white test_taking_passage_x != bitboard->taking_passage_x"},
    {BOARD_FIELD(en_passant_rank), "white test_taking_passage_y != bitboard->taking_passage_y"},
    {BOARD_BYTE(castling[WHITE][queen_side]), "white test_castling_Q != bitboard->castling_Q"},
    {BOARD_BYTE(castling[WHITE][king_side]), "white test_castling_K != bitboard->castling_K"},
    {BOARD_BYTE(castling[BLACK][queen_side]), "white test_castling_q != bitboard->castling_q"},
    {BOARD_BYTE(castling[BLACK][king_side]), "white test_castling_k != bitboard->castling_k"},
    {BOARD_FIELD(key), "white test_hash_key !=  bitboard->hash_key"},
    {BOARD_FIELD(material[WHITE]), "white test_value_white_material != bitboard->value_white_material"},
    {BOARD_FIELD(material[BLACK]), "white test_value_black_material != bitboard->value_black_material"},
};

// The arrays of the two colours, white's first: at every index white's line comes before black's.
constexpr Field piece_sets[] = {
    {BOARD_ELEMENT(pieces[WHITE], sizeof(Bitboard)), "white test_white_piece[n] = bitboard->white_piece[n]"},
    {BOARD_ELEMENT(pieces[BLACK], sizeof(Bitboard)), "white test_black_piece[n] = bitboard->black_piece[n]"},
};
constexpr Field type_maps[] = {
    {BOARD_ELEMENT(type_on[WHITE], 1), "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]"},
    {BOARD_ELEMENT(type_on[BLACK], 1), "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]"},
};

#undef BOARD_FIELD
#undef BOARD_BYTE
#undef BOARD_ELEMENT

bool differs(const Board& t, const Board& b, std::size_t offset, std::size_t size) {
    return std::memcmp(reinterpret_cast<const char*>(&t) + offset, reinterpret_cast<const char*>(&b) + offset, size) != 0;
}

void report_fields(const Board& t, const Board& b) {
    for (const Field& f : single_fields) {
        if (!differs(t, b, f.offset, f.size)) continue;
        OutputLine out;
        out.text(f.message).character('\n');
        out.write();
    }
}

void report_elements(const Board& t, const Board& b, const Field (&colours)[2], int count) {
    for (int i = 0; i < count; ++i)
        for (const Field& f : colours) {
            if (!differs(t, b, f.offset + static_cast<std::size_t>(i) * f.size, f.size)) continue;
            OutputLine out;
            out.text(f.message).number(i).character('\n');
            out.write();
        }
}

}  // namespace

void check_board(const Board& t, const Board& b) {
    report_fields(t, b);
    report_elements(t, b, piece_sets, 7);
    report_elements(t, b, type_maps, 64);
}
