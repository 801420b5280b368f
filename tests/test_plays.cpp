// Plays and scoring: the match rule, points by row and emptied column, the
// streak and its banking, the waste fan, and the timed cleared-table stages.
#include <cstring>
#include <vector>

#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace game_fixture;

// A card of the given rank from the given block of thirteen (0..3).
CardId Card(int rank, int block = 0) { return block * 13 + rank; }

// Tests plays and scoring on a dealt game whose tableau the fixture empties, so each test places
// its own cards. PlayColumn takes a tap x, plays the nearest card of that column if its rank is
// one from the waste rank, scores it and raises the streak (0 to 2, then doubling). DrawFromStock
// banks the streak into the score and turns the next stock card onto the waste fan.
// FinishClearedTable presents the timed stages after the last card. Results are read from
// gameRecord and from numbers drawn on screen; TapX gives a point in column col, 34 pixels per
// column from x 10.
int TapX(int col) { return (col - 1) * 34 + 10; }

class PlaysTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Dealing with seed 100 sets up the deck and stock; emptying every cell afterwards leaves
        // the stock as dealt but the table bare.
        DealSeed(100);
        for (auto& column : gameRecord.Tableau)
            for (CardId& cell : column) cell = 0;
    }
    // Fills a column from row 1 with the given cards.
    void SetColumn(int col, std::vector<CardId> cards) {
        // Row 1 is the farthest card; the highest filled row is the nearest one, which a tap
        // plays.
        for (int row = 1; row <= ROWS; ++row)
            gameRecord.Tableau[col][row] = row <= static_cast<int>(cards.size()) ? cards[row - 1] : 0;
    }
};

