// Transposition table: one 24-byte slot per key, with a move half and a score half that are
// replaced by separate rules.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"

// What a stored score says, seen from the side to move of the node that stored it.
enum Bound : uint8_t {
    bound_exact = 1,       // a move raised the side's bound and stayed below the other
    bound_cutoff = 2,      // the side's bound reached the other: the score is at least this good
    bound_not_raised = 3,  // no move raised the side's bound: the score is at most this good
};

// zelvan's threads share the table: every field is read and written as one relaxed atomic word,
// so that no thread sees half a field, and the score half carries a check word of its lock and
// data, so that a thread reading a slot while another writes it does not take the lock of one
// store with the score of another (a search of one thread reads and writes slots without locks).
struct HashEntry {
    uint32_t move_lock;  // upper 32 bits of the key that stored the move; 0 = empty
    uint32_t move;
    uint8_t move_depth;
    uint8_t move_age;
    uint16_t score_check;  // score_check_of the score half's lock, score, bound and depth
    uint32_t score_lock;   // upper 32 bits of the key that stored the score; 0 = empty
    int32_t score;
    uint8_t bound;  // a Bound
    uint8_t score_depth;
    uint8_t score_age;
};
static_assert(sizeof(HashEntry) == 24, "a slot is 24 bytes");

struct HashTable {
    uint64_t mask;  // number of slots - 1
    HashEntry* entries;
    uint8_t age;
    // Threads search with the table: a score half is used only when its check word matches. A
    // single search never reads a slot while it is written, and does not look at the word.
    bool shared = false;
};

// A field of a slot as one word, read and written without order to the other fields.
template <class T>
inline T load_field(const T& field) {
    return __atomic_load_n(&field, __ATOMIC_RELAXED);
}
template <class T>
inline void store_field(T& field, T value) {
    __atomic_store_n(&field, value, __ATOMIC_RELAXED);
}

// The check word of a score half: its fields folded into 16 bits. Fields of two different stores
// give another word but for one case in 65536.
inline uint16_t score_check_of(uint32_t lock, int32_t score, uint8_t bound, uint8_t depth) {
    const uint32_t mixed = lock ^ (static_cast<uint32_t>(score) * 0x9E3779B1u) ^ (uint32_t{bound} << 8 | depth);
    return static_cast<uint16_t>(mixed ^ mixed >> 16);
}

// The table's age tells the entries of the running search from older ones: a move half stored in
// an earlier search is replaced whatever its depth, a score half once it is two searches old.
// A new game starts at 0, each search counts one on, and after 251 the count starts again at 1
// (0 stays the new game's), so that the age fits in the entries' byte.
inline void reset_age(HashTable& table) { table.age = 0; }
inline void new_search(HashTable& table) {
    table.age = table.age > 250 ? 1 : static_cast<uint8_t>(table.age + 1);
}

extern HashTable hash_table;

constexpr int32_t no_score = -1000000000;

// The exact programs' tables: 1 MB at uci, then the Hash option's size, up to 1024 MB. Either
// allocation failing, or a resize before the first allocation, ends the process (status 1).
constexpr uint32_t exact_hash_most_megabytes = 1024;
void allocate_hash_table(HashTable& table);
void resize_hash_table(HashTable& table, uint16_t megabytes);
void clear_hash_table(HashTable& table);
void free_hash_table(HashTable& table);
// Slot count for a size in megabytes, taken into 1..most_megabytes: the largest power of two not
// above size * 2^20 / 24, and at most 2^32 (a slot is found by the low 32 bits of the key).
uint64_t hash_slot_count(uint32_t megabytes, uint32_t most_megabytes);

inline HashEntry& slot_of(const HashTable& table, uint64_t key) {
    return table.entries[static_cast<uint32_t>(key & table.mask)];
}

inline uint32_t lock_of(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

// The score half of a slot as one store left it.
struct StoredScore {
    bool found;  // the key stored it
    int32_t score;
    uint8_t bound;
    uint8_t depth;
};

// The score half of the key's slot when that key stored it (in a shared table: and its check word
// matches), else found false.
inline StoredScore probe_score(const HashTable& table, uint64_t key) {
    const HashEntry& e = slot_of(table, key);
    const uint32_t lock = lock_of(key);
    StoredScore stored{load_field(e.score_lock) == lock, load_field(e.score), load_field(e.bound),
                       load_field(e.score_depth)};
    if (table.shared && stored.found)
        stored.found = load_field(e.score_check) == score_check_of(lock, stored.score, stored.bound, stored.depth);
    return stored;
}
// Brings the move stored for the key to the front of the list, when the slot holds one for that
// key and the list has it; the others keep their order behind it.
void stored_move_to_front(const HashTable& table, MoveList& list, uint64_t key);
// Stores the move and the score of a node with `depth` plies left (kept as 8 bits), each half by
// its own rule.
void store_hash_entry(HashTable& table, uint64_t key, Move move, int32_t score, Bound bound, int depth);

// Asks the processor to fetch the slot of a key into its cache ahead of the probe, so that a
// child node's probe does not wait on memory. It changes nothing in the table. A slot may
// straddle two cache lines, so both ends are fetched.
inline void prefetch_slot(const HashTable& table, uint64_t key) {
    const char* first = reinterpret_cast<const char*>(table.entries + static_cast<uint32_t>(key & table.mask));
    __builtin_prefetch(first);
    __builtin_prefetch(first + sizeof(HashEntry) - 1);
}

// ---- Tables of any size, for zelvan's Hash option ---------------------------------------------
// A slot is found by the low 32 bits of the key, so a table holds at most 2^32 slots: 128 GB on a
// 64-bit build; a 32-bit build addresses at most 2 GB.
constexpr uint32_t hash_most_megabytes = sizeof(void*) >= 8 ? 131072u : 2047u;
// Replaces the table by an empty one of that size; false, with the table left as it was, when
// the memory cannot be had.
bool try_resize_hash_table(HashTable& table, uint32_t megabytes);
// Slots that the running search has written (either half stored at the table's age) per
// thousand, counted over the first thousand slots.
int hash_full_per_mille(const HashTable& table);
