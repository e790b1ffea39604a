// The 64-bit square set and the bit helpers on it: bit scans, the walk over the set squares, the
// test of one square and the count, each written so that the 32-bit target works on 32-bit halves.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;

// Index of the lowest / highest set bit of a non-zero word. A 32-bit target has no 64-bit bit
// scan instruction (the compiler would call a library routine), so there the word is scanned as
// two 32-bit halves, each with the processor's own instruction.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline uint8_t lowest_bit(Bitboard w) { return static_cast<uint8_t>(__builtin_ctzll(w)); }
inline uint8_t highest_bit(Bitboard w) { return static_cast<uint8_t>(63 - __builtin_clzll(w)); }
#else
inline uint8_t lowest_bit(Bitboard w) {
    const uint32_t low = static_cast<uint32_t>(w);
    return static_cast<uint8_t>(low ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<uint32_t>(w >> 32)));
}
inline uint8_t highest_bit(Bitboard w) {
    const uint32_t high = static_cast<uint32_t>(w >> 32);
    return static_cast<uint8_t>(high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(static_cast<uint32_t>(w)));
}
#endif

// Calls visit(square) for each set bit of a word, lowest first. A 32-bit target walks the two
// halves one after the other, so each step scans and clears one 32-bit register instead of a pair.
template <typename Visit>
inline void for_each_square(Bitboard w, Visit visit) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    for (; w; w &= w - 1) visit(lowest_bit(w));
#else
    for (uint32_t low = static_cast<uint32_t>(w); low; low &= low - 1) visit(__builtin_ctz(low));
    for (uint32_t high = static_cast<uint32_t>(w >> 32); high; high &= high - 1) visit(32 + __builtin_ctz(high));
#endif
}

// Whether square s is in the set. A 32-bit target tests the bit in the half that holds it
// rather than shifting the whole word.
inline bool has_square(Bitboard w, int s) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return (w >> s) & 1;
#else
    const uint32_t half = static_cast<uint32_t>(s & 32 ? w >> 32 : w);
    return (half >> (s & 31)) & 1;
#endif
}

// Number of set bits, without the library routine that __builtin_popcountll becomes on
// processors without a population count instruction.
inline int bit_count(Bitboard w) {
    w = w - ((w >> 1) & 0x5555555555555555ULL);
    w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((w * 0x0101010101010101ULL) >> 56);
}

inline int file_of(int square) { return square & 7; }
inline int rank_of(int square) { return square >> 3; }
