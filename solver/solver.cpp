#include "solver/solver.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace solver {

bool Matches(int r, int w) { return r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13); }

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

namespace {

// ---------------------------------------------------------------------------
// The state. Cards leave a column from the nearest end only, so the table is
// fully described by the seven column heights. Heights are numbered in mixed
// radix (digit c runs 0..length of column c), which gives every combination
// a dense index below 6^7 = 279936 and makes "one card fewer in column c"
// the index minus a fixed stride. A search state adds the waste rank (4
// bits), the draws made (5 bits) and, for the score, the plays since the
// last draw (6 bits).

int Up(int r) { return r == 13 ? 1 : r + 1; }
int Down(int r) { return r == 1 ? 13 : r - 1; }

uint32_t Double(uint32_t streak) {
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
const Rows kRows;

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

// ---------------------------------------------------------------------------
// Depth-first search for a clearing line, tried first because most deals
// fall to it in a few thousand positions. Its memory holds, per (heights,
// waste), the fewest draws after which that state was proven dead; by the
// same stock argument as above, it is then dead after any more draws too.

class DeadTable {
public:
    DeadTable() : keys_(1 << 12, 0), draws_(1 << 12, 0) {}
    int Get(uint32_t key) const {
        key += 1;
        for (uint32_t i = Hash(key) & Mask();; i = (i + 1) & Mask()) {
            if (keys_[i] == key) return draws_[i];
            if (keys_[i] == 0) return 255;
        }
    }
    void Put(uint32_t key, int draws) {
        if (2 * (count_ + 1) > keys_.size()) Grow();
        key += 1;
        for (uint32_t i = Hash(key) & Mask();; i = (i + 1) & Mask()) {
            if (keys_[i] == key) {
                draws_[i] = static_cast<uint8_t>(std::min<int>(draws_[i], draws));
                return;
            }
            if (keys_[i] == 0) {
                keys_[i] = key;
                draws_[i] = static_cast<uint8_t>(draws);
                ++count_;
                return;
            }
        }
    }

private:
    static uint32_t Hash(uint32_t k) {
        k *= 0x9E3779B1u;
        return k ^ (k >> 16);
    }
    uint32_t Mask() const { return static_cast<uint32_t>(keys_.size() - 1); }
    void Grow() {
        std::vector<uint32_t> keys(keys_.size() * 2, 0);
        std::vector<uint8_t> draws(keys.size(), 0);
        keys.swap(keys_);
        draws.swap(draws_);
        count_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0) Put(keys[i] - 1, draws[i]);
    }
    std::vector<uint32_t> keys_;
    std::vector<uint8_t> draws_;
    size_t count_ = 0;
};

class ClearSearch {
public:
    ClearSearch(const Game& g, uint64_t budget) : g_(g), budget_(budget) {
        for (int c = 0; c < kColumns; ++c) {
            h_[c] = g.length[c];
            for (int k = 1; k <= g.length[c]; ++k) ++onTable_[g.top[c][k]];
        }
        for (int s = g.stockCount - 1; s >= 0; --s) {
            std::memcpy(inStock_[s], inStock_[s + 1], sizeof inStock_[s]);
            ++inStock_[s][g.stockRank[s]];
        }
    }

