// Constant square tables, built at compile time from their geometric rules: single-square sets,
// the eight sliding rays, knight and king steps and the pawn capture sets of each colour; and the
// scans along a ray to its nearest occupied square.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/bitboard.h"

using SquareTable = std::array<Bitboard, 64>;

namespace tables_detail {

constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr Bitboard bit(int file, int rank) { return Bitboard{1} << (8 * rank + file); }

// All squares from s (exclusive) stepping by (df, dr) until the edge.
constexpr SquareTable make_ray(int df, int dr) {
    SquareTable table{};
    for (int s = 0; s < 64; ++s) {
        Bitboard set = 0;
        for (int f = (s & 7) + df, r = (s >> 3) + dr; on_board(f, r); f += df, r += dr) set |= bit(f, r);
        table[s] = set;
    }
    return table;
}

struct Step {
    int df, dr;
};

template <std::size_t N>
constexpr SquareTable make_steps(const Step (&steps)[N]) {
    SquareTable table{};
    for (int s = 0; s < 64; ++s) {
        Bitboard set = 0;
        for (const Step& step : steps) {
            const int f = (s & 7) + step.df, r = (s >> 3) + step.dr;
            if (on_board(f, r)) set |= bit(f, r);
        }
        table[s] = set;
    }
    return table;
}

constexpr Step knight_steps[] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step king_steps[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Pawns on the first and last rank capture nothing.
constexpr SquareTable make_pawn_captures(int dr) {
    SquareTable table{};
    for (int s = 0; s < 64; ++s) {
        const int rank = s >> 3;
        if (rank == 0 || rank == 7) continue;
        const Step steps[] = {{-1, dr}, {1, dr}};
        table[s] = make_steps(steps)[s];
    }
    return table;
}

constexpr SquareTable make_square_bit() {
    SquareTable table{};
    for (int s = 0; s < 64; ++s) table[s] = Bitboard{1} << s;
    return table;
}

}  // namespace tables_detail

inline constexpr SquareTable square_bit = tables_detail::make_square_bit();
inline constexpr SquareTable ray_north = tables_detail::make_ray(0, 1);
inline constexpr SquareTable ray_west = tables_detail::make_ray(-1, 0);
inline constexpr SquareTable ray_south = tables_detail::make_ray(0, -1);
inline constexpr SquareTable ray_east = tables_detail::make_ray(1, 0);
inline constexpr SquareTable ray_north_east = tables_detail::make_ray(1, 1);
inline constexpr SquareTable ray_north_west = tables_detail::make_ray(-1, 1);
inline constexpr SquareTable ray_south_west = tables_detail::make_ray(-1, -1);
inline constexpr SquareTable ray_south_east = tables_detail::make_ray(1, -1);
inline constexpr SquareTable knight_moves = tables_detail::make_steps(tables_detail::knight_steps);
inline constexpr SquareTable king_moves = tables_detail::make_steps(tables_detail::king_steps);
inline constexpr SquareTable white_pawn_captures = tables_detail::make_pawn_captures(1);
inline constexpr SquareTable black_pawn_captures = tables_detail::make_pawn_captures(-1);

// The nearest occupied square on a ray: the lowest set bit for the rays that run towards higher
// square numbers (north, east, north-east, north-west), the highest for the others; -1 when the
// ray holds none of `occupied`.
// A 32-bit target looks at the nearer half first and at the other only when that one is empty.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline int nearest_rising(const SquareTable& ray, int s, Bitboard occupied) {
    const Bitboard blockers = ray[s] & occupied;
    return blockers ? lowest_bit(blockers) : -1;
}

inline int nearest_falling(const SquareTable& ray, int s, Bitboard occupied) {
    const Bitboard blockers = ray[s] & occupied;
    return blockers ? highest_bit(blockers) : -1;
}
#else
inline int nearest_rising(const SquareTable& ray, int s, Bitboard occupied) {
    if (const uint32_t low = static_cast<uint32_t>(ray[s]) & static_cast<uint32_t>(occupied)) return __builtin_ctz(low);
    const uint32_t high = static_cast<uint32_t>(ray[s] >> 32) & static_cast<uint32_t>(occupied >> 32);
    return high ? 32 + __builtin_ctz(high) : -1;
}

inline int nearest_falling(const SquareTable& ray, int s, Bitboard occupied) {
    if (const uint32_t high = static_cast<uint32_t>(ray[s] >> 32) & static_cast<uint32_t>(occupied >> 32))
        return 63 - __builtin_clz(high);
    const uint32_t low = static_cast<uint32_t>(ray[s]) & static_cast<uint32_t>(occupied);
    return low ? 31 - __builtin_clz(low) : -1;
}
#endif

// The squares of the ray from s strictly before its nearest occupied square b (the whole ray when b < 0).
inline Bitboard ray_before(const SquareTable& ray, int s, int b) {
    return b < 0 ? ray[s] : ray[s] ^ ray[b] ^ square_bit[b];
}

namespace tables_detail {
constexpr SquareTable make_union(const SquareTable& a, const SquareTable& b, const SquareTable& c, const SquareTable& d) {
    SquareTable table{};
    for (int s = 0; s < 64; ++s) table[s] = a[s] | b[s] | c[s] | d[s];
    return table;
}
}  // namespace tables_detail

// The squares from which an enemy pawn attacks a king on square k, as the king tests look at them:
// black pawns on k + 7 and k + 9 for a white king below rank 8, white pawns on k - 7 and k - 9 for
// a black king on square 14 or above (without the capture that would wrap around the board edge).
namespace tables_detail {
constexpr SquareTable make_pawn_attackers(int forward, int lowest_king, int highest_king) {
    SquareTable table{};
    for (int k = lowest_king; k <= highest_king; ++k) {
        const int left = k + forward - 1, right = k + forward + 1;  // the squares on the files left and right
        if ((k & 7) != 0) table[k] |= Bitboard{1} << left;
        if ((k & 7) != 7) table[k] |= Bitboard{1} << right;
    }
    return table;
}
}  // namespace tables_detail

inline constexpr SquareTable black_pawns_attacking = tables_detail::make_pawn_attackers(8, 0, 55);
inline constexpr SquareTable white_pawns_attacking = tables_detail::make_pawn_attackers(-8, 14, 63);

// All squares on the rook lines and on the bishop lines through a square.
inline constexpr SquareTable rook_lines = tables_detail::make_union(ray_north, ray_west, ray_south, ray_east);
inline constexpr SquareTable bishop_lines =
    tables_detail::make_union(ray_north_east, ray_north_west, ray_south_west, ray_south_east);
