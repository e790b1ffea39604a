// The rules a move generator, a make and a search play by, given as a template parameter the way
// the colour is. The exact programs play by ExactRules: standard castling from the corners and no
// fifty-move rule, the rules their fixed output was made with. zelvan's games add the fifty-move
// rule, and Chess960 castling when the GUI asks for it; the code of those rules sits in
// `if constexpr` branches, so the exact programs' code has no test of them.
#pragma once

struct ExactRules {
    static constexpr bool fifty_move_rule = false;  // a position at half-move clock 100 is a draw
    static constexpr bool chess960 = false;         // castling rooks on the files the board names
};

struct FiftyMoveRules {
    static constexpr bool fifty_move_rule = true;
    static constexpr bool chess960 = false;
};

struct Chess960Rules {
    static constexpr bool fifty_move_rule = true;
    static constexpr bool chess960 = true;
};
