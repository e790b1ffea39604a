// random_fen [SECONDS [SEED]]: a safety net for boards that no game reaches. It draws random
// placements (any number of each piece, kings missing or several, pawns on every rank) with
// random castling and en passant fields, biased towards the fields that the pieces allow, and
// for each one checks, through the engine's own commands:
// - the board that "position fen" reads passes board_audit (square maps, piece sets, occupancy,
//   key; rights and en passant square as the pieces allow) and keeps every right and en passant
//   square that the pieces allow;
// - every pseudo-legal move made and taken back, two plies deep (one on boards of more than 16
//   pieces a side), leaves consistent boards and the incremental key equal to the full key, and
//   each take-back restores the board exactly;
// - a random line of up to 8 legal moves, listed in a position command, ends on the board that
//   playing them here gives, with no move rejected (moves whose text names another move too are
//   not drawn, see text_shared);
// - a search of that board at depth 1 to 3 prints no line of the board check or of the search's
//   other self-checks, prints one bestmove, and leaves the board as it was. As in the fuzz
//   harness, boards of more than 16 pieces or 8 pawns a side, or more than 3 pawns a side one
//   step from promotion, are not searched: the capture search would take seconds on them.
// It runs for SECONDS (default 4) from SEED (default 1) and stops at the first fault with the
// FEN, the moves and what failed (exit 1). Searches create _TEST_DEEPENING.txt in the working
// directory.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "board_audit.h"
#include "uci/command_loop.h"
#include "session/session.h"
#include "searchable.h"

namespace {

// A 64-bit generator of its own, so that both builds draw the same boards from a seed.
struct Random {
    uint64_t state;
    uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

// The output of one command, read back from a file that stands in for standard output.
class Capture {
public:
    Capture() : file_(std::tmpfile()) {
        if (!file_) {
            std::perror("tmpfile");
            std::exit(2);
        }
    }
    std::string run(const std::string& line) {
        std::fflush(stdout);
        const int fd = fileno(file_);
        if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) std::exit(2);
        const int saved = dup(1);
        dup2(fd, 1);
        run_command(line.c_str());
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        std::string text;
        char buffer[4096];
        ssize_t n;
        for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n) text.append(buffer, n);
        return text;
    }

private:
    std::FILE* file_;
};

struct Drawn {
    std::string fen;
    std::string castling;  // the field as written
    int en_passant;        // the square written in the field when it names one, else -1
};

char piece_letter(Random& r, bool white) {
    static const char pieces[] = "PPPPPNNBBRRQQ";
    const char c = pieces[r.below(static_cast<int>(sizeof pieces - 1))];
    return white ? c : static_cast<char>(c - 'A' + 'a');
}

// Places the letter on a random empty square (pawns mostly on ranks 2 to 7); false if the board
// is full.
bool place_randomly(Random& r, char* grid, char letter) {
    const bool pawn = letter == 'P' || letter == 'p';
    const bool any_rank = !pawn || r.chance(10);
    for (int tries = 0; tries < 200; ++tries) {
        const int s = any_rank ? r.below(64) : 8 + r.below(48);
        if (grid[s] == '.') {
            grid[s] = letter;
            return true;
        }
    }
    return false;
}

