// What the statistics show, worked out from the journal's entries: deals
// played and cleared, best scores, chains of cleared tables, and the best
// result of each deal number.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "assist/stats/stats_journal.h"

namespace assist {

// Points a deal made by itself: its end score less the score it carried in
// (modulo 2^32, as the game's score wraps).
uint32_t DealPoints(const DealEntry& entry);

// True when `entry` continued `previous`: previous was cleared and entry
// started with its score (the same run of the game, a carried score).
bool Continues(const DealEntry& previous, const DealEntry& entry);

// The best result of one deal number: cleared beats not cleared, then fewer
// cards left, then more points, then fewer hints.
struct DealBest {
    DealEnding ending = DealEnding::Quit;
    uint32_t left = 0;
    uint32_t points = 0;
    uint32_t hints = 0;
    uint32_t times = 0;  // how often the deal was played
};

struct StatsTotals {
    uint32_t played = 0;
    uint32_t cleared = 0;
    uint32_t clearedUnaided = 0;   // cleared without an undo or a hint
    double clearRate = 0;          // cleared / played, 0 when nothing was played
    uint32_t bestDealPoints = 0;   // most points of one deal
    uint32_t bestDealNumber = 0;   // the deal that made them (meaningless when played is 0)
    uint32_t bestChainScore = 0;   // highest score reached, carried scores included
    uint32_t longestChain = 0;     // most cleared tables in a row, each carrying its score on
    uint32_t currentChain = 0;     // cleared tables in a row at the end of the journal
    uint32_t winnablePlayed = 0;   // of played and cleared: deals drawn among the winnable ones
    uint32_t winnableCleared = 0;
    std::map<uint32_t, DealBest> bestByDeal;
};

// Totals of the entries, oldest first.
StatsTotals ComputeTotals(const std::vector<DealEntry>& entries);

}  // namespace assist