    // 1: clears (moves holds the line), 0: cannot clear, -1: over budget.
    int Run(std::vector<Move>& moves) {
        int cards = 0;
        for (int c = 0; c < kColumns; ++c) cards += g_.length[c];
        const bool found = Search(g_.full, g_.waste, 0, cards);
        if (aborted_) return -1;
        if (found) moves.assign(line_.rbegin(), line_.rend());
        return found ? 1 : 0;
    }
    uint64_t nodes() const { return nodes_; }

private:
    // Every card needs a card of a next rank on the waste just before it.
    // Fails when some card has no such card left to follow: none in the
    // stock, none in another column, none nearer in its own column (cards
    // below it leave after it), and the waste only for a nearest card. Then,
    // by rank, each card's predecessor must be a different card: a
    // matching between ranks r and r +- 1, checked with Hall's condition on
    // the 26-cycle that ranks and their neighbours form.
    bool MayClear(int w, int s) const {
        int left[14];
        for (int r = 1; r <= 13; ++r) left[r] = onTable_[r] + inStock_[s][r];
        for (int c = 0; c < kColumns; ++c) {
            int below[14] = {};
            for (int k = 1; k <= h_[c]; ++k) {
                const int r = g_.top[c][k];
                ++below[r];
                const int up = Up(r), down = Down(r);
                if (left[up] - below[up] + left[down] - below[down] > 0) continue;
                if (k == h_[c] && Matches(r, w)) continue;
                return false;
            }
        }
        // Demand D_r = table cards of rank r; supply S_q = table, stock and
        // waste cards of rank q; D_r is joined to S_(r+-1). Walking r = 0, 2,
        // 4, ... (mod 13) alternates D_r with S_(r+1), closing one cycle, so
        // Hall's condition reduces to arcs of consecutive demands.
        int demand[13], supply[13];
        for (int j = 0; j < 13; ++j) {
            const int r = (2 * j) % 13 + 1, q = (2 * j + 1) % 13 + 1;
            demand[j] = onTable_[r];
            supply[j] = left[q] + (q == w ? 1 : 0);
        }
        int total = 0, totalSupply = 0;
        for (int j = 0; j < 13; ++j) {
            total += demand[j];
            totalSupply += supply[j];
        }
        if (total > totalSupply) return false;
        for (int a = 0; a < 13; ++a) {
            int d = 0, p = supply[(a + 12) % 13];
            for (int len = 0; len < 12; ++len) {
                const int j = (a + len) % 13;
                d += demand[j];
                p += supply[j];
                if (d > p) return false;
            }
        }
        return true;
    }

    bool Search(int index, int w, int s, int cards) {
        if (cards == 0) return true;
        if (++nodes_ > budget_) {
            aborted_ = true;
            return false;
        }
        const uint32_t key = static_cast<uint32_t>(index) << 4 | static_cast<uint32_t>(w);
        if (s >= dead_.Get(key)) return false;
        if (!MayClear(w, s)) {
            dead_.Put(key, s);
            return false;
        }
        // Plays first, from the tallest columns: they hold the most cards
        // still to place.
        int order[kColumns], n = 0;
        for (int c = 0; c < kColumns; ++c)
            if (h_[c] > 0 && Matches(g_.top[c][h_[c]], w)) {
                int i = n++;
                while (i > 0 && h_[order[i - 1]] < h_[c]) {
                    order[i] = order[i - 1];
                    --i;
                }
                order[i] = c;
            }
        for (int i = 0; i < n; ++i) {
            const int c = order[i];
            const int r = g_.top[c][h_[c]];
            --h_[c];
            --onTable_[r];
            const bool found = Search(index - g_.stride[c], r, s, cards - 1);
            ++onTable_[r];
            ++h_[c];
            if (aborted_) return false;
            if (found) {
                line_.push_back(Move{c + 1});
                return true;
            }
        }
        if (s < g_.stockCount) {
            const bool found = Search(index, g_.stockRank[s], s + 1, cards);
            if (aborted_) return false;
            if (found) {
                line_.push_back(Move{0});
                return true;
            }
        }
        dead_.Put(key, s);
        return false;
    }

