// The solver: decides whether a position of the patience game can still be
// cleared, and finds the highest score a line of play can bank from it.
//
// A position is what the player sees: seven columns of face-up cards (only
// the nearest card of each column can move), the rank on top of the waste,
// and the stock in drawing order. The solver knows the rules and nothing of
// the screen:
//   - a column's nearest card goes on the waste when its rank is one above or
//     one below the waste's; king and ace are next to each other both ways;
//   - a draw turns the next stock card onto the waste, at any time, until the
//     stock is empty (there is no redeal);
//   - the table is cleared when its last card is played, stock left or not.
//
// Score, as the game counts it:
//   - a card played from row r (1 = the buried top row, 5 = nearest) earns
//     r * 10, and another c * 100 when it empties column c;
//   - every play doubles the streak modulo 2^32, a result of 0 becoming 2
//     (0 -> 2 -> 4 -> ...); a draw banks the streak into the score and resets
//     it to 0;
//   - clearing the table banks the streak, then adds a flat 4 when stock is
//     left.
// A line ends when the table is cleared, or when the stock is empty and no
// card plays; a streak that is still unbanked then is lost, it is not score.
// Points are never taken away, so stopping early never scores more than
// playing on. Best() therefore gives the most points any line banks from the
// position on, counted exactly (the game's own 32-bit score would wrap).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace solver {

constexpr int kColumns = 7;
constexpr int kMaxColumnCards = 5;
constexpr int kMaxStockCards = 16;

// A card as the game numbers them: 1..52, rank ((id - 1) mod 13) + 1. Only
// ranks matter to the rules; the identity is kept for printing.
using Card = int;
inline int RankOf(Card card) { return (card - 1) % 13 + 1; }
// True when a card of rank r may go on a waste of rank w.
inline bool Matches(int r, int w) { return r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13); }

struct Position {
    std::array<std::vector<Card>, kColumns> columns;  // each: buried card first, nearest last
    int wasteRank = 0;                                // 1..13
    std::vector<Card> stock;                          // next card to draw first
    uint32_t superBonus = 0;                          // the streak carried into the position
};

// The first thing wrong with a position (a column over 5 cards, a card out
// of 1..52, a waste rank out of 1..13, a stock over 16 cards), or "" when
// the solver can take it.
std::string CheckPosition(const Position& position);

struct Move {
    int column = 0;  // 1..7: play that column's nearest card; 0: draw
    bool IsDraw() const { return column == 0; }
    bool operator==(const Move& other) const { return column == other.column; }
};

struct Verdict {
    bool clearable = false;
    std::vector<Move> moves;  // a line that clears the table, when clearable
    uint64_t nodes = 0;       // positions the search expanded
};

struct BestLine {
    uint64_t score = 0;       // points banked from the position on
    bool clears = false;      // whether the line clears the table
    std::vector<Move> moves;  // a line that banks exactly score
    uint64_t nodes = 0;
};

// Exact answers; both take a position that CheckPosition accepts.
Verdict Solve(const Position& position);
BestLine Best(const Position& position);

// Solve's two engines, for tests that check one against the other: the
// depth-first search without its node budget, and the table of every
// column-height combination that Solve falls back on.
Verdict SolveBySearch(const Position& position);
Verdict SolveByTable(const Position& position);

}  // namespace solver
