/*
 * Builds the protocol's output lines, each put together in an OutputLine and written in one go.
 * The report functions return at once when the settings are silent; say takes no settings and
 * writes regardless. Scores are turned to the given side by seen_by before they are shown, and
 * shown_as_mate decides between mate and centipawns. The info lines with figures share
 * figures_text, so their nodes, speed and time are worked out alike.
 */
#include "zelvan/reports.h"

#include <cstdio>

#include "io/line_input.h"
#include "io/output.h"
#include "search/report.h"
#include "search/score.h"
#include "zelvan/wdl.h"

// The distance from mate_score, rounded to the nearest whole ply by the added half step, is halved
// upwards into moves. Three plies before giving mate is (3 + 1) / 2 = 2; four plies before being
// mated is (4 + 1) / 2 = 2, shown as -2; mated already is 0.
int mate_in_moves(int32_t score, Colour side) {
    const int32_t shown = seen_by(side, score);
    const int32_t distance = shown < 0 ? mate_score + shown : mate_score - shown;
    const int32_t plies = (distance + mate_ply_step / 2) / mate_ply_step;
    const int32_t moves = (plies + 1) / 2;
    return static_cast<int>(shown > 0 ? moves : -moves);
}

namespace {

// A time below one microsecond counts as one, which avoids a division by zero. Multiplying first
// keeps the precision: 5000 nodes in 2000 microseconds give 2500000.
int64_t per_second(uint64_t nodes, int64_t micros) {
    const uint64_t spent = micros < 1 ? 1 : static_cast<uint64_t>(micros);
    return static_cast<int64_t>(nodes * 1000000 / spent);
}

// Each label starts with a blank, so this can follow any text already on the line. Time is cut to
// whole milliseconds: 1999 microseconds show as 1.
void figures_text(OutputLine& out, const InfoFigures& figures) {
    out.text(" nodes ").number(static_cast<int64_t>(figures.nodes));
    out.text(" nps ").number(per_second(figures.nodes, figures.micros));
    out.text(" hashfull ").number(figures.hashfull);
    out.text(" time ").number(figures.micros / 1000);
}

void line_text(OutputLine& out, const PvLine& line) {
    out.text(" pv");
    for (int i = 0; i < line.length; ++i) {
        out.character(' ');
        move_text(out, line.moves[i], MoveStyle::iteration_line);
    }
}

}  // namespace

void report_analysis_line(const ZelvanSettings& settings, const InfoFigures& figures, int multipv, int32_t score,
                          Colour side, const PvLine& line) {
    if (settings.silent) return;
    OutputLine out;
    out.text("info depth ").number(figures.depth).text(" seldepth ").number(line.length);
    out.text(" multipv ").number(multipv);
    const bool mate = shown_as_mate(score, side);
    if (mate) out.text(" score mate ").number(mate_in_moves(score, side));
    else out.text(" score cp ").number(seen_by(side, score));
    if (settings.show_wdl) {
        // A mate score bypasses the material-based chances. Being mated at the root gives 0 moves,
        // which the test for more than 0 puts with the lost side.
        const WinDrawLoss chances = mate ? wdl_of_mate(mate_in_moves(score, side) > 0)
                                         : wdl_of_score(seen_by(side, score), figures.material);
        out.text(" wdl ").number(chances.win).character(' ').number(chances.draw).character(' ').number(chances.loss);
    }
    figures_text(out, figures);
    if (line.length > 0) line_text(out, line);
    out.character('\n');
    out.write();
}

void report_unscored_line(const ZelvanSettings& settings, const InfoFigures& figures, Move move) {
    if (settings.silent) return;
    OutputLine out;
    out.text("info depth ").number(figures.depth);
    figures_text(out, figures);
    out.text(" pv ");
    move_text(out, move, MoveStyle::iteration_line);
    out.character('\n');
    out.write();
}

void report_analysis_currmove(const ZelvanSettings& settings, int depth, Move move, int number) {
    if (settings.silent) return;
    OutputLine out;
    out.text("info depth ").number(depth).text(" currmove ");
    move_text(out, move, MoveStyle::iteration_line);
    out.text(" currmovenumber ").number(number).character('\n');
    out.write();
}

void report_analysis_bestmove(const ZelvanSettings& settings, const PvLine& line, bool root_without_moves) {
    if (settings.silent) return;
    OutputLine out;
    out.text("bestmove ");
    // Either condition alone gives 0000, so moves[0] is read only from a line that has a move; a
    // ponder move needs a second one.
    if (root_without_moves || line.length == 0) {
        out.text("0000");
    } else {
        move_text(out, line.moves[0], MoveStyle::iteration_line);
        if (line.length >= 2) {
            out.text(" ponder ");
            move_text(out, line.moves[1], MoveStyle::iteration_line);
        }
    }
    out.character('\n');
    out.write();
}

void say(const char* text) { say(text, nullptr, nullptr); }

void say(const char* text, const char* word, const char* word_end) {
    OutputLine out;
    out.text("info string ").text(text);
    if (word) {
        out.character(' ');
        // The word is a slice of a longer line, so word_end bounds it; a terminator before that
        // ends it too.
        for (const char* q = word; q < word_end && *q != '\0'; ++q) out.character(*q);
    }
    out.character('\n');
    out.write();
}

void say_line_dropped() {
    char text[96];
    std::snprintf(text, sizeof text, "line too long (more than %zu bytes), ignored", line_buffer_size - 1);
    say(text);
}
