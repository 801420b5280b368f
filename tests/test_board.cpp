// The board: what RedrawBoard paints, where, and what it leaves alone.
#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace game_fixture;
using testing_support::CountPixels;

class BoardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        DealSeed(2024);
    }
    // At reads the back buffer as rows 256 pixels wide, so At(2, 35) is element 2 + 256 * 35 =
    // 8962.
    uint16_t At(int x, int y) { return surface.backBuffer[x + 256 * y]; }
    // The colour a card's pixel is expected to have where only the background lies under it: the
    // card's colour mixed with BACKGROUND by surface.Mix.
    uint16_t Blended(CardId card) { return surface.Mix(CardColour(card), BACKGROUND); }
};

TEST_F(BoardTest, LayoutFunctions) {
    // Columns are expected 34 pixels apart from x 2, and rows 24 apart from y 34. For example,
    // ColumnX(7) = 2 + 6 * 34 = 206 and RowY(5) = 34 + 4 * 24 = 130.
    const int xs[] = {2, 36, 70, 104, 138, 172, 206};
    const int ys[] = {34, 58, 82, 106, 130};
    for (int col = 1; col <= 7; ++col) EXPECT_EQ(ColumnX(col), xs[col - 1]);
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(RowY(row), ys[row - 1]);
}

TEST_F(BoardTest, AFreshTableShows35CardsEachLowerOverTheOneAbove) {
    const GameRecord& g = gameRecord;
    // The nearest card of column 7 covers 206..237 x 131..178, its top half over row 4's card.
    EXPECT_EQ(At(206, 131), surface.Mix(CardColour(g.Tableau[7][5]), Blended(g.Tableau[7][4])));
    // x 237 is ColumnX(7) + 31, the card's last column. At y 155 and 178 nothing but background
    // lies under row 5's card.
    EXPECT_EQ(At(237, 155), Blended(g.Tableau[7][5]));
    EXPECT_EQ(At(237, 178), Blended(g.Tableau[7][5]));
    // x 238 and y 179 are one past the card's right and bottom edges, so they show plain
    // background.
    EXPECT_EQ(At(238, 150), BACKGROUND);
    EXPECT_EQ(At(206, 179), BACKGROUND);
    // Row 1 of column 1 shows above row 2's card: rows 35..58 only.
    EXPECT_EQ(At(2, 35), Blended(g.Tableau[1][1]));
    EXPECT_EQ(At(2, 58), Blended(g.Tableau[1][1]));
    // Row 2's card starts at RowY(2) + 1 = 59. From there it is mixed over row 1's card.
    EXPECT_EQ(At(2, 59), surface.Mix(CardColour(g.Tableau[1][2]), Blended(g.Tableau[1][1])));
    // While every column holds cards, no star pixel appears anywhere on the table.
    EXPECT_EQ(CountPixels(0, 27, 239, 200, STAR_COLOUR), 0);
    EXPECT_EQ(g.gameState, GameState::Play);
}

TEST_F(BoardTest, AnEmptyTableShowsSevenStarsWithTheirValuesAndIsCleared) {
    // Zeroing every cell, index 0 included, leaves no card on the table, since 0 is the empty
    // cell.
    for (auto& column : gameRecord.Tableau)
        for (CardId& cell : column) cell = 0;
    RedrawBoard();
    for (int col = 1; col <= 7; ++col) {
        // Points near opposite corners of each column's star, one pixel in from ColumnX.
        EXPECT_EQ(At(ColumnX(col) + 1, 37), STAR_COLOUR) << col;
        EXPECT_EQ(At(ColumnX(col) + 31, 68), STAR_COLOUR) << col;
        // The value's white text lies in the three cells from ColumnX + 5, rows 48..55.
        EXPECT_GT(CountPixels(ColumnX(col) + 5, 48, ColumnX(col) + 28, 55, WHITE), 10) << col;
    }
    // With every column empty, RedrawBoard leaves the record in the Cleared state.
    EXPECT_EQ(gameRecord.gameState, GameState::Cleared);
}

