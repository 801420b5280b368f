// The deal: seeds, the shuffle's presents, the table and the first waste card.
#include <algorithm>
#include <cstring>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/game_fixture.h"

namespace {

using game_fixture::DealSeed;
using game_fixture::GameTest;

// Adds nothing to GameTest; each test deals its own seed.
class DealTest : public GameTest {};

TEST_F(DealTest, SameSeedSameDeal) {
    DealSeed(1234);
    // A full copy of the record keeps seed 1234's deal for comparison after the other deals.
    GameRecord first = gameRecord;
    DealSeed(777);
    EXPECT_NE(std::memcmp(first.Deck, gameRecord.Deck, sizeof first.Deck), 0);
    DealSeed(1234);
    EXPECT_EQ(std::memcmp(first.Deck, gameRecord.Deck, sizeof first.Deck), 0);
    EXPECT_EQ(std::memcmp(first.Tableau, gameRecord.Tableau, sizeof first.Tableau), 0);
    EXPECT_EQ(first.wasteRank, gameRecord.wasteRank);
}

TEST_F(DealTest, DeckIsAPermutationAndTheTableComesFromIt) {
    DealSeed(4242);
    const GameRecord& g = gameRecord;
    // Deck is indexed from 1, so elements 1..52 are the cards and element 0 is left out.
    std::vector<int> cards(g.Deck + 1, g.Deck + 53);
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < 52; ++i) ASSERT_EQ(cards[i], i + 1);
    // The table is filled row by row from the deck: cell (col, row) takes Deck[(row - 1) * 7 +
    // col]. For example, column 7 of row 5 takes Deck[4 * 7 + 7] = Deck[35].
    EXPECT_EQ(g.Tableau[1][1], g.Deck[1]);
    EXPECT_EQ(g.Tableau[7][1], g.Deck[7]);
    EXPECT_EQ(g.Tableau[1][5], g.Deck[29]);
    EXPECT_EQ(g.Tableau[7][5], g.Deck[35]);
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 7; ++col) EXPECT_EQ(g.Tableau[col][row], g.Deck[(row - 1) * 7 + col]);
}

TEST_F(DealTest, AfterStartDealTheRecordIsReadyForPlay) {
    // Non-zero values set before the deal show that the deal resets them.
    gameRecord.score = 999;
    gameRecord.superBonus = 64;
    DealSeed(5);
    const GameRecord& g = gameRecord;
    // The 35 table cards plus the first waste card at Deck[36] make 36 dealt, leaving 52 - 36 = 16
    // in stock.
    EXPECT_EQ(g.cardsDealt, 36);
    EXPECT_EQ(g.stockLeft, 16);
    EXPECT_EQ(g.wasteOffset, 3);
    EXPECT_EQ(g.superBonus, 0u);
    EXPECT_EQ(g.score, 0u);
    EXPECT_EQ(g.carryScore, 0);
    EXPECT_EQ(g.replayDeal, 0);
    EXPECT_EQ(g.wasteRank, CardRank(g.Deck[36]));
    EXPECT_EQ(g.gameState, GameState::Play);
}

TEST_F(DealTest, CarriedScoreSurvivesTheDeal) {
    gameRecord.score = 4321;
    // With carryScore set, the deal keeps the score and clears the flag.
    gameRecord.carryScore = 1;
    DealSeed(5);
    EXPECT_EQ(gameRecord.score, 4321u);
    EXPECT_EQ(gameRecord.carryScore, 0);
}

TEST_F(DealTest, RanksWrapInBlocksOfThirteen) {
    DealSeed(1);
    // Ranks run 1..13 within each block of 13 ids. For example, id 20 has rank 20 - 13 = 7.
    for (int id : {1, 14, 27, 40}) EXPECT_EQ(CardRank(id), 1) << id;
    for (int id : {13, 26, 39, 52}) EXPECT_EQ(CardRank(id), 13) << id;
    EXPECT_EQ(CardRank(20), 7);
}

TEST_F(DealTest, OneShuffleAndDealPresentsExactly52Times) {
    for (int seed : {0, 1, 64999, 31337}) {
        gameRecord.dealSeed = seed;
        // replayDeal keeps the seed just set, so each loop deals that seed. Presents are counted
        // across ShuffleAndDeal alone.
        gameRecord.replayDeal = 1;
        ChooseDealSeed();
        const uint64_t before = vdev::Presents();
        ShuffleAndDeal();
        EXPECT_EQ(vdev::Presents() - before, 52u) << seed;
    }
}

TEST_F(DealTest, ReplayedDealKeepsItsSeedAndReadsNoTick) {
    gameRecord.dealSeed = 31337;
    gameRecord.replayDeal = 1;
    // Counting tick reads before and after shows that a replay never consults the clock.
    const uint64_t reads = vdev::TickReads();
    ChooseDealSeed();
    EXPECT_EQ(vdev::TickReads(), reads);
    EXPECT_EQ(gameRecord.dealSeed, 31337);
    EXPECT_EQ(gameRecord.replayDeal, 0);
}

TEST_F(DealTest, FreshDealTakesItsSeedFromTheClock) {
    // Edge ticks, including 0 and the uint32 maximum. Each fresh choice reads the tick exactly
    // once and yields a seed in 0..64999.
    for (uint32_t tick : {0u, 1u, 123456u, 0xFFFFFFFFu}) {
        vdev::SetTick(tick);
        gameRecord.replayDeal = 0;
        const uint64_t reads = vdev::TickReads();
        ChooseDealSeed();
        EXPECT_EQ(vdev::TickReads(), reads + 1);
        EXPECT_GE(gameRecord.dealSeed, 0);
        EXPECT_LT(gameRecord.dealSeed, 65000);
    }
    // Different ticks give different deals (in general): two fixed ticks that do.
    vdev::SetTick(1000);
    ChooseDealSeed();
    const int first = gameRecord.dealSeed;
    vdev::SetTick(2000);
    ChooseDealSeed();
    // The two fixed ticks are expected to yield different seeds.
    EXPECT_NE(first, gameRecord.dealSeed);
}

}  // namespace
