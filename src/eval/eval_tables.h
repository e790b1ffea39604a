// Square tables of the evaluation, in centipawns. Each table is written as a board seen from
// white's side (rank 8 on top, the a-file on the left) and stored by square index (a1 = 0).
// White's tables are drawn; black's are white's seen from the other side of the board, except the
// bishop table, which black has of its own.
#pragma once

#include <array>
#include <cstdint>

// Builds the evaluation's square tables at compile time, so a lookup is a plain array read.
// White's values and black's bishop values are typed as board pictures and pass through the row
// flip below; black's other tables are then derived from white's finished ones by swapping ranks.
// Black's entries keep white's sign, so a caller has to account for the side itself.
template <typename T>
constexpr std::array<T, 64> from_drawing(const T (&drawn)[64]) {
    std::array<T, 64> table{};
    // Row 0 of the picture is rank 8, so the rows are stored in reverse: the first number drawn
    // goes to index 56 (a8) and the last to index 7 (h1). Files keep their order.
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) table[8 * (7 - row) + file] = drawn[8 * row + file];
    return table;
}

// The table for the other colour: each square takes the value of the square with the same file
// on the mirrored rank (a1 <-> a8).
template <typename T>
constexpr std::array<T, 64> mirrored(const std::array<T, 64>& table) {
    // XOR with 56 flips the three rank bits and leaves the file bits: a2 (8) reads a7 (48). The
    // input must already be in square order, not in drawing order.
    std::array<T, 64> out{};
    for (int s = 0; s < 64; ++s) out[s] = table[s ^ 56];
    return out;
}

// Rises from 0 on the edge to 3 on d4, e4, d5 and e5, drawing the king to the centre. The element
// type is named explicitly, and a constant that does not fit it, such as 128 in int8_t, fails to
// compile.
inline constexpr auto white_king_end_table = from_drawing<int8_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    1,    1,    1,    1,    1,    1,    0,
       0,    1,    2,    2,    2,    2,    1,    0,
       0,    1,    2,    3,    3,    2,    1,    0,
       0,    1,    2,    3,    3,    2,    1,    0,
       0,    1,    2,    2,    2,    2,    1,    0,
       0,    1,    1,    1,    1,    1,    1,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// The castled squares c1 and g1 hold 30 while e1 holds 0, so castling gains 30 here. Stepping up
// from g1 to g2 drops from 30 to -15, and everything beyond the second rank costs 20.
inline constexpr auto white_king_middle_table = from_drawing<int8_t>({
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -20,  -20,  -20,  -20,  -20,  -20,  -20,  -20,
     -15,  -15,  -15,  -10,  -10,  -10,  -15,  -15,
      30,   30,   30,    0,    0,    0,   30,   30,
});

// Depends on the rank alone: 10, 15, 20, 25 and 50 on ranks 3 to 7. A pawn on its starting square
// scores 0, so the values measure progress.
inline constexpr auto white_pawn_end_table = from_drawing<int8_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
      50,   50,   50,   50,   50,   50,   50,   50,
      25,   25,   25,   25,   25,   25,   25,   25,
      20,   20,   20,   20,   20,   20,   20,   20,
      15,   15,   15,   15,   15,   15,   15,   15,
      10,   10,   10,   10,   10,   10,   10,   10,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// The d and e files earn 15 to 19 on ranks 3 to 7, and the f, g and h files 1 to 5. Pawns on a, b
// and c get nothing for advancing: f2-f4 gains 2, d2-d4 gains 16, b2-b4 gains 0.
inline constexpr auto white_pawn_queenside_table = from_drawing<int8_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,   19,   19,    5,    5,    5,
       0,    0,    0,   18,   18,    4,    4,    4,
       0,    0,    0,   17,   17,    3,    3,    3,
       0,    0,    0,   16,   16,    2,    2,    2,
       0,    0,    0,   15,   15,    1,    1,    1,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// Only d3, e3 (15) and d4, e4 (16) count. A pawn going on from d4 to d5 loses the 16 again.
inline constexpr auto white_pawn_centre_table = from_drawing<int8_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,   16,   16,    0,    0,    0,
       0,    0,    0,   15,   15,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// The left-right reflection of the queenside table, so a change to one needs the matching change