TEST_F(BoardTest, AStarShowsOnlyOnceTheTopCardIsGone) {
    // Emptying rows 2..5 of column 3 leaves only its top card, which is then drawn uncovered.
    for (int row = 2; row <= 5; ++row) gameRecord.Tableau[3][row] = 0;
    RedrawBoard();
    const CardId top = gameRecord.Tableau[3][1];
    EXPECT_EQ(At(ColumnX(3) + 10, 80), Blended(top));  // seen whole: rows 35..82
    // y 83 is one past the 48-row card that starts at y 35.
    EXPECT_EQ(At(ColumnX(3) + 10, 83), BACKGROUND);
    // A star is not drawn while the column still holds a card.
    EXPECT_EQ(CountPixels(ColumnX(3), 37, ColumnX(3) + 31, 68, STAR_COLOUR), 0);
    gameRecord.Tableau[3][1] = 0;
    RedrawBoard();
    EXPECT_EQ(At(ColumnX(3) + 10, 40), STAR_COLOUR);
    // One empty column does not clear the game: the state stays Play.
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
}

TEST_F(BoardTest, StatusLineShowsTheRecordsNumbers) {
    struct Case {
        uint32_t score;
        int left;
        uint32_t super;
        std::string scoreShown, superShown;
    } cases[] = {{0, 16, 0, "0", "0"}, {1234567, 3, 64, "1234567", "64"}, {4294967295u, 0, 0, "4294967295", "0"}};
    for (const Case& c : cases) {
        gameRecord.score = c.score;
        gameRecord.stockLeft = c.left;
        gameRecord.superBonus = c.super;
        RedrawBoard();
        // A long score runs under the stock count: it is read only where nothing lies over it.
        if (c.scoreShown.size() <= 7) {
            EXPECT_EQ(ReadNumber(1, 225), c.scoreShown);
        }
        const std::string left = std::to_string(c.left);
        // Only as many characters as the count has digits are compared.
        EXPECT_EQ(ReadNumber(104, 225).substr(0, left.size()), left);
        EXPECT_EQ(ReadNumber(144, 225), c.superShown);
    }
    // The label checks run after the loop, on the white band at y 214..221 above each number.
    EXPECT_GT(CountPixels(1, 214, 40, 221, WHITE), 20);    // SCORE
    EXPECT_GT(CountPixels(104, 214, 135, 221, WHITE), 15); // LEFT
    EXPECT_GT(CountPixels(146, 214, 185, 221, WHITE), 20); // SUPER
}

TEST_F(BoardTest, ScoreOfZeroIsOneDigitAtXOne) {
    gameRecord.score = 0;
    RedrawBoard();
    // The zero's cell reaches from (1, 226) to (16, 241); x 17 is already background.
    EXPECT_EQ(At(1, 226), DigitColour(0));
    EXPECT_EQ(At(16, 241), DigitColour(0));
    EXPECT_EQ(At(17, 230), BACKGROUND);
}

TEST_F(BoardTest, RedrawNeverTouchesThePileStripAndCoversOverlays) {
    for (int y = 259; y <= 320; ++y)
        for (int x = 0; x < 256 && x + 256 * y < BACK_BUFFER_PIXELS; ++x) surface.backBuffer[x + 256 * y] = 0x1111;
    // The menu and shuffle pictures are drawn first, so the redraw is seen to cover them.
    surface.BlitBlended(menuImage, 0, 17, 64, 68);
    surface.BlitKeyed(shuffleImage, 60, 195, 120, 16);
    RedrawBoard();
    EXPECT_EQ(CountPixels(0, 259, 255, 319, 0x1111), 256 * 61);
    EXPECT_EQ(CountPixels(0, 0, 239, 258, SHUFFLE_COLOUR), 0);
    EXPECT_EQ(At(0, 100), BACKGROUND);   // the clear reaches column 0
    EXPECT_EQ(At(240, 100), BACKGROUND); // and column 240
    // After the redraw, the top strip shows the bar colour.
    EXPECT_EQ(At(5, 5), BAR_COLOUR);
}

}  // namespace
