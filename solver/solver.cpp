/*
 * Checks whether a position is one the solver accepts, and decides whether it can be cleared.
 * CheckPosition reports the first fault it finds as text, or an empty string when there is none.
 * Solve expects a position that CheckPosition accepts. It first runs a depth-first search under a
 * node budget, and turns to the clearing table only when the search returns a negative outcome.
 */
#include "solver/solver.h"

#include <string>

#include "solver/engines.h"

namespace solver {

// Columns are checked first, then the waste rank, then the stock, so a bad column is reported
// ahead of a bad waste.
std::string CheckPosition(const Position& position) {
    for (int c = 0; c < kColumns; ++c) {
        const auto& column = position.columns[c];
        if (column.size() > kMaxColumnCards)
            return "column " + std::to_string(c + 1) + " has " + std::to_string(column.size()) +
                   " cards (at most 5)";
        for (Card card : column)
            if (card < 1 || card > 52) return "column " + std::to_string(c + 1) + " holds card " +
                                              std::to_string(card) + " (cards are 1..52)";
    }
    if (position.wasteRank < 1 || position.wasteRank > 13)
        return "waste rank " + std::to_string(position.wasteRank) + " is not 1..13";
    if (position.stock.size() > kMaxStockCards)
        return "stock has " + std::to_string(position.stock.size()) + " cards (at most 16)";
    for (Card card : position.stock)
        if (card < 1 || card > 52) return "stock holds card " + std::to_string(card) + " (cards are 1..52)";
    return "";
}

// Beyond this many positions the search hands over to the clearing table,
// whose cost does not depend on how hard the deal is.
constexpr uint64_t kSearchBudget = 3000;

Verdict Solve(const Position& position) {
    const engines::Game g(position);
    Verdict verdict;
    const int outcome = engines::SearchForClear(g, kSearchBudget, verdict);
    // An outcome of 1 means clearable and 0 means not clearable; a negative outcome leaves the
    // answer undecided.
    if (outcome >= 0) {
        verdict.clearable = outcome == 1;
        return verdict;
    }
    // The verdict is returned as ClearByTable leaves it.
    engines::ClearByTable(g, verdict);
    return verdict;
}

}  // namespace solver
