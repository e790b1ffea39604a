#include "eval/evaluate.h"

#include <array>

#include "board/tables.h"
#include "eval/eval_tables.h"

namespace {

constexpr int end_game_material = 1800;  // at or below this, the opponent's king and pawns use end tables
constexpr int shelter_penalty = 20;
constexpr int trapped_rook_penalty = 50;
constexpr int open_file_bonus = 10;
constexpr int doubled_pawn_penalty = 10;

// Shelter: 20 for each of the three squares ahead of the king (ahead-left, ahead, ahead-right,
// taken as plain square numbers) that holds no own pawn; a square off the board holds none. The
// three squares are consecutive square numbers, so their pawns are three consecutive bits.
constexpr int pawns_in_three[8] = {0, 1, 1, 2, 1, 2, 2, 3};

int white_shelter_penalty(Bitboard pawns, int wk) {
    const int first = wk + 7;  // bits: ahead-left, ahead, ahead-right
    const unsigned present = first <= 63 ? static_cast<unsigned>(pawns >> first) & 7 : 0;
    const unsigned counted = wk == 0 ? 6 : wk == 7 ? 3 : 7;  // a1 skips its left square, h1 its right
    return shelter_penalty * (pawns_in_three[counted] - pawns_in_three[present & counted]);
}

int black_shelter_penalty(Bitboard pawns, int bk) {
    const int first = bk - 9;  // bits: bk - 9, bk - 8, bk - 7
    const unsigned present = static_cast<unsigned>(first >= 0 ? pawns >> first : pawns << -first) & 7;
    const unsigned counted = bk == 63 ? 3 : bk == 56 ? 6 : 7;  // h8 skips bk - 7, a8 skips bk - 9
    return shelter_penalty * (pawns_in_three[counted] - pawns_in_three[present & counted]);
}

// Rook squares that a king on its first rank shuts in: g1/h1 for a king on f1 or g1, a1/b1 for a
// king on b1, c1 or d1 (the same on the eighth rank for black); no king square has both.
constexpr SquareTable make_trapping_rooks(int rank) {
    SquareTable table{};
    const int base = 8 * rank;
    table[base + 5] = table[base + 6] = square_bit[base + 6] | square_bit[base + 7];
    table[base + 1] = table[base + 2] = table[base + 3] = square_bit[base + 0] | square_bit[base + 1];
    return table;
}
constexpr SquareTable white_trapping_rooks = make_trapping_rooks(0);
constexpr SquareTable black_trapping_rooks = make_trapping_rooks(7);

int white_king_term(const Board& b, int wk, int black_material) {
    if (black_material <= end_game_material) return white_king_end_table[wk];
    const int trapped = (b.white_piece[ROOK] & white_trapping_rooks[wk]) ? trapped_rook_penalty : 0;
    return white_king_middle_table[wk] - trapped - white_shelter_penalty(b.white_piece[PAWN], wk);
}

int black_king_term(const Board& b, int bk, int white_material) {
    if (white_material <= end_game_material) return -black_king_end_table[bk];
    const int trapped = (b.black_piece[ROOK] & black_trapping_rooks[bk]) ? trapped_rook_penalty : 0;
    return trapped - (black_king_middle_table[bk] - black_shelter_penalty(b.black_piece[PAWN], bk));
}

// Pawn placement tables: the end table, or in the middle game the one of the own king's wing.
enum PawnTable : uint8_t { pawn_end_table, pawn_queenside_table, pawn_kingside_table, pawn_centre_table };

const int8_t* const white_pawn_tables[4] = {white_pawn_end_table.data(), white_pawn_queenside_table.data(),
                                            white_pawn_kingside_table.data(), white_pawn_centre_table.data()};
const int8_t* const black_pawn_tables[4] = {black_pawn_end_table.data(), black_pawn_queenside_table.data(),
                                            black_pawn_kingside_table.data(), black_pawn_centre_table.data()};

// The middle-game pawn table of each king square: queen side for a1..c1 (a8..c8), king side for
// g1, h1 (g8, h8), the centre table for every other square.
constexpr std::array<uint8_t, 64> make_wing_tables(int first_rank_base) {
    std::array<uint8_t, 64> table{};
    for (int s = 0; s < 64; ++s) {
        const int f = s - first_rank_base;
        table[s] = (f >= 0 && f <= 2) ? pawn_queenside_table : (f == 6 || f == 7) ? pawn_kingside_table : pawn_centre_table;
    }
    return table;
}
constexpr std::array<uint8_t, 64> white_wing_tables = make_wing_tables(0);
constexpr std::array<uint8_t, 64> black_wing_tables = make_wing_tables(56);

uint8_t white_pawn_table(int wk, int black_material) {
    return black_material <= end_game_material ? uint8_t{pawn_end_table} : white_wing_tables[wk];
}

uint8_t black_pawn_table(int bk, int white_material) {
    return white_material <= end_game_material ? uint8_t{pawn_end_table} : black_wing_tables[bk];
}

// Open file ahead (10), each free neighbouring file ahead (10 each), and the passed bonus
// when both neighbouring files are free (a missing edge file counts as free).
int white_pawn_structure(int s, Bitboard black_pawns) {
    if (ray_north[s] & black_pawns) return 0;
    int score = open_file_bonus;
    bool left_free = true, right_free = true;
    if (file_of(s) != 0) {
        left_free = !(ray_north[s - 1] & black_pawns);
        if (left_free) score += open_file_bonus;
    }
    if (file_of(s) != 7) {
        right_free = !(ray_north[s + 1] & black_pawns);
        if (right_free) score += open_file_bonus;
    }
    if (left_free && right_free) score += white_passed_pawn_table[s];
    return score;
}

int black_pawn_structure(int s, Bitboard white_pawns) {
    if (ray_south[s] & white_pawns) return 0;
    int score = open_file_bonus;
    bool left_free = true, right_free = true;
    if (file_of(s) != 0) {
        left_free = !(ray_south[s - 1] & white_pawns);
        if (left_free) score += open_file_bonus;
    }
    if (file_of(s) != 7) {
        right_free = !(ray_south[s + 1] & white_pawns);
        if (right_free) score += open_file_bonus;
    }
    if (left_free && right_free) score += black_passed_pawn_table[s];
    return score;
}

// Placement, open and passed pawns and doubled pawns of both sides.
int pawn_terms(Bitboard white_pawns, Bitboard black_pawns, uint8_t white_table, uint8_t black_table) {
    int score = 0;
    int white_files[8] = {}, black_files[8] = {};
    const int8_t* wtable = white_pawn_tables[white_table];
    for (Bitboard pawns = white_pawns; pawns; pawns &= pawns - 1) {
        const int s = lowest_bit(pawns);
        score += wtable[s];
        score += white_pawn_structure(s, black_pawns);
        ++white_files[file_of(s)];
    }
    const int8_t* btable = black_pawn_tables[black_table];
    for (Bitboard pawns = black_pawns; pawns; pawns &= pawns - 1) {
        const int s = lowest_bit(pawns);
        score -= btable[s];
        score -= black_pawn_structure(s, white_pawns);
        ++black_files[file_of(s)];
    }
    for (int f = 0; f < 8; ++f) {
        if (white_files[f] > 1) score -= doubled_pawn_penalty;
        if (black_files[f] > 1) score += doubled_pawn_penalty;
    }
    return score;
}

// The pawn terms depend only on the two pawn sets and on the placement table of each side, and
// most positions of a search share them with positions searched just before, so recent results
// are kept, each under its exact inputs.
struct PawnCacheEntry {
    Bitboard white_pawns;
    Bitboard black_pawns;
    uint8_t tables;  // white table | black table << 2 | 0x10 once the entry holds a result
    int32_t score;
};

constexpr int pawn_cache_bits = 13;
PawnCacheEntry pawn_cache[1 << pawn_cache_bits];

int cached_pawn_terms(Bitboard white_pawns, Bitboard black_pawns, uint8_t white_table, uint8_t black_table) {
    const uint8_t tables = static_cast<uint8_t>(white_table | black_table << 2 | 0x10);
    // An index from 32-bit products, which the 32-bit build computes as cheaply as the 64-bit one.
    const uint32_t white_fold = static_cast<uint32_t>(white_pawns) ^ static_cast<uint32_t>(white_pawns >> 32);
    const uint32_t black_fold = static_cast<uint32_t>(black_pawns) ^ static_cast<uint32_t>(black_pawns >> 32);
    const uint32_t mix = (white_fold * 0x9E3779B1u) ^ (black_fold * 0x85EBCA77u) ^ (tables * 0xC2B2AE3Du);
    PawnCacheEntry& entry = pawn_cache[mix >> (32 - pawn_cache_bits)];
    if (entry.tables != tables || entry.white_pawns != white_pawns || entry.black_pawns != black_pawns) {
        entry.white_pawns = white_pawns;
        entry.black_pawns = black_pawns;
        entry.tables = tables;
        entry.score = pawn_terms(white_pawns, black_pawns, white_table, black_table);
    }
    return entry.score;
}

// Squares of the rook's file up to and including the first occupied square each way, own pieces
// excluded. Only that first square can be occupied, so the count is a rank distance.
int rook_file_mobility(const Board& b, int s, Bitboard own) {
    int squares = 0;
    if (const Bitboard blockers = ray_north[s] & b.all_piece) {
        const int first = lowest_bit(blockers);
        squares += rank_of(first) - rank_of(s) - (has_square(own, first) ? 1 : 0);
    } else {
        squares += 7 - rank_of(s);
    }
    if (const Bitboard blockers = ray_south[s] & b.all_piece) {
        const int first = highest_bit(blockers);
        squares += rank_of(s) - rank_of(first) - (has_square(own, first) ? 1 : 0);
    } else {
        squares += rank_of(s);
    }
    return squares;
}

}  // namespace