    const Game& g_;
    uint64_t budget_;
    uint64_t nodes_ = 0;
    bool aborted_ = false;
    int h_[kColumns];
    int onTable_[14] = {};
    int inStock_[kMaxStockCards + 1][14] = {};
    DeadTable dead_;
    std::vector<Move> line_;  // built backwards on the way out
};

// Beyond this many positions the search hands over to the clearing table,
// whose cost does not depend on how hard the deal is.
constexpr uint64_t kSearchBudget = 3000;

// ---------------------------------------------------------------------------
// The score search: depth-first branch and bound over (heights, waste,
// draws, plays since the last draw), with a transposition table of exact
// values and upper bounds.
//
// The bound adds, to the row points and column bonuses still on the table
// (on hard deals, only what runs from here can take: PointsBound) and the 4
// while stock is left:
//   - for the streak running now: the best value it can reach within the
//     longest run of plays that the table allows from here (exact longest
//     path, precomputed for every heights and waste);
//   - for later streaks: each starts from a stock card still to come, so it
//     is no longer than the longest run from any smaller table with such a
//     waste (also precomputed); given that cap, the number of draws left and
//     the cards left, runs of the cap's length are worth the most.
// Runs are worth 2^length, so the answer is ruled by its longest run and
// the bound is tight where it matters.

// Open addressing on the packed state. The slots are kept between calls and
// a search starts on a small prefix of them, so that an easy deal works in
// cache. Slots are tagged with a generation: a new search, or a move to a
// bigger prefix, bumps it, which empties every slot at once.
class ScoreTable {
public:
    void Reset() {
        if (slots_.size() < kFirstCapacity) slots_.resize(kFirstCapacity);
        capacity_ = kFirstCapacity;
        NextGeneration();
    }
    void Prefetch(uint64_t key) const { __builtin_prefetch(&slots_[Hash(key) & Mask()]); }
    // value: bit 0 set when exact, else an upper bound.
    bool Get(uint64_t key, uint64_t& value) const {
        const uint64_t tagged = key | generation_ << kKeyBits;
        for (uint64_t i = Hash(key) & Mask();; i = (i + 1) & Mask()) {
            if (slots_[i].key == tagged) {
                value = slots_[i].value;
                return true;
            }
            if (slots_[i].key >> kKeyBits != generation_) return false;
        }
    }
    void Put(uint64_t key, uint64_t value) {
        if (2 * (count_ + 1) > capacity_) Grow();
        const uint64_t tagged = key | generation_ << kKeyBits;
        for (uint64_t i = Hash(key) & Mask();; i = (i + 1) & Mask()) {
            if (slots_[i].key == tagged) {
                slots_[i].value = value;
                return;
            }
            if (slots_[i].key >> kKeyBits != generation_) {
                slots_[i] = Slot{tagged, value};
                ++count_;
                return;
            }
        }
    }

private:
    static constexpr int kKeyBits = 35;
    static constexpr size_t kFirstCapacity = size_t{1} << 15;
    struct Slot {
        uint64_t key = 0;  // state key and generation; generation 0 is never current
        uint64_t value = 0;
    };
    static uint64_t Hash(uint64_t k) {
        k *= 0x9E3779B97F4A7C15ull;
        return k ^ (k >> 29);
    }
    uint64_t Mask() const { return capacity_ - 1; }
    void NextGeneration() {
        if (++generation_ == (uint64_t{1} << (64 - kKeyBits))) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
        count_ = 0;
    }
    void Grow() {
        std::vector<Slot> live;
        live.reserve(count_);
        for (size_t i = 0; i < capacity_; ++i)
            if (slots_[i].key >> kKeyBits == generation_) live.push_back(slots_[i]);
        capacity_ *= 2;
        if (slots_.size() < capacity_) slots_.resize(capacity_);
        NextGeneration();
        for (const Slot& slot : live) Put(slot.key & ((uint64_t{1} << kKeyBits) - 1), slot.value);
    }
    std::vector<Slot> slots_;
    size_t capacity_ = 0;
    size_t count_ = 0;
    uint64_t generation_ = 0;
};

// Per heights, a 32-byte row: bytes 0..15, by waste rank, the longest run
// of plays from there; bytes 16..31, the longest from any smaller table (down
// to empty) with that waste.
void FillRunTables(const Game& g, std::vector<uint8_t>& runs) {
    runs.resize(static_cast<size_t>(g.size) * 32);
    uint8_t* t = runs.data();
    g.ForEachBlock(t, 32, [&](int base, const Game::Source* sources, int n) {
        for (int h0 = 0; h0 <= g.length[0]; ++h0) {
            uint8_t* row = t + (base + h0) * 32;
            Row16 longest = Row16{}, below = Row16{};
            auto add = [&](int r, const uint8_t* child) {
                longest = Max(longest, kRows.splat[1 + child[r]] & kRows.mask[r]);
                below = Max(below, Load(child + 16));
            };
            for (int i = 0; i < n; ++i) add(sources[i].rank, sources[i].child + h0 * 32);
            if (h0 > 0) add(g.top[0][h0], row - 32);
            Store(row, longest);
            Store(row + 16, Max(below, longest));
        }
    });
}

// Per heights, 32 16-bit values: 0..15, by waste rank, the most points
// (rows and column bonuses) one run of plays from there can take; 16..31,
// the most from any smaller table with that waste.
void FillPointTables(const Game& g, std::vector<uint16_t>& points) {
    points.resize(static_cast<size_t>(g.size) * 32);
    uint16_t* t = points.data();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(t);
    g.ForEachBlock(bytes, 64, [&](int base, const Game::Source* sources, int n) {
        for (int h0 = 0; h0 <= g.length[0]; ++h0) {
            uint16_t* row = t + (base + h0) * 32;
            WideRow16 most = SplatWide(0), below = SplatWide(0);
            auto add = [&](int r, int gain, const uint16_t* child) {
                most = Max(most, And(SplatWide(static_cast<uint16_t>(gain + child[r])), kRows.wideMask[r]));
                below = Max(below, LoadWide(child + 16));
            };
            for (int i = 0; i < n; ++i)
                add(sources[i].rank, sources[i].points,
                    reinterpret_cast<const uint16_t*>(sources[i].child) + h0 * 32);
            if (h0 > 0) add(g.top[0][h0], g.PlayPoints(0, h0), row - 32);
            StoreWide(row, most);
            StoreWide(row + 16, Max(below, most));
        }
    });
}

constexpr int kMaxRun = kColumns * kMaxColumnCards;

// Tables kept between calls, so that their memory is not paged in again for
// every deal. Every row of the height tables is rewritten before it is read.
struct Workspace {
    std::vector<uint8_t> clear;  // FillClearTable
    std::vector<uint8_t> runs;   // FillRunTables
    std::vector<uint16_t> points;  // FillPointTables
    ScoreTable memo;
};
Workspace& Scratch() {
    static thread_local Workspace workspace;
    return workspace;
}

class ScoreSearch {
public:
    explicit ScoreSearch(const Game& g)
        : g_(g), runs_(Scratch().runs), memo_(Scratch().memo) {
        FillRunTables(g, runs_);
        memo_.Reset();
        for (int base = 0; base < 2; ++base) {
            uint32_t streak = base == 0 ? 0 : g.superBonus;
            for (int k = 0; k <= kMaxRun; ++k) {
                streak_[base][k] = streak;
                streak = Double(streak);
            }
            for (int k = 0; k <= kMaxRun; ++k) {
                uint64_t best = 0;
                for (int e = 0; k + e <= kMaxRun; ++e) {
                    best = std::max<uint64_t>(best, streak_[base][k + e]);
                    streakWithin_[base][k][e] = best;
                }
            }
        }
        for (int s = 0; s < g.stockCount; ++s) {
            int seen[14] = {};
            for (int j = s; j < g.stockCount; ++j) ++seen[g.stockRank[j]];
            for (int r = 1; r <= 13; ++r) {
                laterCards_[s][r] = seen[r];
                if (seen[r] > 0) laterRanks_[s][laterRankCount_[s]++] = r;
            }
        }
        for (int c = 0; c < kColumns; ++c) h_[c] = g.length[c];
        if (g.size <= kSmallTable) BuildPointTables();
    }

