#include "hash/key_generator.h"

KeyGenerator key_generator = seeded_key_generator();

KeyGenerator seeded_key_generator() {
    KeyGenerator generator{};
    // The first 31 words: the minimal standard generator 16807 x mod (2^31 - 1) from 1, computed
    // with Schrage's method so that nothing overflows 32 bits.
    int32_t word = 1;
    generator.words[0] = 1;
    for (uint32_t i = 1; i < 31; ++i) {
        const int32_t high = word / 127773;
        const int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0) word += 2147483647;
        generator.words[i] = static_cast<uint32_t>(word);
    }
    // The next three repeat the first three; from then on the feedback rule holds.
    for (uint32_t i = 31; i < 34; ++i) generator.words[i] = generator.words[i - 31];
    generator.next = 0;  // r[34] goes where r[0] was
    for (int i = 0; i < 310; ++i) next_key_number(generator);
    return generator;
}

int32_t next_key_number(KeyGenerator& generator) {
    // With i at position i % 34, r[i - 31] is 3 places on and r[i - 3] 31 places on.
    const uint32_t at = generator.next;
    const uint32_t word = generator.words[(at + 3) % 34] + generator.words[(at + 31) % 34];
    generator.words[at] = word;
    generator.next = (at + 1) % 34;
    return static_cast<int32_t>(word >> 1);
}
