// What the solver's three engines share, and the two that Solve runs in
// turn. For the solver's own files; callers use solver/solver.h.
//
//   clear_search.cpp  depth-first search for a clearing line (SolveBySearch)
//   clear_table.cpp   the table of every column-height combination (SolveByTable)
//   score_search.cpp  branch and bound for the best score (Best)
//   solver.cpp        position checks, and Solve: the search, then the table
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/solver.h"

namespace solver {
namespace engines {

// ---------------------------------------------------------------------------
// The state. Cards leave a column from the nearest end only, so the table is
// fully described by the seven column heights. Heights are numbered in mixed
// radix (digit c runs 0..length of column c), which gives every combination
// a dense index below 6^7 = 279936 and makes "one card fewer in column c"
// the index minus a fixed stride. A search state adds the waste rank (4
// bits), the draws made (5 bits) and, for the score, the plays since the
// last draw (6 bits).

inline int Up(int r) { return r == 13 ? 1 : r + 1; }
inline int Down(int r) { return r == 1 ? 13 : r - 1; }

inline uint32_t Double(uint32_t streak) {
    streak *= 2;
    return streak == 0 ? 2 : streak;
}

// Sixteen bytes, one per waste rank (1..13 used), handled as one vector.
typedef uint8_t Row16 __attribute__((vector_size(16)));
inline Row16 Max(Row16 a, Row16 b) { return a > b ? a : b; }
inline Row16 Splat(uint8_t v) { return Row16{} + v; }
inline Row16 Load(const uint8_t* p) {
    Row16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(uint8_t* p, Row16 v) { std::memcpy(p, &v, sizeof v); }

// The same with 16-bit lanes, for points: two halves of eight ranks each.
typedef uint16_t Half8 __attribute__((vector_size(16)));
struct WideRow16 {
    Half8 lo, hi;
};
inline WideRow16 Max(WideRow16 a, WideRow16 b) { return {a.lo > b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi}; }
inline WideRow16 And(WideRow16 a, WideRow16 b) { return {a.lo & b.lo, a.hi & b.hi}; }
inline WideRow16 SplatWide(uint16_t v) { return {Half8{} + v, Half8{} + v}; }
inline WideRow16 LoadWide(const uint16_t* p) {
    WideRow16 v;
    std::memcpy(&v.lo, p, sizeof v.lo);
    std::memcpy(&v.hi, p + 8, sizeof v.hi);
    return v;
}
inline void StoreWide(uint16_t* p, WideRow16 v) {
    std::memcpy(p, &v.lo, sizeof v.lo);
    std::memcpy(p + 8, &v.hi, sizeof v.hi);
}

// mask[r]: all ones at the two ranks a card of rank r can go on. splat[v]:
// v in every byte, for the small values the tables hold (a load is cheaper
// than building it).
struct Rows {
    Row16 mask[14];
    WideRow16 wideMask[14];
    Row16 splat[64];
    Rows() {
        for (int r = 1; r <= 13; ++r) {
            mask[r] = Row16{};
            mask[r][Up(r)] = 0xFF;
            mask[r][Down(r)] = 0xFF;
            uint16_t lanes[16] = {};
            lanes[Up(r)] = 0xFFFF;
            lanes[Down(r)] = 0xFFFF;
            wideMask[r] = LoadWide(lanes);
        }
        for (int v = 0; v < 64; ++v) splat[v] = Splat(static_cast<uint8_t>(v));
    }
};
inline const Rows kRows;

struct Game {
    int length[kColumns];
    int stride[kColumns];
    int size = 1;                           // number of height combinations
    int top[kColumns][kMaxColumnCards + 1];  // rank of the nearest card at height h (h >= 1)
    int stockRank[kMaxStockCards];
    int stockCount = 0;
    int waste = 0;
    uint32_t superBonus = 0;
    int full = 0;  // index of the starting heights

    explicit Game(const Position& p) {
        for (int c = 0; c < kColumns; ++c) {
            length[c] = static_cast<int>(p.columns[c].size());
            stride[c] = size;
            size *= length[c] + 1;
            top[c][0] = 0;
            for (int h = 1; h <= length[c]; ++h) top[c][h] = RankOf(p.columns[c][h - 1]);
            full += length[c] * stride[c];
        }
        stockCount = static_cast<int>(p.stock.size());
        for (int j = 0; j < stockCount; ++j) stockRank[j] = RankOf(p.stock[j]);
        waste = p.wasteRank;
        superBonus = p.superBonus;
    }

    // The table fills visit rows in blocks that differ only in the height
    // of the first column (index base .. base + length[0]), in increasing index
    // order, so a row comes after all rows with a card fewer. For the other
    // columns with a card, a source gives the rank of their nearest card
    // and the child row (one card fewer there) of the block's first row;
    // the child of row base + h0 lies h0 rows further on.
    struct Source {
        const uint8_t* child;
        int rank;
        int points;  // row points, and the column bonus when it empties the column
    };
    int PlayPoints(int c, int height) const { return 10 * height + (height == 1 ? 100 * (c + 1) : 0); }
    template <class F>
    void ForEachBlock(const uint8_t* table, int rowBytes, F f) const {
        int h[kColumns] = {};
        for (int base = 0; base < size; base += length[0] + 1) {
            Source sources[kColumns];
            int n = 0;
            for (int c = 1; c < kColumns; ++c)
                if (h[c] > 0)
                    sources[n++] = Source{table + (base - stride[c]) * rowBytes, top[c][h[c]], PlayPoints(c, h[c])};
            f(base, sources, n);
            for (int c = 1; c < kColumns; ++c) {
                if (++h[c] <= length[c]) break;
                h[c] = 0;
            }
        }
    }
};

// Searches depth-first for a clearing line, expanding at most budget
// positions: 1 clears (verdict.moves then holds the line), 0 cannot clear,
// -1 over budget (verdict.moves untouched). Adds the positions expanded to
// verdict.nodes.
int SearchForClear(const Game& g, uint64_t budget, Verdict& verdict);

// Decides by the clearing table: sets verdict.clearable, appends a clearing
// line to verdict.moves when there is one, adds the table's rows to
// verdict.nodes.
void ClearByTable(const Game& g, Verdict& verdict);

}  // namespace engines
}  // namespace solver
