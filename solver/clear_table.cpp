#include "solver/engines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace solver {
namespace engines {

namespace {

// ---------------------------------------------------------------------------
// The clearing table. Clearing is monotone in the stock: if (heights, waste)
// clears after s draws, it clears after fewer, by drawing the extra cards in
// one go at the first draw of the line. So one byte per (heights, waste)
// says it all: 1 + the most draws after which it still clears, or 0. Filled
// in increasing index order, a row needs only rows with a card fewer. With
// t_c = the entry of "column c played" (its child row, at the rank played):
//   - a play: row[w] >= t_c for each column c whose nearest card matches w;
//   - a draw: after s draws, drawing stock card s and then playing column c
//     clears when that card matches c's and t_c >= s + 2; so every row is at
//     least 1 + the largest such s over all columns (lastDraw below).
// The answer for the position is row[waste] of the full table, non-zero.
void FillClearTable(const Game& g, std::vector<uint8_t>& table) {
    table.resize(static_cast<size_t>(g.size) * 16);
    uint8_t* t = table.data();
    // lastDraw[r][a]: 1 + the largest s with s + 2 <= a whose stock card
    // matches rank r, else 0.
    uint8_t lastDraw[14][kMaxStockCards + 2] = {};
    for (int r = 1; r <= 13; ++r)
        for (int a = 0; a <= kMaxStockCards + 1; ++a)
            for (int s = 0; s + 2 <= a && s < g.stockCount; ++s)
                if (Matches(r, g.stockRank[s])) lastDraw[r][a] = static_cast<uint8_t>(s + 1);
    g.ForEachBlock(t, 16, [&](int base, const Game::Source* sources, int n) {
        for (int h0 = 0; h0 <= g.length[0]; ++h0) {
            uint8_t* row = t + (base + h0) * 16;
            if (base + h0 == 0) {
                std::memset(row, g.stockCount + 1, 16);
                continue;
            }
            Row16 plays = Row16{};
            uint8_t drawn = 0;
            auto add = [&](int r, uint8_t played) {
                drawn = std::max(drawn, lastDraw[r][played]);
                plays = Max(plays, kRows.splat[played] & kRows.mask[r]);
            };
            for (int i = 0; i < n; ++i) add(sources[i].rank, sources[i].child[h0 * 16 + sources[i].rank]);
            if (h0 > 0) add(g.top[0][h0], row[g.top[0][h0] - 16]);  // the first column's child: the row before
            Store(row, Max(plays, kRows.splat[drawn]));
        }
    });
}

void PlayOut(const Game& g, const std::vector<uint8_t>& table, Verdict& verdict) {
    int h[kColumns];
    for (int c = 0; c < kColumns; ++c) h[c] = g.length[c];
    int index = g.full, w = g.waste, s = 0;
    verdict.clearable = table[index * 16 + w] > 0;
    if (!verdict.clearable) return;
    while (index != 0) {
        int played = -1;
        for (int c = 0; c < kColumns && played < 0; ++c) {
            if (h[c] == 0 || !Matches(g.top[c][h[c]], w)) continue;
            if (table[(index - g.stride[c]) * 16 + g.top[c][h[c]]] > s) played = c;
        }
        if (played >= 0) {
            w = g.top[played][h[played]];
            index -= g.stride[played];
            --h[played];
            verdict.moves.push_back(Move{played + 1});
        } else {
            if (s == g.stockCount) break;  // cannot happen: the table said this clears
            w = g.stockRank[s++];
            verdict.moves.push_back(Move{0});
        }
    }
}

// The table's memory, kept between calls so that it is not paged in again
// for every deal. Every row is rewritten before it is read.
std::vector<uint8_t>& TableScratch() {
    static thread_local std::vector<uint8_t> table;
    return table;
}

}  // namespace

void ClearByTable(const Game& g, Verdict& verdict) {
    std::vector<uint8_t>& table = TableScratch();
    FillClearTable(g, table);
    PlayOut(g, table, verdict);
    verdict.nodes += static_cast<uint64_t>(g.size);
}

}  // namespace engines

Verdict SolveByTable(const Position& position) {
    const engines::Game g(position);
    Verdict verdict;
    engines::ClearByTable(g, verdict);
    return verdict;
}

}  // namespace solver
