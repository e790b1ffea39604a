#include <gtest/gtest.h>

#include <vector>

#include "board/tables.h"
#include "test_support.h"

namespace {

struct TableEntry {
    const char* table_name;
    const SquareTable* table;
    const char* square;
    Bitboard expected;
};

const TableEntry known_entries[] = {
    {"square_bit", &square_bit, "a1", 0x1ULL},
    {"square_bit", &square_bit, "e2", 0x1000ULL},
    {"square_bit", &square_bit, "h8", 0x8000000000000000ULL},
    {"ray_north", &ray_north, "a1", 0x101010101010100ULL},
    {"ray_north", &ray_north, "e2", 0x1010101010100000ULL},
    {"ray_west", &ray_west, "h1", 0x7fULL},
    {"ray_west", &ray_west, "d4", 0x7000000ULL},
    {"ray_south", &ray_south, "e2", 0x10ULL},
    {"ray_south", &ray_south, "a8", 0x1010101010101ULL},
    {"ray_east", &ray_east, "a1", 0xfeULL},
    {"ray_east", &ray_east, "e2", 0xe000ULL},
    {"ray_north_east", &ray_north_east, "a1", 0x8040201008040200ULL},
    {"ray_north_east", &ray_north_east, "d4", 0x8040201000000000ULL},
    {"ray_north_west", &ray_north_west, "h1", 0x102040810204000ULL},
    {"ray_north_west", &ray_north_west, "e2", 0x10204080000ULL},
    {"ray_south_west", &ray_south_west, "h8", 0x40201008040201ULL},
    {"ray_south_west", &ray_south_west, "d4", 0x40201ULL},
    {"ray_south_east", &ray_south_east, "a8", 0x2040810204080ULL},
    {"ray_south_east", &ray_south_east, "e5", 0x20408000ULL},
    {"knight_moves", &knight_moves, "a1", 0x20400ULL},
    {"knight_moves", &knight_moves, "d4", 0x142200221400ULL},
    {"knight_moves", &knight_moves, "h8", 0x20400000000000ULL},
    {"king_moves", &king_moves, "a1", 0x302ULL},
    {"king_moves", &king_moves, "d4", 0x1c141c0000ULL},
    {"king_moves", &king_moves, "h8", 0x40c0000000000000ULL},
    {"white_pawn_captures", &white_pawn_captures, "a2", 0x20000ULL},
    {"white_pawn_captures", &white_pawn_captures, "e2", 0x280000ULL},
    {"white_pawn_captures", &white_pawn_captures, "e5", 0x280000000000ULL},
    {"white_pawn_captures", &white_pawn_captures, "h2", 0x400000ULL},            // g3 only
    {"white_pawn_captures", &white_pawn_captures, "a7", 0x0200000000000000ULL},  // b8 only
    {"black_pawn_captures", &black_pawn_captures, "a2", 0x2ULL},
    {"black_pawn_captures", &black_pawn_captures, "e2", 0x28ULL},
    {"black_pawn_captures", &black_pawn_captures, "h2", 0x40ULL},
    {"black_pawn_captures", &black_pawn_captures, "e5", 0x28000000ULL},
    {"black_pawn_captures", &black_pawn_captures, "h7", 0x400000000000ULL},  // g6 only
};

}  // namespace

TEST(Tables, KnownEntries) {
    for (const TableEntry& e : known_entries)
        EXPECT_EQ((*e.table)[sq(e.square)], e.expected) << e.table_name << "[" << e.square << "]";
}

// A ray that leaves the board at once is empty: north and its diagonals from rank 8, west and
// its diagonals from file a, and so on.
TEST(Tables, RaysLeavingTheBoardAreEmpty) {
    struct Edge {
        const char* name;
        const SquareTable* ray;
        bool (*leaves)(int file, int rank);
    };
    const Edge edges[] = {
        {"north", &ray_north, [](int, int r) { return r == 7; }},
        {"south", &ray_south, [](int, int r) { return r == 0; }},
        {"west", &ray_west, [](int f, int) { return f == 0; }},
        {"east", &ray_east, [](int f, int) { return f == 7; }},
        {"north_east", &ray_north_east, [](int f, int r) { return f == 7 || r == 7; }},
        {"north_west", &ray_north_west, [](int f, int r) { return f == 0 || r == 7; }},
        {"south_west", &ray_south_west, [](int f, int r) { return f == 0 || r == 0; }},
        {"south_east", &ray_south_east, [](int f, int r) { return f == 7 || r == 0; }},
    };
    for (const Edge& e : edges)
        for (int s = 0; s < 64; ++s) {
            const bool empty = (*e.ray)[s] == 0;
            EXPECT_EQ(empty, e.leaves(s & 7, s >> 3)) << e.name << " of square " << s;
        }
}

TEST(Tables, PawnCaptureSetsAtTheEdges) {
    for (int s = 0; s < 64; ++s) {
        const int file = s & 7, rank = s >> 3;
        const int expected = (rank == 0 || rank == 7) ? 0 : (file == 0 || file == 7) ? 1 : 2;
        EXPECT_EQ(__builtin_popcountll(white_pawn_captures[s]), expected) << "white, square " << s;
        EXPECT_EQ(__builtin_popcountll(black_pawn_captures[s]), expected) << "black, square " << s;
    }
    // An a-file pawn never reaches the h-file of the next rank, and an h-file pawn not the a-file.
    EXPECT_EQ(white_pawn_captures[sq("a4")], square_bit[sq("b5")]);
    EXPECT_EQ(white_pawn_captures[sq("h4")], square_bit[sq("g5")]);
    EXPECT_EQ(black_pawn_captures[sq("a4")], square_bit[sq("b3")]);
    EXPECT_EQ(black_pawn_captures[sq("h4")], square_bit[sq("g3")]);
}

