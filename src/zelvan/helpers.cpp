#include "zelvan/helpers.h"

#include <memory>
#include <new>
#include <vector>

#include "io/threads.h"
#include "board/rules.h"
#include "search/root.h"

namespace {

// Helper i leaves out the depths d for which (d + phase) / size is odd, with the size and phase
// of the table's entry (i - 1) mod 20: half of the helpers search every other depth, the others
// pairs, triples and fours of depths, each group at its own offset.
constexpr int skip_size[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int skip_phase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// A helper's front of the root loops: the main thread's lines and root moves, no report, no answer;
// it deepens until the main thread stops it or its depth limit.
struct HelperFront {
    const GoRequest* request;
    int lines;
    int index;  // 1 for the first helper
    int game_ply;

    static constexpr bool polls_before_root_moves = true;
    int ranked_lines() const { return lines; }
    bool searches_depth(int depth) const {
        const int i = (index - 1) % 20;
        return (depth + game_ply + skip_phase[i]) / skip_size[i] % 2 == 0;
    }
    void select_root_moves(MoveList& list) const { keep_searchmoves(*request, list); }
    void root_move_started(const SearchState&, Move, int, int) const {}
    void root_move_counted(const SearchState&, Colour, bool, int, int) const {}
    bool iteration_done(SearchState&, Colour, const IterationResult&) { return true; }
    void answer(SearchState&, Colour, bool) {}
};

struct Helper {
    SearchState state;
    Board board;
    HelperFront front;
    SearchPlan plan;
    bool chess960;
    ThreadHandle thread;
};

SharedSearch shared;
std::vector<std::unique_ptr<Helper>> helpers;
int running = 0;  // helpers started by the search that runs

void run_helper(void* argument) {
    Helper& helper = *static_cast<Helper*>(argument);
    if (helper.chess960) iterative_deepening<Chess960Rules>(helper.state, helper.board, helper.plan, helper.front);
    else iterative_deepening<FiftyMoveRules>(helper.state, helper.board, helper.plan, helper.front);
    SearchControl& control = helper.state.control;
    // The count it has not told yet (the nodes of an iteration cut off count too).
    const uint64_t counted = helper.state.earlier_nodes;
    if (counted > control.published_nodes)
        shared.nodes.fetch_add(counted - control.published_nodes, std::memory_order_relaxed);
}

}  // namespace

SharedSearch& shared_search() { return shared; }

int set_search_threads(int threads) {
    const int most = most_threads();
    if (threads > most) threads = most;
    if (threads < 1) threads = 1;
    const auto wanted = static_cast<std::size_t>(threads - 1);
    if (helpers.size() > wanted) helpers.resize(wanted);
    while (helpers.size() < wanted) {
        Helper* helper = new (std::nothrow) Helper();
        if (!helper) break;
        helpers.emplace_back(helper);
    }
    return static_cast<int>(helpers.size()) + 1;
}

bool start_helpers(const Board& board, const GoRequest& request, int ranked_lines, const SearchPlan& plan, bool chess960) {
    shared.stop.store(false, std::memory_order_relaxed);
    shared.nodes.store(0, std::memory_order_relaxed);
    shared.node_limit = request.node_limit;
    running = 0;
    for (std::size_t i = 0; i < helpers.size(); ++i) {
        Helper& helper = *helpers[i];
        helper.board = board;
        helper.front = HelperFront{&request, ranked_lines, static_cast<int>(i) + 1, request.game_ply};
        helper.plan = SearchPlan{};
        helper.plan.clock.budget = TimeBudget{plan.clock.budget.max_depth, no_budget};
        helper.plan.halfmove_clock = plan.halfmove_clock;
        helper.chess960 = chess960;
        helper.plan.clock.cutoff = 0.0;
        helper.plan.clock.deadline = no_deadline;
        helper.plan.new_table_age = false;
        SearchControl& control = helper.state.control;
        control.line_reader = nullptr;
        control.reads_input = false;
        control.shared = &shared;
        control.helper = true;
        control.published_nodes = 0;
        // Helpers start in order, and the first that cannot start ends the list of those running.
        if (!start_thread(helper.thread, run_helper, &helper)) break;
        ++running;
    }
    return running > 0;
}

void stop_helpers() {
    if (running == 0) return;
    shared.stop.store(true, std::memory_order_relaxed);
    for (int i = 0; i < running; ++i) join_thread(helpers[static_cast<std::size_t>(i)]->thread);
    running = 0;
}