int32_t evaluate(const Board& b) {
    const int W = b.value_white_material, B = b.value_black_material;
    const int wk = b.white_piece[KING] ? lowest_bit(b.white_piece[KING]) : 0;
    const int bk = b.black_piece[KING] ? lowest_bit(b.black_piece[KING]) : 0;
    int score = 0;

    if (b.white_piece[KING]) score += white_king_term(b, wk, B);
    if (b.black_piece[KING]) score += black_king_term(b, bk, W);

    score += cached_pawn_terms(b.white_piece[PAWN], b.black_piece[PAWN], white_pawn_table(wk, B),
                               black_pawn_table(bk, W));

    for_each_square(b.white_piece[ROOK], [&](int s) { score += rook_file_mobility(b, s, b.all_white_piece); });
    for_each_square(b.white_piece[BISHOP], [&](int s) { score += white_bishop_table[s]; });
    for_each_square(b.white_piece[KNIGHT], [&](int s) { score += white_knight_table[s]; });
    for_each_square(b.black_piece[ROOK], [&](int s) { score -= rook_file_mobility(b, s, b.all_black_piece); });
    for_each_square(b.black_piece[BISHOP], [&](int s) { score -= black_bishop_table[s]; });
    for_each_square(b.black_piece[KNIGHT], [&](int s) { score -= black_knight_table[s]; });
    return score;
}
