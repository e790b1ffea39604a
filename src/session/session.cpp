/*
 * Ties the table's life to the session: keys and table are set up together, a new game only
 * empties the table, and ending the process frees it first.
 */
#include "session/session.h"

#include <cstdlib>

#include "hash/hash_table.h"
#include "hash/zobrist.h"

Session session;

void set_up_keys_and_table() {
    init_zobrist_keys(zobrist);
    allocate_hash_table(hash_table);
    clear_hash_table(hash_table);
    reset_age(hash_table);
}

// A null entries pointer marks the set-up as still to do.
void set_up_keys_and_table_once() {
    if (!hash_table.entries) set_up_keys_and_table();
}

void new_game() {
    reset_age(hash_table);
    clear_hash_table(hash_table);
}

void end_process(int status) {
    free_hash_table(hash_table);
    std::exit(status);
}
