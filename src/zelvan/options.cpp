/*
 * Announces the engine's options to the GUI and carries out setoption. A setoption line is split
 * into a name and an optional value, the name picks a branch, and the helpers check the value
 * before the settings record changes. Most options just store a field that later commands read,
 * while Hash, Threads, Clear Hash and UCI_Chess960 also act at once on the table, the helper
 * threads or the session. A value that cannot be read is reported and leaves its setting as it
 * was.
 */
#include "zelvan/options.h"

#include <cstdio>
#include <cstring>

#include "hash/hash_table.h"
#include "io/output.h"
#include "io/threads.h"
#include "session/session.h"
#include "zelvan/position.h"
#include "zelvan/helpers.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

// The value of a spin option, clamped to its range (and said so, with the value as typed).
bool spin_value(const char* name, const char* value, int64_t least, int64_t most, int64_t& result) {
    // Large enough for the longest value setoption_command passes on, 1023 characters, with the
    // name and the three numbers around it.
    char text[1200];
    // A null value means the line had no word value, so it is tested before strlen. The false
    // returned here tells the caller to leave its setting alone.
    if (!value || !read_number(value, value + std::strlen(value), result)) {
        std::snprintf(text, sizeof text, "option %s needs a whole number between %lld and %lld", name,
                      static_cast<long long>(least), static_cast<long long>(most));
        say(text);
        return false;
    }
    if (result < least || result > most) {
        // An out-of-range number still counts as an answer: Hash 0 with the range starting at 1 is
        // reported, becomes 1 and returns true, so the caller stores 1.
        const int64_t clamped = result < least ? least : most;
        std::snprintf(text, sizeof text, "%s %s is outside %lld..%lld, set to %lld", name, value,
                      static_cast<long long>(least), static_cast<long long>(most), static_cast<long long>(clamped));
        say(text);
        result = clamped;
    }
    return true;
}

// The value of a check option: true or false, in any case.
void check_value(const char* name, const char* value, bool& result) {
    if (value && same_words(value, "true")) {
        result = true;
    } else if (value && same_words(value, "false")) {
        result = false;
    } else {
        // Neither word, or no value at all: result is not written, so the setting keeps its state.
        char text[160];
        std::snprintf(text, sizeof text, "option %s needs the value true or false", name);
        say(text);
    }
}

void set_hash(ZelvanSettings& settings, const char* value) {
    int64_t v = 0;
    if (!spin_value("Hash", value, 1, hash_most_megabytes, v)) return;
    // hash_megabytes follows the table only when the resize succeeds, which lets the message below
    // name the size still in use.
    if (try_resize_hash_table(hash_table, static_cast<uint32_t>(v))) {
        settings.hash_megabytes = static_cast<uint32_t>(v);
    } else {
        char text[160];
        std::snprintf(text, sizeof text, "Hash: %lld MB could not be had, the table keeps %u MB", static_cast<long long>(v),
                      settings.hash_megabytes);
        say(text);
    }
    // Runs after a failed resize too, so the table ends up empty whichever way it went; only a
    // value that is not a number returns before this and keeps the entries.
    clear_hash_table(hash_table);
}

// Chess960 on or off. The board goes back to the start position: a Chess960 board's castling
// rooks need not stand in the corners, where standard castling takes them from.
void set_chess960(ZelvanSettings& settings, const char* value) {
    // Read here instead of through check_value because the new state must be compared with the old
    // one before it is stored.
    const bool on = value && same_words(value, "true");
    if (!on && !(value && same_words(value, "false"))) {
        say("option UCI_Chess960 needs the value true or false");
        return;
    }
    // Repeating the present value must not reset the board, so a position already set survives it.
    if (on == settings.chess960) return;
    settings.chess960 = on;
    checked_position_command(session.board, session.counters, "position startpos", on);
}

// The count includes the main thread. Asked for 8, set_search_threads wants 7 helpers; if memory
// lasts for 3, it returns 4, and 4 is what the settings keep and the message reports.
void set_threads(ZelvanSettings& settings, int threads) {
    settings.threads = set_search_threads(threads);
    if (settings.threads < threads) {
        char text[160];
        std::snprintf(text, sizeof text, "Threads: memory for %d threads could not be had, searches run %d", threads,
                      settings.threads);
        say(text);
    }
}

}  // namespace

