#include "solver/engines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace solver {
namespace engines {

namespace {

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

}  // namespace

int SearchForClear(const Game& g, uint64_t budget, Verdict& verdict) {
    ClearSearch search(g, budget);
    const int outcome = search.Run(verdict.moves);
    verdict.nodes += search.nodes();
    return outcome;
}

}  // namespace engines

Verdict SolveBySearch(const Position& position) {
    const engines::Game g(position);
    Verdict verdict;
    verdict.clearable = engines::SearchForClear(g, UINT64_MAX, verdict) == 1;
    return verdict;
}

}  // namespace solver
