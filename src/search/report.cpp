/*
 * Builds the text of each search report in an OutputLine and writes it out at the end. Squares
 * make up moves, and moves and scores make up the info lines. Scores arrive from white's side and
 * are turned to the root side only for printing. Only report_line depends on earlier calls,
 * through the memory its caller passes.
 */
#include "search/report.h"

#include "search/score.h"

// Square 28 gives 28 & 7 = 4 and 28 >> 3 = 3, hence "e4".
void square_text(OutputLine& out, uint32_t square) {
    out.character(static_cast<char>('a' + (square & 7))).number((square >> 3) + 1);
}

static char piece_letter(uint32_t type) {
    static const char letters[] = "xpnbrqk";
    return type <= 6 ? letters[type] : ' ';
}

void move_text(OutputLine& out, Move move, MoveStyle style) {
    square_text(out, move_from(move));
    square_text(out, move_to(move));
    const uint32_t kind = move_kind(move);
    switch (style) {
    case MoveStyle::info_line:
        // En passant gets neither letter nor padding; other kinds below 10 get a space, which
        // report_line's separator then doubles.
        if (kind == kind_en_passant) break;
        if (kind >= 10) out.character(piece_letter(promotion_piece(kind)));
        else out.character(' ');
        break;
    case MoveStyle::iteration_line:
        if (kind >= 6) out.character(piece_letter(promotion_piece(kind)));
        break;
    case MoveStyle::currmove:
        break;
    }
}

void score_text(OutputLine& out, int32_t score, Colour side, uint8_t line_length) {
    // With line length 3, a score of 997000 prints "mate 3" for white and "mate -3" for black;
    // exactly 900000 still prints as cp.
    const int32_t shown = seen_by(side, score);
    if (shown > mate_shown_beyond) out.text(" score mate ").number(line_length);
    else if (shown < -mate_shown_beyond) out.text(" score mate ").number(-static_cast<int>(line_length));
    else out.text(" score cp ").number(shown);
}

void report_currmove(Move move, int move_number, int depth) {
    OutputLine out;
    out.text("info currmove ");
    move_text(out, move, MoveStyle::currmove);
    out.text(" currmovenumber ").number(move_number).text(" depth ").number(depth).character('\n');
    out.write();
}

// Unsigned multiplication avoids the signed overflow a score near 1000000 would cause. x and -x
// give the same square, so report_line's comparison ignores the sign.
static int32_t wrapping_square(int32_t x) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(x));
}

void report_line(ReportMemory& memory, Colour side, const PvLine& line, uint64_t nodes, int depth,
                 int32_t score) {
    OutputLine out;
    // A repeated score puts a newline first; if the depth repeats too, that newline is the whole
    // output and the memory stays unchanged.
    if (score == memory.last_score) {
        out.character('\n');
        if (depth == memory.last_depth) {
            out.write();
            return;
        }
    }
    memory.last_score = score;
    memory.last_depth = depth;
    out.text("info ").text(" depth ").number(depth).text(" seldepth ").number(line.length);
    score_text(out, score, side, line.length);
    out.text(" nodes ").number(static_cast<int32_t>(nodes));
    if (wrapping_square(score) == wrapping_square(line.score)) {
        out.text(" pv ");
        for (int i = 0; i < line.length; ++i) {
            move_text(out, line.moves[i], MoveStyle::info_line);
            out.character(' ');
        }
        out.character('\n');
    } else {
        out.text("\nERROR LINE \n value = ").number(score);
        out.text("\n p_PV_best_point.score_move = ").number(line.score);
        out.text("\n**********************\n  \n\n");
    }
    out.write();
}

// The quotient truncated to a signed 32-bit number; out of range it reads as the lowest value.
static int32_t nodes_per_second(uint64_t nodes, double seconds) {
    // Stored through a volatile double so that the 32-bit build's x87 unit, which divides with
    // extra precision, truncates the same rounded quotient as the 64-bit build.
    volatile double quotient = static_cast<double>(nodes) / seconds;
    const double nps = quotient;
    // The negated range test also catches NaN, as from 0 nodes in 0 seconds; converting such a
    // value to an integer would be undefined.
    if (!(nps > -2147483649.0 && nps < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(nps);
}

void report_iteration(const PvTable& table, Colour side, int depth, int32_t score, uint64_t nodes, double seconds) {
    const PvLine& best = table.best;
    OutputLine out;
    out.text("info ").text(" nps ").number(nodes_per_second(nodes, seconds));
    out.text(" depth ").number(depth).text(" seldepth ").number(best.length);
    score_text(out, score, side, best.length);
    out.text(" nodes ").number(static_cast<int32_t>(nodes)).text(" pv ");
    for (int i = 0; i < best.length; ++i) {
        move_text(out, best.moves[i], MoveStyle::iteration_line);
        out.character(' ');
    }
    out.character('\n');
    out.write();
}

void report_bestmove(const PvTable& table, bool root_without_moves) {
    OutputLine out;
    out.text("bestmove ");
    // A root without moves records a line of length 0, which leaves moves[0] stale, so it is not
    // read here.
    if (root_without_moves) out.text("0000");
    else move_text(out, table.best.moves[0], MoveStyle::iteration_line);
    out.character('\n');
    out.write();
}
