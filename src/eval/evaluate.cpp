#include "eval/evaluate.h"

#include <array>

#include "board/colour.h"
#include "board/tables.h"
#include "eval/eval_tables.h"
#include "io/thread_array.h"

namespace {

constexpr int end_game_material = 1800;  // at or below this, the opponent's king and pawns use end tables
constexpr int shelter_penalty = 20;
constexpr int trapped_rook_penalty = 50;
constexpr int open_file_bonus = 10;
constexpr int doubled_pawn_penalty = 10;

// Pawn placement tables: the end table, or in the middle game the one of the own king's wing.
enum PawnTable : uint8_t { pawn_end_table, pawn_queenside_table, pawn_kingside_table, pawn_centre_table };

const int8_t* const white_pawn_tables[4] = {white_pawn_end_table.data(), white_pawn_queenside_table.data(),
                                            white_pawn_kingside_table.data(), white_pawn_centre_table.data()};
const int8_t* const black_pawn_tables[4] = {black_pawn_end_table.data(), black_pawn_queenside_table.data(),
                                            black_pawn_kingside_table.data(), black_pawn_centre_table.data()};

// What the evaluation looks up per colour: the squares ahead of a pawn, and the square tables.
template <Colour Us>
struct EvalSide {
    static constexpr bool white = Us == WHITE;
    static constexpr const SquareTable& ahead = white ? ray_north : ray_south;
    static constexpr const auto& king_end = white ? white_king_end_table : black_king_end_table;
    static constexpr const auto& king_middle = white ? white_king_middle_table : black_king_middle_table;
    static constexpr const auto& pawn_tables = white ? white_pawn_tables : black_pawn_tables;  // by PawnTable
    static constexpr const auto& passed_pawn = white ? white_passed_pawn_table : black_passed_pawn_table;
    // Deliberately the colour's own bishop table: the two are not mirrors on the h-file.
    static constexpr const auto& bishop = white ? white_bishop_table : black_bishop_table;
    static constexpr const auto& knight = white ? white_knight_table : black_knight_table;
};

// Shelter: 20 for each of the three squares ahead of the king (ahead-left, ahead, ahead-right,
// taken as plain square numbers) that holds no own pawn; a square off the board holds none. The
// three squares are consecutive square numbers, so their pawns are three consecutive bits.
constexpr int pawns_in_three[8] = {0, 1, 1, 2, 1, 2, 2, 3};

template <Colour Us>
int shelter_penalty_of(Bitboard pawns, int king) {
    constexpr int home = 8 * Side<Us>::back_rank;
    // Deliberately plain square numbers for both colours: on the a- and h-files the third square
    // wraps to the other edge, and is not the mirror of the other colour's (king a2 looks at h2, a7 at h5).
    const int first = king + Side<Us>::forward - 1;  // bits: king + forward - 1, + forward, + forward + 1
    unsigned present;
    if constexpr (Us == WHITE)  // the squares can run off the board only past h8
        present = first <= 63 ? static_cast<unsigned>(pawns >> first) & 7 : 0;
    else  // and for black only below a1
        present = static_cast<unsigned>(first >= 0 ? pawns >> first : pawns << -first) & 7;
    const unsigned counted = king == home ? 6 : king == home + 7 ? 3 : 7;  // a1/a8 skip the left square, h1/h8 the right
    return shelter_penalty * (pawns_in_three[counted] - pawns_in_three[present & counted]);
}

// The files of the home-rank rooks that a king on its home rank shuts in: g and h for a king on
// the f- or g-file, a and b for a king on the b-, c- or d-file; no king square has both. As bits
// of the home rank's byte, so that the test reads one byte of the rook set instead of the whole
// word (half the work for the 32-bit build).
constexpr std::array<uint8_t, 64> make_trapping_files(int rank) {
    std::array<uint8_t, 64> table{};
    const int base = 8 * rank;
    table[base + 5] = table[base + 6] = 1 << 6 | 1 << 7;
    table[base + 1] = table[base + 2] = table[base + 3] = 1 << 0 | 1 << 1;
    return table;
}
template <Colour Us>
constexpr std::array<uint8_t, 64> trapping_files = make_trapping_files(Side<Us>::back_rank);

// The rooks on Us's home rank, as the bits of that rank's byte.
template <Colour Us>
uint8_t home_rank_rooks(const Bitboard* pieces) {
    return static_cast<uint8_t>(pieces[ROOK] >> (8 * Side<Us>::back_rank));
}

// The king's term from white's side: the end table once the opponent is down to end-game
// material, else the middle table, the trapped rook and the shelter. Nothing without a king.
template <Colour Us>
int king_term(const Board& b, int king, int their_material) {
    const Bitboard* pieces = b.pieces[Us];
    if (!pieces[KING]) return 0;
    if (their_material <= end_game_material) return Side<Us>::sign * EvalSide<Us>::king_end[king];
    const int trapped = (home_rank_rooks<Us>(pieces) & trapping_files<Us>[king]) ? trapped_rook_penalty : 0;
    return Side<Us>::sign * (EvalSide<Us>::king_middle[king] - trapped - shelter_penalty_of<Us>(pieces[PAWN], king));
}

// The middle-game pawn table of each king square: queen side for a1..c1 (a8..c8), king side for
// g1, h1 (g8, h8), the centre table for every other square.
constexpr std::array<PawnTable, 64> make_wing_tables(int first_rank_base) {
    std::array<PawnTable, 64> table{};
    for (int s = 0; s < 64; ++s) {
        const int f = s - first_rank_base;
        table[s] = (f >= 0 && f <= 2) ? pawn_queenside_table : (f == 6 || f == 7) ? pawn_kingside_table : pawn_centre_table;
    }
    return table;
}
template <Colour Us>
constexpr std::array<PawnTable, 64> wing_tables = make_wing_tables(8 * Side<Us>::back_rank);

template <Colour Us>
PawnTable pawn_table(int king, int their_material) {
    return their_material <= end_game_material ? pawn_end_table : wing_tables<Us>[king];
}

// Open file ahead (10), each free neighbouring file ahead (10 each), and the passed bonus
// when both neighbouring files are free (a missing edge file counts as free).
template <Colour Us>
int pawn_structure(int s, Bitboard their_pawns) {
    const SquareTable& ahead = EvalSide<Us>::ahead;
    if (ahead[s] & their_pawns) return 0;
    int score = open_file_bonus;
    bool left_free = true, right_free = true;
    if (file_of(s) != 0) {
        left_free = !(ahead[s - 1] & their_pawns);
        if (left_free) score += open_file_bonus;
    }
    if (file_of(s) != 7) {
        right_free = !(ahead[s + 1] & their_pawns);
        if (right_free) score += open_file_bonus;
    }
    if (left_free && right_free) score += EvalSide<Us>::passed_pawn[s];
    return score;
}

// Placement, open and passed pawns and doubled pawns of one side, from white's side.
template <Colour Us>
int side_pawn_terms(Bitboard own_pawns, Bitboard their_pawns, PawnTable table) {
    int score = 0;
    int files[8] = {};
    const int8_t* placement = EvalSide<Us>::pawn_tables[table];
    for (Bitboard pawns = own_pawns; pawns; pawns &= pawns - 1) {
        const int s = lowest_bit(pawns);
        score += placement[s];
        score += pawn_structure<Us>(s, their_pawns);
        ++files[file_of(s)];
    }
    for (int f = 0; f < 8; ++f)
        if (files[f] > 1) score -= doubled_pawn_penalty;
    return Side<Us>::sign * score;
}

// The pawn terms depend only on the two pawn sets and on the placement table of each side, and
// most positions of a search share them with positions searched just before, so recent results
// are kept, each under its exact inputs.
struct PawnCacheEntry {
    Bitboard pawns[2];  // by colour
    uint8_t tables;     // white table | black table << 2 | 0x10 once the entry holds a result
    int32_t score;
};

constexpr int pawn_cache_bits = 13;
// One cache per thread: zelvan's helper threads evaluate too.
PER_THREAD_ARRAY(PawnCacheEntry, pawn_cache, 1 << pawn_cache_bits);

// The factor of each colour's folded pawn set in the cache index.
constexpr uint32_t pawn_fold_factor[2] = {0x85EBCA77u, 0x9E3779B1u};

int cached_pawn_terms(const Bitboard (&pawns)[2], const PawnTable (&table)[2]) {
    const uint8_t tables = static_cast<uint8_t>(table[WHITE] | table[BLACK] << 2 | 0x10);
    // An index from 32-bit products, which the 32-bit build computes as cheaply as the 64-bit one.
    uint32_t mix = tables * 0xC2B2AE3Du;
    for (const Colour c : colours)
        mix ^= (static_cast<uint32_t>(pawns[c]) ^ static_cast<uint32_t>(pawns[c] >> 32)) * pawn_fold_factor[c];
    PawnCacheEntry& entry = pawn_cache[mix >> (32 - pawn_cache_bits)];
    // Both pawn sets compared at once: the differences of the words, combined, are zero on a hit.
    const Bitboard differ = (entry.pawns[WHITE] ^ pawns[WHITE]) | (entry.pawns[BLACK] ^ pawns[BLACK]);
    if (entry.tables != tables || differ) {
        int score = 0;
        for_both_colours([&](auto us) {
            constexpr Colour Us = us();
            entry.pawns[Us] = pawns[Us];
            score += side_pawn_terms<Us>(pawns[Us], pawns[opponent(Us)], table[Us]);
        });
        entry.tables = tables;
        entry.score = score;
    }
    return entry.score;
}

// Squares of the rook's file up to and including the first occupied square each way, own pieces
// excluded. Only that first square can be occupied, so the count is a rank distance.
int rook_file_mobility(const Board& b, int s, Bitboard own) {
    int squares = 0;
    if (const Bitboard blockers = ray_north[s] & b.occupied) {
        const int first = lowest_bit(blockers);
        squares += rank_of(first) - rank_of(s) - (has_square(own, first) ? 1 : 0);
    } else {
        squares += 7 - rank_of(s);
    }
    if (const Bitboard blockers = ray_south[s] & b.occupied) {
        const int first = highest_bit(blockers);
        squares += rank_of(s) - rank_of(first) - (has_square(own, first) ? 1 : 0);
    } else {
        squares += rank_of(s);
    }
    return squares;
}

// Rook file mobility and the bishop and knight tables of one side, added to the score from
// white's side square by square (a sum per side would cost an extra register and instructions).
template <Colour Us>
void add_piece_terms(const Board& b, int& score) {
    constexpr int sign = Side<Us>::sign;
    const Bitboard* pieces = b.pieces[Us];
    for_each_square(pieces[ROOK], [&](int s) { score += sign * rook_file_mobility(b, s, b.occupancy[Us]); });
    for_each_square(pieces[BISHOP], [&](int s) { score += sign * EvalSide<Us>::bishop[s]; });
    for_each_square(pieces[KNIGHT], [&](int s) { score += sign * EvalSide<Us>::knight[s]; });
}

// The king's square; deliberately a1 for a missing king of either colour, which is in white's
// queen-side wing but in no wing of black's.
template <Colour Us>
int king_square(const Board& b) {
    const Bitboard king = b.pieces[Us][KING];
    return king ? lowest_bit(king) : 0;
}

}  // namespace

HOT_CALL int32_t evaluate(const Board& b) {
    int king[2], score = 0;
    Bitboard pawns[2];
    PawnTable table[2];
    for_both_colours([&](auto us) {
        constexpr Colour Us = us();
        king[Us] = king_square<Us>(b);
        pawns[Us] = b.pieces[Us][PAWN];
        table[Us] = pawn_table<Us>(king[Us], b.material[opponent(Us)]);
        score += king_term<Us>(b, king[Us], b.material[opponent(Us)]);
    });
    score += cached_pawn_terms(pawns, table);
    for_both_colours([&](auto us) { add_piece_terms<us()>(b, score); });
    return score;
}