    BestLine Run() {
        BestLine best;
        State root{g_.full, g_.waste, 0, 0, 0, 0};
        for (int c = 0; c < kColumns; ++c) {
            root.cards += g_.length[c];
            root.points += PointsLeftIn(c, g_.length[c]);
        }
        uint64_t target = static_cast<uint64_t>(Search(root, -1));
        best.score = target;
        // Walk down the line: at each state take a move whose child gives
        // back exactly what is still to bank (exact, since it beats need).
        State st = root;
        while (st.cards > 0 && target > 0) {
            Child children[kColumns + 1];
            const int n = Children(st, children);
            bool moved = false;
            for (int i = 0; i < n && !moved; ++i) {
                const Child& ch = children[i];
                Enter(st, ch);
                const int64_t v = static_cast<int64_t>(ch.gain) +
                                  Search(ch.next, static_cast<int64_t>(target) - static_cast<int64_t>(ch.gain) - 1);
                if (static_cast<uint64_t>(v) == target) {
                    best.moves.push_back(Move{ch.column});
                    target -= ch.gain;
                    st = ch.next;
                    moved = true;
                } else {
                    Leave(st, ch);
                }
            }
            if (!moved) break;  // cannot happen: the value came from some move
        }
        best.clears = st.cards == 0;
        best.nodes = nodes_;
        return best;
    }

private:
    struct State {
        int index, w, s, k, cards;
        uint64_t points;  // row points and column bonuses still on the table
    };
    struct Child {
        int column;  // 1..7, or 0 for a draw
        uint64_t gain;
        uint64_t bound;
        State next;
    };