// Ranks run 1 to 13. A card plays on a waste one rank above or below, with 13 and 1 adjacent, and
// never on its own rank.
TEST(MatchRule, RanksOneApartWithKingAndAceWrapping) {
    struct Case {
        int card, waste;
        bool playable;
    } cases[] = {{12, 13, true}, {1, 13, true},  {2, 1, true},   {13, 1, true},  {6, 7, true},
                 {8, 7, true},   {7, 7, false},  {5, 7, false},  {11, 13, false}, {2, 13, false},
                 {12, 1, false}, {13, 13, false}, {1, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(IsPlayable(c.card, c.waste), c.playable) << c.card << " on " << c.waste;
}

TEST_F(PlaysTest, PointsByRowAndByEmptiedColumn) {
    struct Case {
        int col;
        int cardsInColumn;
        uint32_t points;
    } cases[] = {{1, 5, 50}, {2, 3, 30}, {3, 1, 310}, {7, 1, 710}, {5, 2, 20}};
    // A play scores 10 per row of the played card, plus 100 times the column number when it
    // empties the column. Column 3 with one card gives 10 + 300 = 310; column 1 with five cards
    // gives 50. A play from a zero streak sets it to 2 and plays one sound.
    for (const Case& c : cases) {
        SetColumn(c.col, std::vector<CardId>(c.cardsInColumn, Card(5)));
        gameRecord.wasteRank = 4;
        gameRecord.score = 1000;
        gameRecord.superBonus = 0;
        const size_t sounds = vdev::Sounds().size();
        PlayColumn(TapX(c.col));
        EXPECT_EQ(gameRecord.score, 1000 + c.points) << "column " << c.col;
        EXPECT_EQ(gameRecord.Tableau[c.col][c.cardsInColumn], 0);
        EXPECT_EQ(gameRecord.wasteRank, 5);
        EXPECT_EQ(gameRecord.superBonus, 2u);
        EXPECT_EQ(vdev::Sounds().size(), sounds + 1);
        SetColumn(c.col, {});
    }
}

TEST_F(PlaysTest, TheNearestCardIsPlayedWhereverTheTapLies) {
    // A tap at the column's edge still plays the card in the highest filled row, rank 3 on waste
    // 2, and the row below stays.
    SetColumn(4, {Card(1), Card(9), Card(3)});
    gameRecord.wasteRank = 2;
    PlayColumn(ColumnX(4) + 33 - 2);  // the right edge of column 4's span, x 135
    EXPECT_EQ(gameRecord.Tableau[4][3], 0);
    EXPECT_EQ(gameRecord.Tableau[4][2], Card(9));
}

TEST_F(PlaysTest, ATapThatPlaysNothingChangesNothingButStillPresents) {
    SetColumn(1, {Card(7)});
    SetColumn(2, {});
    SetColumn(7, {Card(2)});
    gameRecord.wasteRank = 1;
    // Taps beyond the columns, on an unplayable card (7 on waste 1), on an empty column or far off
    // screen change no byte of the record and play no sound, yet still present one frame.
    for (int x : {238, 239, TapX(1), TapX(2), 60000}) {
        const GameRecord before = gameRecord;
        const uint64_t presents = vdev::Presents();
        const size_t sounds = vdev::Sounds().size();
        PlayColumn(x);
        EXPECT_EQ(std::memcmp(&before, &gameRecord, sizeof before), 0) << x;
        EXPECT_EQ(vdev::Presents(), presents + 1) << x;
        EXPECT_EQ(vdev::Sounds().size(), sounds) << x;
    }
}

TEST_F(PlaysTest, StreakDoublesOnPlaysAndIsBankedByADraw) {
    SetColumn(1, {Card(4), Card(3), Card(2)});
    SetColumn(2, {Card(9)});
    gameRecord.wasteRank = 1;
    gameRecord.score = 0;
    std::vector<uint32_t> shown;
    // Ranks 2, 3 and 4 play in turn from the nearest row; the streak goes 2, 4, 8 and is drawn at
    // (144, 225) after each play.
    for (int i = 0; i < 3; ++i) {
        PlayColumn(TapX(1));
        shown.push_back(gameRecord.superBonus);
        EXPECT_EQ(ReadNumber(144, 225), std::to_string(gameRecord.superBonus));
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{2, 4, 8}));
    const uint32_t score = gameRecord.score;
    // The draw adds the streak of 8 to the score, sets the streak to 0, and redraws both numbers.
    DrawFromStock();
    EXPECT_EQ(gameRecord.score, score + 8);
    EXPECT_EQ(gameRecord.superBonus, 0u);
    EXPECT_EQ(ReadNumber(144, 225), "0");
    EXPECT_EQ(ReadNumber(1, 225), std::to_string(score + 8));
}

// A table whose cards can all be played in order: ranks alternate 2, 1, 2, ...
// from the nearest card of column 1 onwards, starting on a waste of rank 1.
void FillAlternatingTable() {
    // The rank flips after every cell, down each column from the nearest row, so each card is one
    // rank from the one played before it; the block col % 4 sets each column's cards apart.
    int rank = 2;
    for (int col = 1; col <= COLUMNS; ++col) {
        for (int row = ROWS; row >= 1; --row) {
            gameRecord.Tableau[col][row] = Card(rank, col % 4);
            rank = rank == 2 ? 1 : 2;
        }
    }
    gameRecord.wasteRank = 1;
}

void PlayWholeColumns(int plays) {
    // Play i taps column i / ROWS + 1, so each column is emptied before the next, in the order
    // FillAlternatingTable laid out.
    for (int i = 0; i < plays; ++i) PlayColumn(TapX(i / ROWS + 1));
}

TEST_F(PlaysTest, StreakWrapsToTwoAfter32Plays) {
    FillAlternatingTable();
    // 31 plays take the streak from 0 to 2 and through 30 doublings to 2^31.
    PlayWholeColumns(31);
    EXPECT_EQ(gameRecord.superBonus, 0x80000000u);
    EXPECT_EQ(ReadNumber(144, 225).substr(0, 4), "2147");  // clipped at column 239
    // The 32nd play gives 2 again rather than 2^32.
    PlayColumn(TapX(32 / ROWS + 1));
    EXPECT_EQ(gameRecord.superBonus, 2u);
}

TEST_F(PlaysTest, ScoreWrapsModulo2To32) {
    SetColumn(1, {Card(2), Card(2)});
    gameRecord.wasteRank = 1;
    gameRecord.score = 0xFFFFFFF0u;
    // Row 2 scores 20, so 0xFFFFFFF0 + 20 is 2^32 + 4 and the score shows 4.
    PlayColumn(TapX(1));
    EXPECT_EQ(gameRecord.score, 0xFFFFFFF0u + 20u);  // wraps to 4
    EXPECT_EQ(ReadNumber(1, 225), "4");
}

TEST_F(PlaysTest, WasteFanGrowsThreePixelsACardAndSpansTo222WithAll52) {
    // Stock positions 37 to 52 get rank 5, except the last one drawn, which gets rank 1.
    for (int p = 37; p <= 52; ++p) gameRecord.Deck[p] = Card(5);
    gameRecord.Deck[52] = Card(1, 1);
    for (int draw = 0; draw < 16; ++draw) DrawFromStock();
    EXPECT_EQ(gameRecord.cardsDealt, 52);
    EXPECT_EQ(gameRecord.stockLeft, 0);
    // The fan starts at 3, one card's step. The 16 draws add 48 to reach 3 * 17, and the 35 plays
    // that clear the table bring it to 3 * 52.
    EXPECT_EQ(gameRecord.wasteOffset, 3 * 17);
    FillAlternatingTable();
    PlayWholeColumns(35);
    EXPECT_EQ(gameRecord.wasteOffset, 3 * 52);
    EXPECT_EQ(gameRecord.gameState, GameState::Cleared);
    // The last waste card starts at 38 + 3 * 51 = 191 and is 32 pixels wide, so it covers x 191 to
    // 222 on rows 269 to 316, with background at 223.
    const int lastX = 38 + 3 * 51;
    EXPECT_EQ(lastX, 191);
    for (int y = 269; y <= 316; ++y) {
        EXPECT_NE(surface.backBuffer[lastX + 31 + 256 * y], BACKGROUND) << y;
        EXPECT_EQ(surface.backBuffer[lastX + 32 + 256 * y], BACKGROUND) << y;
    }
    // The fan begins at x 38; between it and the stock's right edge at x 33 lies background.
    EXPECT_NE(surface.backBuffer[38 + 256 * 290], BACKGROUND);
    EXPECT_EQ(surface.backBuffer[33 + 256 * 290], ADD_COLOUR);  // the stock's right edge
    EXPECT_EQ(surface.backBuffer[35 + 256 * 290], BACKGROUND);
}

TEST_F(PlaysTest, DrawTurnsTheNextStockCardOntoTheWaste) {
    const CardId next = gameRecord.Deck[37];
    const int offset = gameRecord.wasteOffset;
    // A fresh deal leaves Deck[37] as the next card, so one draw leaves 37 dealt and 15 in stock.
    DrawFromStock();
    EXPECT_EQ(gameRecord.cardsDealt, 37);
    EXPECT_EQ(gameRecord.stockLeft, 15);
    EXPECT_EQ(gameRecord.wasteRank, CardRank(next));
    EXPECT_EQ(gameRecord.wasteOffset, offset + 3);
    const int x = 38 + offset + 31;  // the new card's right column shows it over the fan
    // Over the fan the new card is drawn mixed with the background by Mix; the stock at x 10 still
    // shows ADD_COLOUR.
    EXPECT_EQ(surface.backBuffer[x + 256 * 290], surface.Mix(CardColour(next), BACKGROUND));
    EXPECT_EQ(surface.backBuffer[10 + 256 * 290], ADD_COLOUR);
    EXPECT_EQ(ReadNumber(104, 225), "15");
}

// What the three on-screen numbers read at one presented frame, with the device tick at that
// moment.
struct Stage {
    std::string score, left, super;
    uint32_t tick;
};

class ClearedTableTest : public PlaysTest {
protected:
    std::vector<Stage> stages;
    void Record() {
        // Each presented frame pushes one Stage, so stages lists the frames FinishClearedTable
        // presents.
        vdev::SetFrameHook([this] {
            stages.push_back({ReadNumber(1, 225, true), ReadNumber(104, 225, true), ReadNumber(144, 225, true),
                              vdev::PeekTick()});
        });
    }
    // Clears the table with the last card (column 1, row 1) on a streak of 8.
    void PlayLastCard(int stockLeft) {
        // Card 6 on waste 7 from column 1, row 1, scores 10 + 100 = 110, takes the streak from 8
        // to 16 and empties the table.
        SetColumn(1, {Card(6)});
        gameRecord.wasteRank = 7;
        gameRecord.score = 1000;
        gameRecord.superBonus = 8;
        gameRecord.stockLeft = stockLeft;
        gameRecord.cardsDealt = 52 - stockLeft;
        PlayColumn(TapX(1));
        ASSERT_EQ(gameRecord.gameState, GameState::Cleared);
        ASSERT_EQ(gameRecord.score, 1110u);
        ASSERT_EQ(gameRecord.superBonus, 16u);
    }
    void TearDown() override {
        vdev::SetFrameHook(nullptr);
        PlaysTest::TearDown();
    }
};

TEST_F(ClearedTableTest, WithStockLeftTheFlatFourIsShownThenBanked) {
    PlayLastCard(5);
    vdev::SetTick(50000);
    Record();
    FinishClearedTable();
    ASSERT_EQ(stages.size(), 4u);
    // 1126 is 1110 with the streak of 16 banked; 1130 adds the flat 4 shown as the super number
    // while stock remained.
    const std::string banked = "1126", withBonus = "1130";
    EXPECT_EQ(stages[0].score, banked);
    EXPECT_EQ(stages[0].left, "0");
    EXPECT_EQ(stages[0].super, "4");
    EXPECT_EQ(stages[1].score, banked);
    EXPECT_EQ(stages[2].score, withBonus);
    EXPECT_EQ(stages[3].score, withBonus);
    for (const Stage& stage : stages) EXPECT_EQ(stage.super, "4");
    // Holds: 750 ms after the first frame, 2500 ms from the start, 1000 ms more.
    EXPECT_GE(stages[1].tick - stages[0].tick, 750u);
    EXPECT_LE(stages[1].tick - stages[0].tick, 760u);
    EXPECT_GE(stages[2].tick - 50000, 2500u);
    EXPECT_LE(stages[2].tick - 50000, 2510u);
    EXPECT_GE(stages[3].tick - stages[2].tick, 1000u);
    EXPECT_LE(stages[3].tick - stages[2].tick, 1010u);
    // Afterwards the game waits for a deal with the score carried and 4 left as the streak.
    EXPECT_EQ(gameRecord.gameState, GameState::Deal);
    EXPECT_EQ(gameRecord.carryScore, 1);
    EXPECT_EQ(gameRecord.replayDeal, 0);
    EXPECT_EQ(gameRecord.superBonus, 4u);
}

TEST_F(ClearedTableTest, WithoutStockTheSequenceSkipsTheBonusStage) {
    PlayLastCard(0);
    vdev::SetTick(50000);
    Record();
    FinishClearedTable();
    // With no stock left there are three frames and no bonus stage, and the super number reads 0
    // throughout.
    ASSERT_EQ(stages.size(), 3u);
    for (const Stage& stage : stages) {
        EXPECT_EQ(stage.score, "1126");
        EXPECT_EQ(stage.left, "0");
        EXPECT_EQ(stage.super, "0");
    }
    EXPECT_GE(stages[1].tick - 50000, 2500u);
    EXPECT_LE(stages[1].tick - 50000, 2510u);
    EXPECT_GE(stages[2].tick - stages[1].tick, 1000u);
}

TEST_F(ClearedTableTest, WaitsLastTheirFullTimeAcrossTheClockWrap) {
    PlayLastCard(3);
    // The tick starts 1000 ms before it wraps to 0. Differences of uint32_t ticks wrap too, so
    // each wait is still measured in full and the whole sequence stays under 3600 ms.
    const uint32_t start = 0xFFFFFFFFu - 1000;
    vdev::SetTick(start);
    Record();
    FinishClearedTable();
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_GE(stages[1].tick - stages[0].tick, 750u);
    EXPECT_GE(stages[2].tick - start, 2500u);
    EXPECT_GE(stages[3].tick - stages[2].tick, 1000u);
    EXPECT_LT(stages[3].tick - start, 3600u);
}

TEST_F(ClearedTableTest, TheNextDealKeepsTheScore) {
    PlayLastCard(2);
    FinishClearedTable();
    const uint32_t score = gameRecord.score;
    // StartDeal keeps the score carried from the cleared table, clears the streak and starts play.
    StartDeal();
    EXPECT_EQ(gameRecord.score, score);
    EXPECT_EQ(gameRecord.superBonus, 0u);
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
}

}  // namespace
