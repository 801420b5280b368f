// The solver's bridge to the game: a position read from the record (which
// stays as it was) and a seed dealt without the game.
#include <cstring>

#include <gtest/gtest.h>

#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "solver/game_deal.h"
#include "solver/notation.h"
#include "tests/support/test_support.h"

namespace {

using solver::Position;

void ExpectSame(const Position& a, const Position& b, int seed) {
    EXPECT_EQ(a.columns, b.columns) << "seed " << seed;
    EXPECT_EQ(a.wasteRank, b.wasteRank) << "seed " << seed;
    EXPECT_EQ(a.stock, b.stock) << "seed " << seed;
    EXPECT_EQ(a.superBonus, b.superBonus) << "seed " << seed;
}

void Deal(int seed) {
    testing_support::ResetAll();
    gameRecord = GameRecord{};
    gameRecord.dealSeed = seed;
    gameRecord.replayDeal = 1;
    StartDeal();
}

TEST(SolverBridge, ADealtRecordReadsAsTheSeedsDealAndNeitherWrites) {
    for (int seed : {0, 1, 2, 7900, 42392, 64999}) {
        Deal(seed);
        const GameRecord before = gameRecord;
        const Position read = solver::PositionOf(gameRecord);
        const Position dealt = solver::DealPosition(seed);
        EXPECT_EQ(std::memcmp(&before, &gameRecord, sizeof before), 0) << "seed " << seed;
        ExpectSame(read, dealt, seed);
        EXPECT_EQ(solver::CheckPosition(read), "");
        EXPECT_EQ(read.stock.size(), 16u);
    }
}

// Mid-game: the table as played, the waste and streak now, the stock still to draw.
TEST(SolverBridge, APlayedRecordReadsAsItStands) {
    Deal(7900);  // its clearing line starts 2 D 3
    PlayColumn(ColumnX(2) + 16);
    DrawFromStock();
    PlayColumn(ColumnX(3) + 16);
    const Position p = solver::PositionOf(gameRecord);
    EXPECT_EQ(p.columns[1].size(), 4u);
    EXPECT_EQ(p.columns[2].size(), 4u);
    EXPECT_EQ(p.wasteRank, gameRecord.wasteRank);
    EXPECT_EQ(p.superBonus, 2u);
    ASSERT_EQ(p.stock.size(), 15u);
    EXPECT_EQ(p.stock.front(), gameRecord.Deck[38]);
    EXPECT_EQ(p.stock.back(), gameRecord.Deck[52]);
    const Position fresh = solver::DealPosition(7900);
    EXPECT_EQ(std::vector<int>(fresh.stock.begin() + 1, fresh.stock.end()), p.stock);
    EXPECT_TRUE(solver::Solve(p).clearable);
}

// Records that are no game in play read without a stray access; the
// solver's check refuses what is no position.
TEST(SolverBridge, RecordsOutsidePlayAreRefusedByTheCheck) {
    GameRecord title{};
    EXPECT_NE(solver::CheckPosition(solver::PositionOf(title)), "");
    for (int32_t dealt : {INT32_MIN, -5, 0, 52, 53, INT32_MAX}) {
        GameRecord odd{};
        odd.cardsDealt = dealt;
        odd.wasteRank = 5;
        for (int p = 1; p <= DECK_CARDS; ++p) odd.Deck[p] = p;
        const Position p = solver::PositionOf(odd);
        EXPECT_EQ(p.stock.size(), dealt >= 52 ? 0u : dealt <= 0 ? 52u : static_cast<size_t>(52 - dealt)) << dealt;
        EXPECT_EQ(solver::CheckPosition(p).empty(), dealt >= 36) << dealt;  // more than 16 in stock otherwise
    }
}

}  // namespace