    static uint64_t PointsLeftIn(int c, int height) {
        return height == 0 ? 0 : static_cast<uint64_t>(5 * height * (height + 1) + 100 * (c + 1));
    }
    uint64_t Streak(const State& st) const { return streak_[st.s == 0][st.k]; }
    uint64_t Key(const State& st) const {
        // With the stock gone and no run left that clears, the streak can
        // never bank: such states are worth the same whatever it is.
        const bool streakLost = st.s == g_.stockCount && runs_[st.index * 32 + st.w] < st.cards;
        return static_cast<uint64_t>(st.index) | static_cast<uint64_t>(st.w) << 19 | static_cast<uint64_t>(st.s) << 23 |
               static_cast<uint64_t>(streakLost ? 0 : st.k) << 28;
    }

    // Points still to take: all those on the table, or with the point
    // tables, what the run now can take plus, for each stock card to come,
    // what a run from it can take.
    uint64_t PointsBound(const State& st) const {
        if (points_ == nullptr) return st.points;
        const uint16_t* row = points_ + st.index * 32;
        uint64_t most = row[st.w];
        if (st.s < g_.stockCount)
            for (int i = 0; i < laterRankCount_[st.s]; ++i) {
                const int r = laterRanks_[st.s][i];
                most += static_cast<uint64_t>(laterCards_[st.s][r]) * row[16 + r];
            }
        return std::min(most, st.points);
    }

    uint64_t Bound(const State& st) const {
        const bool stockLeft = st.s < g_.stockCount;
        const int base = st.s == 0;
        if (st.cards == 0) return Streak(st) + (stockLeft ? 4 : 0);
        const uint8_t* row = runs_.data() + st.index * 32;
        const int run = row[st.w];
        const uint64_t points = PointsBound(st);
        if (!stockLeft) {
            // The streak now banks only by clearing, in one run of every card.
            return points + (run == st.cards ? streak_[base][st.k + st.cards] : 0);
        }
        uint64_t bound = points + 4 + streakWithin_[base][st.k][run];
        int cap = 0;
        for (int i = 0; i < laterRankCount_[st.s]; ++i) cap = std::max<int>(cap, row[16 + laterRanks_[st.s][i]]);
        cap = std::min(cap, 31);  // a longer run is worth no more than 2^31
        if (cap > 0) {
            const int runs = g_.stockCount - st.s;
            const int full = std::min(runs, st.cards / cap);
            bound += static_cast<uint64_t>(full) << cap;
            const int rest = st.cards - full * cap;
            if (full < runs && rest > 0) bound += uint64_t{1} << rest;
        }
        return bound;
    }

    // The moves from st, best bound first. h_ must describe st.
    int Children(const State& st, Child* out) const {
        int n = 0;
        auto add = [&](const Child& ch) {
            int i = n++;
            while (i > 0 && out[i - 1].bound < ch.bound) {
                out[i] = out[i - 1];
                --i;
            }
            out[i] = ch;
        };
        for (int c = 0; c < kColumns; ++c) {
            const int height = h_[c];
            if (height == 0 || !Matches(g_.top[c][height], st.w)) continue;
            Child ch;
            ch.column = c + 1;
            ch.gain = static_cast<uint64_t>(g_.PlayPoints(c, height));
            ch.next = State{st.index - g_.stride[c], g_.top[c][height], st.s, st.k + 1, st.cards - 1,
                            st.points - PointsLeftIn(c, height) + PointsLeftIn(c, height - 1)};
            ch.bound = ch.gain + Bound(ch.next);
            memo_.Prefetch(Key(ch.next));
            add(ch);
        }
        if (st.s < g_.stockCount) {
            Child ch;
            ch.column = 0;
            ch.gain = Streak(st);
            ch.next = State{st.index, g_.stockRank[st.s], st.s + 1, 0, st.cards, st.points};
            ch.bound = ch.gain + Bound(ch.next);
            memo_.Prefetch(Key(ch.next));
            add(ch);
        }
        return n;
    }
    void Enter(const State&, const Child& ch) {
        if (ch.column > 0) --h_[ch.column - 1];
    }
    void Leave(const State&, const Child& ch) {
        if (ch.column > 0) ++h_[ch.column - 1];
    }