Drawn draw_position(Random& r) {
    char grid[64];
    std::memset(grid, '.', sizeof grid);
    const bool white_to_move = r.chance(50);
    // An en passant situation of a game, half the time with a pawn beside it to take.
    int en_passant = -1;
    if (r.chance(30)) {
        const int file = r.below(8);
        const int target = white_to_move ? 40 + file : 16 + file;
        const int pawn = white_to_move ? target - 8 : target + 8;
        grid[pawn] = white_to_move ? 'p' : 'P';
        if (r.chance(50)) {
            const int side = file == 0 ? 1 : file == 7 ? -1 : (r.chance(50) ? 1 : -1);
            grid[pawn + side] = white_to_move ? 'P' : 'p';
        }
        en_passant = target;
    }
    // Kings and rooks on their home squares, often.
    for (const bool white : {true, false}) {
        const int home = white ? 0 : 56;
        if (r.chance(60) && grid[home + 4] == '.') grid[home + 4] = white ? 'K' : 'k';
        if (r.chance(50) && grid[home] == '.') grid[home] = white ? 'R' : 'r';
        if (r.chance(50) && grid[home + 7] == '.') grid[home + 7] = white ? 'R' : 'r';
    }
    for (const bool white : {true, false}) {
        int kings = r.chance(80) ? 1 : r.below(4);
        for (int s = 0; s < 64; ++s) kings -= grid[s] == (white ? 'K' : 'k');
        for (; kings > 0; --kings) place_randomly(r, grid, white ? 'K' : 'k');
        // Mostly up to 15 more pieces, sometimes up to 39.
        const int pieces = r.chance(90) ? r.below(16) : 16 + r.below(24);
        for (int i = 0; i < pieces; ++i) place_randomly(r, grid, piece_letter(r, white));
    }
    // The square passed over and the one the pawn started from stay empty, unless drawn otherwise.
    if (en_passant >= 0 && r.chance(80)) {
        grid[en_passant] = '.';
        grid[white_to_move ? en_passant + 8 : en_passant - 8] = '.';
    }

    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = grid[8 * rank + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    fen += white_to_move ? " w " : " b ";

    Drawn d;
    static const char letters[] = "KQkq";
    for (int i = 0; i < 4; ++i)
        if (r.chance(55)) d.castling += letters[r.below(4)];
    if (r.chance(10)) d.castling += "-x";
    if (d.castling.empty()) d.castling = "-";
    fen += d.castling + " ";

    d.en_passant = -1;
    if (en_passant >= 0 && r.chance(90)) {
        d.en_passant = en_passant;
    } else if (r.chance(50)) {
        // Any square, mostly on the ranks of en passant squares.
        const int rank = r.chance(70) ? (r.chance(50) ? 2 : 5) : r.below(8);
        d.en_passant = 8 * rank + r.below(8);
    }
    if (d.en_passant >= 0) {
        fen += static_cast<char>('a' + d.en_passant % 8);
        fen += static_cast<char>('1' + d.en_passant / 8);
    } else {
        static const char* const others[] = {"-", "-", "-", "z9", "e", "i6", "e0"};
        fen += others[r.below(7)];
    }
    fen += " 0 1";
    d.fen = fen;
    return d;
}

// Whether the reader kept what the pieces allow and nothing else (board_audit checks the
// second half).
std::string kept_fields_fault(const Board& b, const Drawn& d) {
    const auto given = [&](char c) { return d.castling.find(c) != std::string::npos; };
    std::string fault;
    static const char letters[2][2] = {{'q', 'k'}, {'Q', 'K'}};  // by colour and wing
    for (const Colour c : colours) {
        const uint8_t* types = b.type_on[c];
        const int a = c == WHITE ? 0 : 56;  // the colour's queen-side corner
        const bool king = types[a + 4] == KING;
        if (given(letters[c][king_side]) && king && types[a + 7] == ROOK && !b.castling[c][king_side])
            fault += std::string(1, letters[c][king_side]) + " dropped; ";
        if (given(letters[c][queen_side]) && king && types[a] == ROOK && !b.castling[c][queen_side])
            fault += std::string(1, letters[c][queen_side]) + " dropped; ";
    }
    if (d.en_passant >= 0) {
        const int e = d.en_passant;
        const bool white_to_move = b.side_to_move == WHITE;
        const bool allowed = e / 8 == (white_to_move ? 5 : 2) && !((b.occupied >> e) & 1) &&
                             !((b.occupied >> (white_to_move ? e + 8 : e - 8)) & 1) &&
                             b.type_on[white_to_move ? BLACK : WHITE][white_to_move ? e - 8 : e + 8] == PAWN;
        if (allowed && !(b.en_passant_possible && b.en_passant_file == e % 8 && b.en_passant_rank == e / 8))
            fault += "en passant square dropped; ";
    }
    return fault;
}

// The lines of the board check and of the search's self-checks in a search's output.
std::string self_check_lines(const std::string& out) {
    std::string found;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (line.compare(0, 11, "white test_") == 0 || line.find("ERROR") != std::string::npos) found += line + "\n";
        start = end + 1;
    }
    return found;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool is_promotion(Move m) {
    const uint32_t kind = move_kind(m);
    return (kind >= kind_promotion_knight && kind <= kind_promotion_queen) ||
           (kind >= kind_capture_promotion_knight && kind <= kind_capture_promotion_queen);
}

// Whether the text of moves[i] names another move of the list as well. With a second king of the
// colour standing before its home king in square order, the castling moves that king, and can
// share its squares with one of its steps (a king on d7 "castling" to c8): the position command
// reads such a text as the step.
bool text_shared(const MoveList& list, uint8_t i) {
    const Move m = list.moves[i];
    for (uint8_t j = 0; j < list.count; ++j)
        if (j != i && move_from(list.moves[j]) == move_from(m) && move_to(list.moves[j]) == move_to(m) &&
            !(is_promotion(m) && is_promotion(list.moves[j])))
            return true;
    return false;
}

// Plays a random line of up to 8 legal moves on board, each one that its text names alone;
// returns their texts. Tells whether a king was captured along it.
std::vector<std::string> random_line(Random& r, Board& board, bool& king_captured) {
    std::vector<std::string> texts;
    const int length = r.below(9);
    for (int ply = 0; ply < length; ++ply) {
        MoveList list;
        generate_all_moves(list, board);
        const Colour mover = board.side_to_move;
        std::vector<uint8_t> legal;
        for (uint8_t i = 0; i < list.count; ++i) {
            MoveUndo undo;
            const uint64_t key = board.key;
            make_for(mover, board, list.moves[i], undo);
            if (!king_attacked_for(mover, board) && !text_shared(list, i)) legal.push_back(i);
            unmake_for(mover, board, list.moves[i], undo);
            board.key = key;
        }
        if (legal.empty()) break;
        const uint8_t i = legal[static_cast<std::size_t>(r.below(static_cast<int>(legal.size())))];
        MoveUndo undo;
        make_for(mover, board, list.moves[i], undo);
        update_key_for(mover, board, list.moves[i], undo);
        king_captured = king_captured || move_captured(list.moves[i]) == KING;
        texts.push_back(move_text(list.moves[i]));
    }
    return texts;
}

struct Totals {
    uint64_t positions = 0, searches = 0, made = 0;
};

[[noreturn]] void fail(uint64_t seed, const Totals& totals, const std::string& fen, const std::string& moves,
                       const std::string& what) {
    std::printf("random_fen: FAIL at position %llu of seed %llu\n  fen: %s\n  moves:%s\n  %s\n",
                static_cast<unsigned long long>(totals.positions), static_cast<unsigned long long>(seed), fen.c_str(),
                moves.c_str(), what.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (argc > 3 || seconds <= 0) {
        std::fprintf(stderr, "usage: random_fen [SECONDS [SEED]]\n");
        return 2;
    }
    // The search polls standard input: let it find the end of input at once.
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) {
        dup2(null_fd, 0);
        close(null_fd);
    }
    Capture capture;
    capture.run("uci");
    Random r{seed};
    Totals totals;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (elapsed() < seconds) {
        const Drawn d = draw_position(r);
        ++totals.positions;
        std::string out = capture.run("position fen " + d.fen);
        if (!out.empty()) fail(seed, totals, d.fen, "", "position printed " + out);
        Board board = session.board;
        recount_material(board);
        std::string fault = board_audit(board) + kept_fields_fault(board, d);
        if (!fault.empty()) fail(seed, totals, d.fen, "", "as read: " + fault);

        const bool heavy = __builtin_popcountll(board.occupancy[WHITE]) > 16 ||
                           __builtin_popcountll(board.occupancy[BLACK]) > 16;
        fault = walk_moves(board, heavy ? 1 : 2, totals.made);
        if (!fault.empty()) fail(seed, totals, d.fen, "", fault);

        bool king_captured = false;
        const std::vector<std::string> line = random_line(r, board, king_captured);
        std::string moves;
        for (const std::string& m : line) moves += " " + m;
        out = capture.run("position fen " + d.fen + (line.empty() ? "" : " moves" + moves));
        if (!out.empty()) fail(seed, totals, d.fen, moves, "position printed " + out);
        Board listed = session.board;
        recount_material(listed);
        fault = board_audit(listed, !king_captured);
        if (!fault.empty()) fail(seed, totals, d.fen, moves, "after the listed moves: " + fault);
        if (!same_position(listed, board))
            fail(seed, totals, d.fen, moves, "listed moves differ from the moves played: " +
                                                 board_differences(listed, board));

        if (!searchable(listed)) continue;
        const int depth = 1 + r.below(3);
        out = capture.run("go depth " + std::to_string(depth));
        ++totals.searches;
        const std::string lines = self_check_lines(out);
        if (!lines.empty()) fail(seed, totals, d.fen, moves, "go depth " + std::to_string(depth) + " printed\n" + lines);
        if (count_of(out, "bestmove ") != 1) fail(seed, totals, d.fen, moves, "not one bestmove in\n" + out);
        const Board after = session.board;
        if (!same_position(listed, after))
            fail(seed, totals, d.fen, moves, "the search left " + board_differences(listed, after));
    }
    std::printf("random_fen: %llu positions, %llu searched, %llu moves made and taken back in %.1f s (seed %llu)\n",
                static_cast<unsigned long long>(totals.positions), static_cast<unsigned long long>(totals.searches),
                static_cast<unsigned long long>(totals.made), elapsed(), static_cast<unsigned long long>(seed));
    return 0;
}