TEST(Tables, StepCountsInCornersAndCentre) {
    for (const char* corner : {"a1", "h1", "a8", "h8"}) {
        EXPECT_EQ(__builtin_popcountll(knight_moves[sq(corner)]), 2) << corner;
        EXPECT_EQ(__builtin_popcountll(king_moves[sq(corner)]), 3) << corner;
    }
    EXPECT_EQ(__builtin_popcountll(knight_moves[sq("d4")]), 8);
    EXPECT_EQ(__builtin_popcountll(king_moves[sq("d4")]), 8);
    // b1: a3, c3, d2. g2 next to the h-file: e1, e3, f4, h4.
    EXPECT_EQ(knight_moves[sq("b1")], square_bit[sq("a3")] | square_bit[sq("c3")] | square_bit[sq("d2")]);
    EXPECT_EQ(knight_moves[sq("g2")],
              square_bit[sq("e1")] | square_bit[sq("e3")] | square_bit[sq("f4")] | square_bit[sq("h4")]);
}

TEST(Tables, BitScans) {
    EXPECT_EQ(lowest_bit(1ULL), 0);
    EXPECT_EQ(highest_bit(1ULL), 0);
    EXPECT_EQ(lowest_bit(0x8000000000000000ULL), 63);
    EXPECT_EQ(highest_bit(0x8000000000000000ULL), 63);
    EXPECT_EQ(lowest_bit(0x10100ULL), 8);
    EXPECT_EQ(highest_bit(0x10100ULL), 16);
    // Bits on both halves of the word (the 32-bit build splits it).
    EXPECT_EQ(lowest_bit(0x8000000100000000ULL), 32);
    EXPECT_EQ(highest_bit(0x0000000180000000ULL), 32);
}

// The 32-bit build walks and tests the two halves of a word separately: squares on either side
// of the boundary between 31 and 32 must come out in ascending order, each once.
TEST(Tables, SquareWalkAndTest) {
    const Bitboard sets[] = {0, 1ULL, 0x8000000000000000ULL, 0x0000000180000000ULL, 0x8000000100000001ULL,
                             ~Bitboard{0}};
    for (const Bitboard set : sets) {
        std::vector<int> walked;
        for_each_square(set, [&](int s) { walked.push_back(s); });
        std::vector<int> expected;
        for (int s = 0; s < 64; ++s)
            if (set & (Bitboard{1} << s)) expected.push_back(s);
        EXPECT_EQ(walked, expected) << std::hex << set;
        for (int s = 0; s < 64; ++s) EXPECT_EQ(has_square(set, s), (set >> s & 1) != 0) << std::hex << set << " " << s;
    }
}

// The users of the rays find the nearest piece with the lowest bit on rising rays (north, east,
// north-east, north-west) and the highest bit on falling ones, and take the squares before it as
// ray(s) ^ ray(b) ^ bit(b): the ray from a square b on it is exactly the part beyond b.
TEST(Tables, NearestBlockerAndTheSquaresBeforeIt) {
    struct Case {
        const char* what;
        const SquareTable* ray;
        bool rising;
        const char* from;
        Bitboard occupied;
        const char* nearest;
        Bitboard before;
    };
    const auto b = [](const char* square) { return square_bit[sq(square)]; };
    const Case cases[] = {
        {"a1 north, blockers a4 and a6", &ray_north, true, "a1", b("a4") | b("a6"), "a4", 0x10100ULL},
        {"a8 south, blockers a2 and a5", &ray_south, false, "a8", b("a2") | b("a5"), "a5", b("a7") | b("a6")},
        {"h8 south-west, blockers c3 and f6", &ray_south_west, false, "h8", b("c3") | b("f6"), "f6", b("g7")},
        {"d4 east, blocker next door", &ray_east, true, "d4", b("e4") | b("d5"), "e4", 0},
        {"c1 north-west, blocker on a3", &ray_north_west, true, "c1", b("a3"), "a3", b("b2")},
        {"b8 south-east, blocker on h2", &ray_south_east, false, "b8", b("h2") | b("a1"), "h2",
         b("c7") | b("d6") | b("e5") | b("f4") | b("g3")},
        {"h1 west, blockers a1 and c1", &ray_west, false, "h1", b("a1") | b("c1"), "c1",
         b("d1") | b("e1") | b("f1") | b("g1")},
        // The ray crosses from one half of the word into the other before its blocker.
        {"a1 north, blocker on a6 only", &ray_north, true, "a1", b("a6") | b("b2"), "a6",
         b("a2") | b("a3") | b("a4") | b("a5")},
        {"a8 south, blocker on a2 only", &ray_south, false, "a8", b("a2") | b("b7"), "a2",
         b("a7") | b("a6") | b("a5") | b("a4") | b("a3")},
        {"b2 north-east, blocker on h8", &ray_north_east, true, "b2", b("h8"), "h8",
         b("c3") | b("d4") | b("e5") | b("f6") | b("g7")},
    };
    for (const Case& c : cases) {
        const int nearest = c.rising ? nearest_rising(*c.ray, sq(c.from), c.occupied)
                                     : nearest_falling(*c.ray, sq(c.from), c.occupied);
        EXPECT_EQ(nearest, sq(c.nearest)) << c.what;
        EXPECT_EQ(ray_before(*c.ray, sq(c.from), nearest), c.before) << c.what;
    }
    // No blocker on the ray: -1, and the whole ray.
    EXPECT_EQ(nearest_rising(ray_north, sq("a1"), b("b1") | b("h8")), -1);
    EXPECT_EQ(nearest_falling(ray_south, sq("a8"), b("b8") | b("h1")), -1);
    EXPECT_EQ(ray_before(ray_north, sq("a1"), -1), ray_north[sq("a1")]);
}
