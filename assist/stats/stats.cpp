/*
 * Folds the journal's entries, oldest first, into the statistics totals in a single pass. Each
 * entry updates the counts, the best single-deal points, the run of cleared tables carried into
 * one another, and the best result per deal number, which Rank orders.
 */
#include "assist/stats/stats.h"

#include <tuple>

namespace assist {

namespace {

// Larger is better.
auto Rank(const DealBest& best) {
    // Tuples compare left to right, so negating left and hints makes fewer count as larger; for
    // example, 3 cards left beats 5 whatever the points.
    return std::make_tuple(best.ending == DealEnding::Cleared, -static_cast<int64_t>(best.left), best.points,
                           -static_cast<int64_t>(best.hints));
}

}  // namespace

uint32_t DealPoints(const DealEntry& entry) { return entry.score - entry.carried; }

bool Continues(const DealEntry& previous, const DealEntry& entry) {
    // The carried != 0 test keeps a fresh start at 0, after a cleared table that scored 0, from
    // counting as a continuation.
    return previous.ending == DealEnding::Cleared && entry.carried == previous.score && entry.carried != 0;
}

StatsTotals ComputeTotals(const std::vector<DealEntry>& entries) {
    StatsTotals totals;
    uint32_t chain = 0;
    const DealEntry* previous = nullptr;
    for (const DealEntry& entry : entries) {
        ++totals.played;
        bool cleared = entry.ending == DealEnding::Cleared;
        if (cleared) ++totals.cleared;
        if (cleared && entry.hints == 0 && entry.undos == 0) ++totals.clearedUnaided;
        totals.winnablePlayed += entry.winnable;
        totals.winnableCleared += entry.winnable && cleared;
        uint32_t points = DealPoints(entry);
        if (totals.played == 1 || points > totals.bestDealPoints) {
            totals.bestDealPoints = points;
            totals.bestDealNumber = entry.deal;
        }
        totals.bestChainScore = std::max(totals.bestChainScore, entry.score);
        bool linked = previous != nullptr && Continues(*previous, entry);
        // For example, cleared, then cleared and linked, then quit gives chain 1, 2, 0; an
        // unlinked clear restarts the chain at 1.
        chain = cleared ? (linked ? chain + 1 : 1) : 0;
        totals.longestChain = std::max(totals.longestChain, chain);

        DealBest candidate{entry.ending, entry.left, points, entry.hints, 0};
        auto [slot, fresh] = totals.bestByDeal.try_emplace(entry.deal, candidate);
        // A better result replaces the stored one but keeps its play count; times is bumped for
        // every entry, and new slots start at 0.
        if (!fresh && Rank(candidate) > Rank(slot->second)) {
            candidate.times = slot->second.times;
            slot->second = candidate;
        }
        ++slot->second.times;
        previous = &entry;
    }
    totals.currentChain = chain;
    totals.clearRate = totals.played == 0 ? 0 : static_cast<double>(totals.cleared) / totals.played;
    return totals;
}

}  // namespace assist
