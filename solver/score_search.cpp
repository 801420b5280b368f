#include "solver/engines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace solver {
namespace engines {

namespace {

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
    std::vector<uint8_t> runs;     // FillRunTables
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

}  // namespace engines

BestLine Best(const Position& position) {
    const engines::Game g(position);
    engines::ScoreSearch search(g);
    return search.Run();
}

}  // namespace solver
