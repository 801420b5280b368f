// Deals by number: the numbers taken, and the first deal played through the game's replay path.
#include <gtest/gtest.h>

#include "assist/deal_request.h"
#include "game/game_flow.h"
#include "game/game_record.h"

namespace {

TEST(DealRequest, NumbersAreZeroTo64999InDigitsOnly) {
    const struct {
        const char* text;
        int32_t deal;  // -1: refused
    } cases[] = {
        {"0", 0}, {"4711", 4711}, {"64999", 64999}, {"00042", 42}, {"65000", -1}, {"99999", -1},
        {"123456", -1}, {"", -1}, {"-1", -1}, {"+5", -1}, {"12a", -1}, {" 12", -1}, {"1e3", -1},
    };
    for (const auto& c : cases) {
        const std::optional<int32_t> deal = assist::ParseDealNumber(c.text);
        EXPECT_EQ(deal.value_or(-1), c.deal) << '"' << c.text << '"';
    }
}

TEST(DealRequest, TheFirstDealIsTheRequestedOneThroughTheReplayPath) {
    assist::RequestFirstDeal(4711);
    EXPECT_EQ(assist::DealOnTable(), -1);  // the title shows
    gameRecord.gameState = GameState::Deal;
    StartDeal();
    EXPECT_EQ(gameRecord.dealSeed, 4711);
    EXPECT_EQ(assist::DealOnTable(), 4711);
    EXPECT_EQ(gameRecord.replayDeal, 0);  // later deals are fresh
}

}  // namespace
