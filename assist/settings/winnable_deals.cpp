#include "assist/settings/winnable_deals.h"

#include <random>

#include "game/game_record.h"
#include "solver/game_deal.h"
#include "solver/solver.h"

namespace assist {

bool ClearableFromOpening(int32_t deal) { return solver::Solve(solver::DealPosition(deal)).clearable; }

int32_t DrawWinnableDeal(const std::function<uint32_t()>& next) {
    for (;;) {
        const int32_t deal = static_cast<int32_t>(next() % DEAL_SEEDS);
        if (ClearableFromOpening(deal)) return deal;
    }
}

int32_t DrawWinnableDeal() {
    static std::mt19937 random{std::random_device{}()};
    return DrawWinnableDeal([] { return static_cast<uint32_t>(random()); });
}

}  // namespace assist
