/*
 * Sizes, allocates, clears and fills the transposition table, an array with a power-of-two slot
 * count indexed by masked key bits. Each allocation sets the entries pointer and the mask
 * together, and a null pointer means there is no table. Storing and move lookup use the slot
 * without a null test, so an allocation must come first. Entries count as old or current by the
 * table's age, which this code only reads.
 */
#include "hash/hash_table.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>

// Static storage starts zeroed, so entries is null until the first allocation.
HashTable hash_table;

// Fatal messages, in Windows-1251: "no memory" and "nothing to release".
static const char no_memory_message[] = "\xef\xe0\xec\xff\xf2\xe8 \xed\xe5\xf2 \n";
static const char nothing_to_free_message[] =
    "\xee\xf1\xe2\xee\xe1\xee\xe6\xe4\xe0\xf2\xfc \xed\xe5\xf7\xe5\xe3\xee \n";

[[noreturn]] static void fatal(const char* message) {
    std::fputs(message, stdout);
    std::exit(1);
}

uint64_t hash_slot_count(uint32_t megabytes, uint32_t most_megabytes) {
    uint64_t mb = megabytes < 1 ? 1 : megabytes;
    if (mb > most_megabytes) mb = most_megabytes;
    const uint64_t n = mb * 1048576 / 24;
    // The loop passes the answer by one doubling unless it stops at 2^32: 1 MB gives n = 43690,
    // count ends at 65536 and 32768 is returned.
    uint64_t count = 2;
    while (count <= n && count < (uint64_t{1} << 32)) count *= 2;
    return count <= n ? count : count / 2;
}

// Overwrites the entries pointer, so the caller must have freed the old array. Zeroed memory makes
// both locks of every slot read as empty.
static void allocate_slots(HashTable& table, uint16_t megabytes) {
    const uint64_t count = hash_slot_count(megabytes, exact_hash_most_megabytes);
    table.entries = static_cast<HashEntry*>(std::calloc(static_cast<size_t>(count), sizeof(HashEntry)));
    if (!table.entries) fatal(no_memory_message);
    table.mask = count - 1;
}

void allocate_hash_table(HashTable& table) {
    std::free(table.entries);
    table.entries = nullptr;
    allocate_slots(table, 1);
}

// Frees before allocating, so the two arrays never exist together; the old contents are lost.
void resize_hash_table(HashTable& table, uint16_t megabytes) {
    if (!table.entries) fatal(nothing_to_free_message);
    std::free(table.entries);
    table.entries = nullptr;
    allocate_slots(table, megabytes);
}

void clear_hash_table(HashTable& table) {
    if (!table.entries) return;  // nothing allocated yet (before the first uci)
    // Zero locks alone mark a slot empty; the other fields and the age stay.
    for (uint64_t i = 0; i <= table.mask; ++i) {
        store_field(table.entries[i].move_lock, 0u);
        store_field(table.entries[i].score_lock, 0u);
    }
}

void free_hash_table(HashTable& table) {
    std::free(table.entries);
    table.entries = nullptr;
}

void stored_move_to_front(const HashTable& table, MoveList& list, uint64_t key) {
    const HashEntry& e = slot_of(table, key);
    if (load_field(e.move_lock) != lock_of(key)) return;
    // In a shared table the move may be another store's: it is used only when the list has it.
    const Move stored = load_field(e.move);
    for (int i = 0; i < list.count; ++i) {
        if (list.moves[i] != stored) continue;
        // Moves and sort keys shift in step: A B C D with C stored becomes C A B D.
        const Move move = list.moves[i];
        const int32_t sort_key = list.sort_keys[i];
        for (int j = i; j > 0; --j) {
            list.moves[j] = list.moves[j - 1];
            list.sort_keys[j] = list.sort_keys[j - 1];
        }
        list.moves[0] = move;
        list.sort_keys[0] = sort_key;
        return;
    }
}

void store_hash_entry(HashTable& table, uint64_t key, Move move, int32_t score, Bound bound, int stored_depth) {
    HashEntry& e = slot_of(table, key);
    const uint32_t lock = lock_of(key);
    const uint8_t depth = static_cast<uint8_t>(stored_depth);
    if (load_field(e.move_lock) == 0 || load_field(e.move_age) != table.age || depth >= load_field(e.move_depth)) {
        store_field(e.move_lock, lock);
        store_field(e.move_depth, depth);
        store_field(e.move, move);
        store_field(e.move_age, table.age);
    }
    // Slower to age than the move half: a deeper score from search 3 survives search 4 and gives
    // way in search 5, as 5 > 3 + 1.
    if (load_field(e.score_lock) == 0 || table.age > load_field(e.score_age) + 1 || depth >= load_field(e.score_depth)) {
        const uint8_t stored_bound = bound;
        store_field(e.score_check, score_check_of(lock, score, stored_bound, depth));
        store_field(e.score_lock, lock);
        store_field(e.score, score);
        store_field(e.bound, stored_bound);
        store_field(e.score_depth, depth);
        store_field(e.score_age, table.age);
    }
}

bool try_resize_hash_table(HashTable& table, uint32_t megabytes) {
    const uint64_t count = hash_slot_count(megabytes, hash_most_megabytes);
    if (count > SIZE_MAX / sizeof(HashEntry)) return false;
    auto* entries = static_cast<HashEntry*>(std::calloc(static_cast<size_t>(count), sizeof(HashEntry)));
    if (!entries) return false;
    // The old array is released only once the new one exists, so a failure above leaves the table
    // usable.
    std::free(table.entries);
    table.entries = entries;
    table.mask = count - 1;
    return true;
}

int hash_full_per_mille(const HashTable& table) {
    if (!table.entries) return 0;
    const uint64_t sample = table.mask + 1 < 1000 ? table.mask + 1 : 1000;
    uint64_t used = 0;
    for (uint64_t i = 0; i < sample; ++i) {
        const HashEntry& e = table.entries[i];
        // The lock tests are needed because a zeroed slot has age 0, which equals the table's age
        // in a new game. A slot with both halves current counts once.
        used += (load_field(e.move_lock) != 0 && load_field(e.move_age) == table.age) ||
                (load_field(e.score_lock) != 0 && load_field(e.score_age) == table.age);
    }
    return static_cast<int>(used * 1000 / sample);
}
