// Capture generation: captures, en passant captures and promotions, each with its sort key
// (10 * victim - attacker for captures, 5 for en passant, the kind code for promotions).
#include "board/colour.h"
#include "board/generate.h"
#include "board/tables.h"

namespace {

inline void add(MoveList& list, uint8_t& n, Move move, int32_t key) {
    list.moves[n] = move;
    list.sort_keys[n] = key;
    ++n;
}

inline void add_capture(MoveList& list, uint8_t& n, uint32_t victim, int from, int to, uint32_t piece) {
    add(list, n, make_move_word(victim, kind_capture, from, to, piece), static_cast<int32_t>(10 * victim) - static_cast<int32_t>(piece));
}

// Queen, rook, bishop, knight: the promotion kinds come in this order, the keys equal the kinds.
inline void add_promotions(MoveList& list, uint8_t& n, uint32_t victim, uint32_t queen_kind, int from, int to) {
    for (uint32_t kind = queen_kind; kind > queen_kind - 4; --kind)
        add(list, n, make_move_word(victim, kind, from, to, PAWN), static_cast<int32_t>(kind));
}

// Steps (knight, king) onto the squares of `targets`, ascending.
inline void step_captures(MoveList& list, uint8_t& n, Bitboard targets, const uint8_t* victims, int from, uint32_t piece) {
    for_each_square(targets, [&](int to) { add_capture(list, n, victims[to], from, to, piece); });
}

// The pieces that may be taken, and the type on each square of the side they belong to.
struct Victims {
    Bitboard squares;
    const uint8_t* types;
};

// At most one capture per direction: the nearest occupied square, if it holds a piece that may be taken.
inline void capture_on(MoveList& list, uint8_t& n, const Victims& victims, int from, int to, uint32_t piece) {
    if (to >= 0 && has_square(victims.squares, to)) add_capture(list, n, victims.types[to], from, to, piece);
}

// Directions north, west, south, east.
inline void rook_line_captures(MoveList& list, uint8_t& n, Bitboard occupied, const Victims& victims, int from,
                               uint32_t piece) {
    capture_on(list, n, victims, from, nearest_rising(ray_north, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_falling(ray_west, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_falling(ray_south, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_rising(ray_east, from, occupied), piece);
}

// Directions north-east, north-west, south-west, south-east.
inline void bishop_line_captures(MoveList& list, uint8_t& n, Bitboard occupied, const Victims& victims, int from,
                                 uint32_t piece) {
    capture_on(list, n, victims, from, nearest_rising(ray_north_east, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_rising(ray_north_west, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_falling(ray_south_west, from, occupied), piece);
    capture_on(list, n, victims, from, nearest_falling(ray_south_east, from, occupied), piece);
}

// Bishops, then rooks, then queens (rook lines first), each square ascending. A group of lines
// that holds no piece that may be taken is not scanned.
inline void slider_captures(MoveList& list, uint8_t& n, Bitboard occupied, const Victims& victims, const Bitboard* own) {
    const Bitboard enemies = victims.squares;
    for_each_square(own[BISHOP], [&](int from) {
        if (bishop_lines[from] & enemies) bishop_line_captures(list, n, occupied, victims, from, BISHOP);
    });
    for_each_square(own[ROOK], [&](int from) {
        if (rook_lines[from] & enemies) rook_line_captures(list, n, occupied, victims, from, ROOK);
    });
    for_each_square(own[QUEEN], [&](int from) {
        if (rook_lines[from] & enemies) rook_line_captures(list, n, occupied, victims, from, QUEEN);
        if (bishop_lines[from] & enemies) bishop_line_captures(list, n, occupied, victims, from, QUEEN);
    });
}

constexpr Bitboard file_a = 0x0101010101010101ULL;
constexpr Bitboard file_h = 0x8080808080808080ULL;
constexpr Bitboard rank_of_bits(int rank) { return Bitboard{0xFF} << (8 * rank); }

// A set moved n squares towards lower square numbers (n > 0) or higher ones (n < 0).
constexpr Bitboard shift_down(Bitboard set, int n) { return n > 0 ? set >> n : set << -n; }

// The pawns that may have a capture or promotion (a superset: the loop decides): those on the
// promotion rank, those next to an enemy piece they could take, and, when en passant is open,
// those on the en passant rank. A pawn takes towards the a-file one step less than forward, and
// towards the h-file one step more.
template <Colour Us>
inline Bitboard pawns_with_captures(const Board& board, Bitboard enemies) {
    constexpr int forward = Side<Us>::forward;
    const Bitboard takers = (shift_down(enemies, forward - 1) & ~file_a) | (shift_down(enemies, forward + 1) & ~file_h);
    const Bitboard passers = board.en_passant_possible == 1 ? rank_of_bits(relative_rank_index<Us>(4)) : 0;
    return board.pieces[Us][PAWN] & (rank_of_bits(relative_rank_index<Us>(6)) | takers | passers);
}

}  // namespace

// `targets` holds the pieces that may be taken; the en passant capture and the promotions by
// a push are listed whatever it holds.
template <Colour Us>
HOT_CALL void generate_captures(MoveList& list, const Board& board, Bitboard targets) {
    constexpr Colour Them = opponent(Us);
    constexpr int forward = Side<Us>::forward;
    uint8_t n = 0;
    const uint8_t* victims = board.type_on[Them];
    const Bitboard* own = board.pieces[Us];
    for (Bitboard pawns = pawns_with_captures<Us>(board, targets); pawns; pawns &= pawns - 1) {
        const int s = lowest_bit(pawns);
        Bitboard pawn_targets = Side<Us>::pawn_captures[s] & targets;
        if (relative_rank<Us>(s) == 6) {
            if (!(board.occupied & square_bit[s + forward]))
                add_promotions(list, n, 0, kind_promotion_queen, s, s + forward);
            for (; pawn_targets; pawn_targets &= pawn_targets - 1) {
                const int to = lowest_bit(pawn_targets);
                add_promotions(list, n, victims[to], kind_capture_promotion_queen, s, to);
            }
        } else {
            step_captures(list, n, pawn_targets, victims, s, PAWN);
        }
        if (board.en_passant_possible == 1 && relative_rank<Us>(s) == 4) {
            const int e = board.en_passant_rank * 8 + board.en_passant_file;
            if ((e == s + forward + 1 && file_of(s) != 7) || (e == s + forward - 1 && file_of(s) != 0))
                add(list, n, make_move_word(victims[e - forward], kind_en_passant, s, e, PAWN), 5);
        }
    }
    for_each_square(own[KNIGHT], [&](int s) { step_captures(list, n, knight_moves[s] & targets, victims, s, KNIGHT); });
    slider_captures(list, n, board.occupied, Victims{targets, victims}, own);
    if (own[KING]) {
        const int k = lowest_bit(own[KING]);
        step_captures(list, n, king_moves[k] & targets, victims, k, KING);
    }
    list.capture_count = list.count = n;
}

template HOT_CALL void generate_captures<WHITE>(MoveList& list, const Board& board, Bitboard targets);
template HOT_CALL void generate_captures<BLACK>(MoveList& list, const Board& board, Bitboard targets);
