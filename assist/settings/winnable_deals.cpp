/*
 * Draws random deal numbers until the solver clears one from its opening position; the no-argument
 * form supplies its own clock-seeded generator.
 */
#include "assist/settings/winnable_deals.h"

#include <chrono>

#include "game/game_record.h"
#include "solver/game_deal.h"
#include "solver/solver.h"

namespace assist {

bool ClearableFromOpening(int32_t deal) { return solver::Solve(solver::DealPosition(deal)).clearable; }

int32_t DrawWinnableDeal(const std::function<uint32_t()>& next) {
    for (;;) {
        // Reduced modulo DEAL_SEEDS; refused numbers are simply redrawn, so the loop ends only
        // when a clearable deal comes up.
        const int32_t deal = static_cast<int32_t>(next() % DEAL_SEEDS);
        if (ClearableFromOpening(deal)) return deal;
    }
}

// SplitMix64 seeded from the clock once: deals need no more, and the page stays small.
int32_t DrawWinnableDeal() {
    // Static, so the clock is read only on the first call and later calls continue the same
    // sequence.
    static uint64_t state = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return DrawWinnableDeal([] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    });
}

}  // namespace assist