// The spin limits come from the same constants and calls that setoption_command clamps with, so a
// range changed in one place must agree with the other. The whole answer is gathered in one
// OutputLine and written at the end, with uciok last because it tells the GUI that the option list
// is complete.
void uci_command() {
    OutputLine out;
    out.text("id name Zelvan ").text(zelvan_version).character('\n');
    out.text("id author Tolvard Mikosh\n");
    out.text("option name Hash type spin default ").number(default_hash_megabytes).text(" min 1 max ");
    out.number(hash_most_megabytes).character('\n');
    out.text("option name Threads type spin default 1 min 1 max ").number(most_threads()).character('\n');
    out.text("option name Clear Hash type button\n");
    out.text("option name MultiPV type spin default 1 min 1 max ").number(most_multipv).character('\n');
    out.text("option name Ponder type check default false\n");
    out.text("option name Move Overhead type spin default ").number(default_move_overhead_ms).text(" min 0 max ");
    out.number(most_move_overhead_ms).character('\n');
    out.text("option name UCI_Chess960 type check default false\n");
    out.text("option name UCI_LimitStrength type check default false\n");
    out.text("option name UCI_Elo type spin default ").number(full_strength_elo).text(" min ").number(weakest_elo);
    out.text(" max ").number(full_strength_elo).character('\n');
    out.text("option name Skill Level type spin default ").number(most_skill_level).text(" min 0 max ");
    out.number(most_skill_level).character('\n');
    out.text("option name Strength Seed type spin default 0 min 0 max ").number(most_strength_seed).character('\n');
    out.text("option name UCI_ShowWDL type check default false\n");
    out.text("uciok\n");
    out.write();
}

void setoption_command(ZelvanSettings& settings, const char* line) {
    // setoption name NAME [value VALUE]: the name runs up to the word value; the name's and the
    // value's words are joined by single blanks, whatever separated them.
    char name[256] = {};
    // Both buffers start as zeros and the copying below stops one short of their size, so the text
    // is terminated without a final write.
    char value_text[1024] = {};
    // Stays null until the word value is met, which is how the helpers tell a missing value from
    // an empty one.
    const char* value = nullptr;
    // Relies on the line starting at the command word, as run_zelvan_command passes it.
    const char* p = skip_blanks(line + std::strlen("setoption"));
    const char* end = token_end(p);
    if (!token_is(p, end, "name")) {
        say("setoption needs: setoption name NAME [value VALUE]");
        return;
    }
    p = skip_blanks(end);
    std::size_t n = 0, value_length = 0;
    char* text = name;
    std::size_t* length = &n;
    std::size_t size = sizeof name;
    for (; *p != '\0'; p = skip_blanks(end)) {
        end = token_end(p);
        // Only the first word value switches the target from name to value; a later one is copied
        // as part of the value's text.
        if (!value && token_is(p, end, "value")) {
            value = value_text;
            text = value_text;
            length = &value_length;
            size = sizeof value_text;
            continue;
        }
        // The blank goes in before every word but the first. For "Clear   Hash" the length runs 5,
        // 6, 10 and the name becomes "Clear Hash", which the comparisons below expect. Text beyond
        // 255 characters of name or 1023 of value is cut off silently.
        if (*length > 0 && *length < size - 1) text[(*length)++] = ' ';
        for (const char* q = p; q < end && *length < size - 1; ++q) text[(*length)++] = *q;
    }
    // Shared by the spin branches, which store it only when spin_value returns true; by then it
    // lies within the option's range, so the narrowing casts keep it whole.
    int64_t v = 0;
    if (same_words(name, "Hash")) {
        set_hash(settings, value);
    } else if (same_words(name, "Threads")) {
        if (spin_value("Threads", value, 1, most_threads(), v)) set_threads(settings, static_cast<int>(v));
    } else if (same_words(name, "Clear Hash")) {
        // A button carries no value, so one given is ignored; the effect is that of ucinewgame.
        new_game();
    } else if (same_words(name, "MultiPV")) {
        if (spin_value("MultiPV", value, 1, most_multipv, v)) settings.multipv = static_cast<int>(v);
    } else if (same_words(name, "Move Overhead")) {
        if (spin_value("Move Overhead", value, 0, most_move_overhead_ms, v)) settings.move_overhead_ms = static_cast<int>(v);
    } else if (same_words(name, "Ponder")) {
        check_value("Ponder", value, settings.ponder);
    } else if (same_words(name, "UCI_Chess960")) {
        set_chess960(settings, value);
    } else if (same_words(name, "UCI_LimitStrength")) {
        check_value("UCI_LimitStrength", value, settings.strength.limit_strength);
    } else if (same_words(name, "UCI_Elo")) {
        if (spin_value("UCI_Elo", value, weakest_elo, full_strength_elo, v)) settings.strength.elo = static_cast<int>(v);
    } else if (same_words(name, "Skill Level")) {
        if (spin_value("Skill Level", value, 0, most_skill_level, v)) settings.strength.skill_level = static_cast<int>(v);
    } else if (same_words(name, "Strength Seed")) {
        if (spin_value("Strength Seed", value, 0, most_strength_seed, v)) settings.strength.seed = static_cast<uint32_t>(v);
    } else if (same_words(name, "UCI_ShowWDL")) {
        check_value("UCI_ShowWDL", value, settings.show_wdl);
    } else {
        // Shows the name as joined above, with n marking its end.
        say("unknown option", name, name + n);
    }
}