// in the other to keep the wings alike.
inline constexpr auto white_pawn_kingside_table = from_drawing<int8_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
       5,    5,    5,   19,   19,    0,    0,    0,
       4,    4,    4,   18,   18,    0,    0,    0,
       3,    3,    3,   17,   17,    0,    0,    0,
       2,    2,    2,   16,   16,    0,    0,    0,
       1,    1,    1,   15,   15,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// On every rank these values are twice those of the pawn end table, for example 50 against 25 on
// rank 6. A passed pawn still on rank 2 gets 0.
inline constexpr auto white_passed_pawn_table = from_drawing<int16_t>({
       0,    0,    0,    0,    0,    0,    0,    0,
     100,  100,  100,  100,  100,  100,  100,  100,
      50,   50,   50,   50,   50,   50,   50,   50,
      40,   40,   40,   40,   40,   40,   40,   40,
      30,   30,   30,   30,   30,   30,   30,   30,
      20,   20,   20,   20,   20,   20,   20,   20,
       0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// The bishop tables are not mirrors: white's has 10 on h5, h6 and h7, where black's has 0 on
// every h-file square but h1 and h8 (and so has 0 on h2, h3, h4, the mirrors of white's squares).
inline constexpr auto white_bishop_table = from_drawing<int8_t>({
      11,    0,    0,    0,    0,    0,    0,   11,
       0,   13,   11,   11,   11,   11,   13,   10,
       0,   11,   12,   12,   12,   12,   11,   10,
       0,   12,   13,   14,   14,   13,   12,   10,
       0,   12,   13,   14,   14,   13,   12,    0,
       0,   11,   12,   12,   12,   12,   11,    0,
       0,   13,   11,   11,   11,   11,   13,    0,
      11,    0,    0,    0,    0,    0,    0,   11,
});

// Reads the same from top and bottom, so the picture holds from either side of the board. It
// equals white's table except on h5, h6 and h7. Deriving it with mirrored() instead would put 10
// on h2, h3 and h4 and change black's scores.
inline constexpr auto black_bishop_table = from_drawing<int8_t>({
      11,    0,    0,    0,    0,    0,    0,   11,
       0,   13,   11,   11,   11,   11,   13,    0,
       0,   11,   12,   12,   12,   12,   11,    0,
       0,   12,   13,   14,   14,   13,   12,    0,
       0,   12,   13,   14,   14,   13,   12,    0,
       0,   11,   12,   12,   12,   12,   11,    0,
       0,   13,   11,   11,   11,   11,   13,    0,
      11,    0,    0,    0,    0,    0,    0,   11,
});

// Favours advanced posts: the peak is 14 on d5 and e5, against 13 on d4 and e4. The first rank is
// 0, so developing from b1 to c3 gains 12, while the edge files give nothing below rank 5.
inline constexpr auto white_knight_table = from_drawing<int8_t>({
      11,   11,   11,   11,   11,   11,   11,   11,
      11,   12,   12,   12,   12,   12,   12,   11,
      11,   12,   13,   13,   13,   13,   12,   11,
      11,   12,   13,   14,   14,   13,   12,   11,
       0,   11,   12,   13,   13,   12,   11,    0,
       0,   11,   12,   12,   12,   12,   11,    0,
       0,   11,   11,   11,   11,   11,   11,    0,
       0,    0,    0,    0,    0,    0,    0,    0,
});

// White's drawing is the same upside down, so this table equals white's. An edit to a white
// drawing changes black's values too, and each source must be defined above its mirror.
inline constexpr auto black_king_end_table = mirrored(white_king_end_table);
// A black king on g8 (62) reads g1 (6) and gets 30.
inline constexpr auto black_king_middle_table = mirrored(white_king_middle_table);
// A black pawn on a2, one step from promotion, reads a7 and gets 50.
inline constexpr auto black_pawn_end_table = mirrored(white_pawn_end_table);
// Only ranks are swapped, so the wings stay put: black's d5 reads d4 and gets 16, and its a, b and
// c files remain 0.
inline constexpr auto black_pawn_queenside_table = mirrored(white_pawn_queenside_table);
inline constexpr auto black_pawn_centre_table = mirrored(white_pawn_centre_table);
inline constexpr auto black_pawn_kingside_table = mirrored(white_pawn_kingside_table);
// The element type follows the source, so this one holds int16_t where the other mirrors hold
// int8_t.
inline constexpr auto black_passed_pawn_table = mirrored(white_passed_pawn_table);
// A black knight on c6 (42) reads c3 (18) and gets 12, as white's does on c3.
inline constexpr auto black_knight_table = mirrored(white_knight_table);
