/*
 * Parses deal numbers, has the game's record replay a chosen seed, and reports the seed on the
 * table from the game state.
 */
#include "assist/deal_request.h"

#include "game/game_record.h"

namespace assist {

std::optional<int32_t> ParseDealNumber(const std::string& text) {
    // Five digits at most keeps the value from overflowing int32_t before the range check.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number >= DEAL_SEEDS) return std::nullopt;
    return number;
}

void RequestFirstDeal(int32_t deal) {
    gameRecord.dealSeed = deal;
    gameRecord.replayDeal = 1;
}

int32_t DealOnTable() {
    switch (gameRecord.gameState) {
        case GameState::Play:
        case GameState::Menu:
        case GameState::Cleared: return gameRecord.dealSeed;
        case GameState::Title:
        case GameState::Deal: return -1;
    }
    return -1;
}

}  // namespace assist
