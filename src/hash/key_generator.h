// The generator the piece keys are drawn from: the sequence of the GNU C library's rand() (its
// default random(), an additive feedback generator of degree 31 seeded with 1), reproduced here
// so that every C library gives the same keys. Other libraries' rand() give other numbers (the
// Windows runtime's has 15-bit results), and with other keys the table's collisions, and so the
// searches, would differ.
#pragma once

#include <cstdint>

struct KeyGenerator {
    // The last 34 words of the sequence r[i] = r[i - 31] + r[i - 3] (modulo 2^32), r[i] at i % 34.
    uint32_t words[34];
    uint32_t next;  // where the next word goes: its index i % 34
};

// The state after seeding with 1 and discarding the first 310 outputs, as the library starts.
KeyGenerator seeded_key_generator();

// The next number, 0 to 2^31 - 1: the next word without its lowest bit.
int32_t next_key_number(KeyGenerator& generator);

// The process-wide generator the piece keys are drawn from; like rand() it goes on where the last
// drawing stopped.
extern KeyGenerator key_generator;
