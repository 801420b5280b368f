// The game's own generator and the pure deal: the same numbers as the C
// library this game was made on, and the same cards its shuffle dealt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/deal_cards.h"
#include "game/deal_random.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/game_fixture.h"

namespace {

// Seeds at the edges of the seed step: 0 (taken as 1), the Park-Miller
// modulus and its neighbours, the sign bit and the top of 32 bits.
const uint32_t SEEDS[] = {0u,          1u,          2u,          42u,         31337u,      64999u,     65000u,
                          123456789u,  2147483646u, 2147483647u, 2147483648u, 2147483649u, 4294967294u, 4294967295u};

bool SameAsTheCLibrary() {
#ifdef __GLIBC__
    return true;
#else
    return false;
#endif
}

TEST(DealRandom, FirstThousandValuesEqualTheCLibrarys) {
    if (!SameAsTheCLibrary()) GTEST_SKIP() << "the generator reproduces the GNU C library's rand";
    for (uint32_t seed : SEEDS) {
        std::srand(seed);
        DealRandom random(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.Next(), std::rand()) << "seed " << seed << ", value " << i;
    }
}

// Known on any machine: the C library's first values for seed 1, which seed 0
// repeats; and the modulus, whose Park-Miller words after r[0] are all 0.
TEST(DealRandom, KnownValuesAndSeedZeroActsAsOne) {
    const int32_t seedOne[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    DealRandom zero(0), one(1);
    for (int32_t expected : seedOne) {
        EXPECT_EQ(one.Next(), expected);
        EXPECT_EQ(zero.Next(), expected);
    }
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(zero.Next(), one.Next()) << i;
    DealRandom modulus(2147483647u), other(2147483646u);
    bool differ = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t value = modulus.Next();
        EXPECT_GE(value, 0);
        differ = differ || value != other.Next();
    }
    EXPECT_TRUE(differ);
}

// The shuffle as the game wrote it on the C library's rand: the oracle.
std::vector<CardId> DeckFromTheCLibrary(uint32_t seed) {
    std::vector<CardId> deck(DECK_CARDS + 1, 0);
    std::srand(seed);
    for (CardId card = 1; card <= DECK_CARDS; ++card) {
        int p = std::rand() % DECK_CARDS + 1;
        while (deck[p] != 0) p = std::rand() % DECK_CARDS + 1;
        deck[p] = card;
    }
    return deck;
}

TEST(DealCards, SameCardsAsTheCLibrarysShuffle) {
    if (!SameAsTheCLibrary()) GTEST_SKIP() << "the oracle is the GNU C library's rand";
    std::vector<uint32_t> seeds(std::begin(SEEDS), std::end(SEEDS));
    for (uint32_t seed = 0; seed < 65000; seed += 97) seeds.push_back(seed);
    for (uint32_t seed : seeds) {
        const DealtCards dealt = DealCards(seed);
        ASSERT_EQ(std::vector<CardId>(dealt.deck, dealt.deck + DECK_CARDS + 1), DeckFromTheCLibrary(seed)) << seed;
    }
}

TEST(DealCards, APermutationWithItsPlacementsAndTable) {
    for (uint32_t seed : SEEDS) {
        const DealtCards dealt = DealCards(seed);
        EXPECT_EQ(dealt.deck[0], 0);
        std::vector<CardId> cards(dealt.deck + 1, dealt.deck + DECK_CARDS + 1);
        std::sort(cards.begin(), cards.end());
        for (int i = 0; i < DECK_CARDS; ++i) ASSERT_EQ(cards[i], i + 1) << seed;
        for (CardId card = 1; card <= DECK_CARDS; ++card) ASSERT_EQ(dealt.deck[dealt.placedAt[card]], card) << seed;
        for (int row = 0; row <= ROWS; ++row)
            for (int col = 0; col <= COLUMNS; ++col)
                ASSERT_EQ(dealt.tableau[col][row], row == 0 || col == 0 ? 0 : dealt.deck[(row - 1) * COLUMNS + col]);
        const DealtCards again = DealCards(seed);
        EXPECT_EQ(std::memcmp(&again, &dealt, sizeof dealt), 0) << seed;
    }
}

class GameDealTest : public game_fixture::GameTest {};

// The game lays the pure deal's cards, one frame per card, and leaves the C
// library's generator alone.
TEST_F(GameDealTest, ShuffleAndDealLaysThePureDealOneFrameACard) {
    for (int32_t seed : {0, 1, 7900, 64999, -1, INT32_MIN}) {
        gameRecord.dealSeed = seed;
        std::srand(99);
        std::vector<uint16_t> deckSeenAtFrames;
        vdev::SetFrameHook([&] {
            deckSeenAtFrames.push_back(static_cast<uint16_t>(
                std::count_if(gameRecord.Deck + 1, gameRecord.Deck + DECK_CARDS + 1, [](CardId c) { return c != 0; })));
        });
        ShuffleAndDeal();
        vdev::SetFrameHook(nullptr);
        const int afterDeal = std::rand();
        std::srand(99);
        EXPECT_EQ(afterDeal, std::rand()) << "the deal drew from the C library's generator";
        ASSERT_EQ(deckSeenAtFrames.size(), 52u) << seed;
        for (size_t i = 0; i < deckSeenAtFrames.size(); ++i) EXPECT_EQ(deckSeenAtFrames[i], i + 1) << seed;
        const DealtCards dealt = DealCards(static_cast<uint32_t>(seed));
        EXPECT_EQ(std::memcmp(gameRecord.Deck, dealt.deck, sizeof dealt.deck), 0) << seed;
        EXPECT_EQ(std::memcmp(gameRecord.Tableau, dealt.tableau, sizeof dealt.tableau), 0) << seed;
        EXPECT_EQ(gameRecord.cardsDealt, FIRST_WASTE_POSITION);
    }
}

// A fresh seed is the first value the generator gives for the tick count.
TEST_F(GameDealTest, FreshSeedIsTheFirstValueForTheTick) {
    for (uint32_t tick : {0u, 1u, 424242u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        vdev::SetTick(tick);
        vdev::SetTickStepPerRead(0);
        gameRecord.replayDeal = 0;
        ChooseDealSeed();
        EXPECT_EQ(gameRecord.dealSeed, DealRandom(tick).Next() % DEAL_SEEDS) << tick;
        if (SameAsTheCLibrary()) {
            std::srand(tick);
            EXPECT_EQ(gameRecord.dealSeed, std::rand() % DEAL_SEEDS) << tick;
        }
    }
}

}  // namespace