    // The most st can still bank when that is more than need; otherwise an
    // upper bound no greater than need.
    int64_t Search(const State& st, int64_t need) {
        if (st.cards == 0) return static_cast<int64_t>(Streak(st) + (st.s < g_.stockCount ? 4 : 0));
        if (++nodes_ == kPointTablesAfter && points_ == nullptr) BuildPointTables();
        const uint64_t key = Key(st);
        uint64_t stored = 0;
        uint64_t known = UINT64_MAX;
        if (memo_.Get(key, stored)) {
            if (stored & 1) return static_cast<int64_t>(stored >> 1);
            known = stored >> 1;
            if (static_cast<int64_t>(known) <= need) return static_cast<int64_t>(known);
        }
        Child children[kColumns + 1];
        const int n = Children(st, children);
        if (n == 0) {  // stuck: the unbanked streak is lost
            memo_.Put(key, 1);
            return 0;
        }
        int64_t best = -1;
        for (int i = 0; i < n; ++i) {
            const Child& ch = children[i];
            const int64_t floor = std::max(need, best);
            if (static_cast<int64_t>(ch.bound) <= floor) {
                // Sorted by bound: none of the rest can do better either.
                best = std::max(best, static_cast<int64_t>(ch.bound));
                break;
            }
            Enter(st, ch);
            const int64_t v = static_cast<int64_t>(ch.gain) +
                              Search(ch.next, floor - static_cast<int64_t>(ch.gain));
            Leave(st, ch);
            best = std::max(best, v);
        }
        if (best > need) {
            memo_.Put(key, static_cast<uint64_t>(best) << 1 | 1);
        } else {
            memo_.Put(key, std::min(known, static_cast<uint64_t>(best)) << 1);
        }
        return best;
    }

    // The point tables cost about as much as the run tables: built at once
    // for small tables, and for full deals only once the search proves hard
    // (bounds computed before that are looser, never wrong).
    static constexpr int kSmallTable = 1 << 14;
    static constexpr uint64_t kPointTablesAfter = 40000;
    void BuildPointTables() {
        FillPointTables(g_, Scratch().points);
        points_ = Scratch().points.data();
    }

    const Game& g_;
    std::vector<uint8_t>& runs_;
    const uint16_t* points_ = nullptr;
    uint64_t streak_[2][kMaxRun + 1];                    // [before the first draw][plays]
    uint64_t streakWithin_[2][kMaxRun + 1][kMaxRun + 1];  // best streak within e more plays
    int laterRanks_[kMaxStockCards][13];  // ranks still in the stock after s draws
    int laterCards_[kMaxStockCards][14];  // and how many of each
    int laterRankCount_[kMaxStockCards] = {};
    int h_[kColumns];
    ScoreTable& memo_;
    uint64_t nodes_ = 0;
};

}  // namespace

Verdict SolveByTable(const Position& position) {
    const Game g(position);
    std::vector<uint8_t>& table = Scratch().clear;
    FillClearTable(g, table);
    Verdict verdict;
    PlayOut(g, table, verdict);
    verdict.nodes = static_cast<uint64_t>(g.size);
    return verdict;
}

Verdict SolveBySearch(const Position& position) {
    const Game g(position);
    ClearSearch search(g, UINT64_MAX);
    Verdict verdict;
    verdict.clearable = search.Run(verdict.moves) == 1;
    verdict.nodes = search.nodes();
    return verdict;
}

Verdict Solve(const Position& position) {
    const Game g(position);
    ClearSearch search(g, kSearchBudget);
    Verdict verdict;
    const int outcome = search.Run(verdict.moves);
    verdict.nodes = search.nodes();
    if (outcome >= 0) {
        verdict.clearable = outcome == 1;
        return verdict;
    }
    std::vector<uint8_t>& table = Scratch().clear;
    FillClearTable(g, table);
    PlayOut(g, table, verdict);
    verdict.nodes += static_cast<uint64_t>(g.size);
    return verdict;
}

BestLine Best(const Position& position) {
    const Game g(position);
    ScoreSearch search(g);
    return search.Run();
}

}  // namespace solver
