// The flow of screens, one step at a time: title, play's seven tests in
// order, the latch, the banner, the stock cross and the menu's items.
#include <cstring>
#include <vector>

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace game_fixture;
using testing_support::CountPixels;

class FlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        DealSeed(77);
    }
    // Column 2's nearest card made playable on the waste.
    void MakeColumnTwoPlayable() {
        gameRecord.wasteRank = CardRank(gameRecord.Tableau[2][5]) % 13 + 1;
    }
    uint64_t PresentsDuring(void (*step)()) {
        const uint64_t before = vdev::Presents();
        step();
        return vdev::Presents() - before;
    }
};

TEST_F(FlowTest, TitleIsDrawnOnceAndATouchLeavesItWithoutLatching) {
    gameRecord.gameState = Title;
    EXPECT_EQ(PresentsDuring(StepTitle), 1u);
    EXPECT_EQ(vdev::ScreenPixel(120, 160), TITLE_COLOUR);
    EXPECT_EQ(PresentsDuring(StepTitle), 0u);
    EXPECT_EQ(gameRecord.gameState, Title);
    SetStylus(100, 100, true);
    StepTitle();
    EXPECT_EQ(gameRecord.gameState, Deal);
    EXPECT_EQ(tapLatch, 0);
}

TEST_F(FlowTest, APlayStepWithoutInputDrawsNothing) {
    EXPECT_EQ(PresentsDuring(StepPlay), 0u);
    // Positions that belong to no zone, with the stylus down.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{100, 20}, {100, 268}, {50, 5}, {80, 19}, {160, 0}, {180, 10}, {40, 300}}) {
        SetStylus(x, y, true);
        EXPECT_EQ(PresentsDuring(StepPlay), 0u) << x << "," << y;
        EXPECT_EQ(gameRecord.gameState, Play);
        EXPECT_EQ(gameRecord.cardsDealt, 36);
        SetStylus(x, y, false);
        StepPlay();
    }
}

TEST_F(FlowTest, HoldingADrawsOneCardUntilReleased) {
    SetKey(A, true);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 37);
    EXPECT_EQ(tapLatch, 1);
    for (int i = 0; i < 3; ++i) StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 37);
    // While A is held, the stock, the menu button and the table do nothing.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 300}, {10, 10}, {50, 100}}) {
        SetStylus(x, y, true);
        StepPlay();
        SetStylus(x, y, false);
        StepPlay();
    }
    EXPECT_EQ(gameRecord.cardsDealt, 37);
    EXPECT_EQ(gameRecord.gameState, Play);
    SetKey(A, false);
    StepPlay();
    EXPECT_EQ(tapLatch, 0);
    SetKey(A, true);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 38);
}

TEST_F(FlowTest, TheStockZoneDrawsOnlyWithTheStylusDown) {
    SetStylus(33, 269, false);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 36);
    SetStylus(33, 269, true);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 37);
    SetStylus(34, 300, true);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 37);
}

TEST_F(FlowTest, AHeldStylusPlaysOnceEvenWhenItSlidesToAnotherColumn) {
    MakeColumnTwoPlayable();
    const CardId second = gameRecord.Tableau[2][4];
    SetStylus(40, 100, true);
    StepPlay();
    EXPECT_EQ(gameRecord.Tableau[2][5], 0);
    gameRecord.wasteRank = CardRank(second) % 13 + 1;  // column 2 playable again
    for (int x : {40, 45, 110, 200}) {
        SetStylus(x, 100, true);
        StepPlay();
    }
    EXPECT_EQ(gameRecord.Tableau[2][4], second);
    SetStylus(40, 100, false);
    StepPlay();
    SetStylus(40, 100, true);
    StepPlay();
    EXPECT_EQ(gameRecord.Tableau[2][4], 0);
}

TEST_F(FlowTest, WithTheStockEmptyEveryPlayStepShowsTheCrossAndDrawsNothing) {
    gameRecord.cardsDealt = 52;
    gameRecord.stockLeft = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PresentsDuring(StepPlay), 1u);
    EXPECT_EQ(vdev::ScreenPixel(6, 312), RED);
    EXPECT_EQ(vdev::ScreenPixel(30, 312), RED);
    EXPECT_EQ(vdev::ScreenPixel(18, 293), RED);
    SetKey(A, true);
    StepPlay();
    SetKey(A, false);
    SetStylus(10, 300, true);
    StepPlay();
    EXPECT_EQ(gameRecord.cardsDealt, 52);
}

TEST_F(FlowTest, BannerShowsWhileTheStylusRestsAndIsErasedWhenLifted) {
    std::vector<uint16_t> before(surface.backBuffer, surface.backBuffer + BACK_BUFFER_PIXELS);
    SetStylus(81, 0, true);
    EXPECT_EQ(PresentsDuring(StepPlay), 1u);
    EXPECT_EQ(bannerShown, 1);
    EXPECT_GT(CountPixels(1, 190, 240, 197, WHITE), 50);
    EXPECT_EQ(vdev::ScreenPixel(0, 0), surface.backBuffer[0]);
    SetStylus(100, 20, true);  // left the zone, still down: stays
    EXPECT_EQ(PresentsDuring(StepPlay), 0u);
    EXPECT_EQ(bannerShown, 1);
    SetStylus(100, 20, false);
    EXPECT_EQ(PresentsDuring(StepPlay), 1u);
    EXPECT_EQ(bannerShown, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface.backBuffer));
}

TEST_F(FlowTest, MenuButtonOpensThePanelAndAHeldStylusPicksNewDeal) {
    const uint16_t under = surface.backBuffer[30 + 256 * 60];
    SetStylus(49, 19, true);
    EXPECT_EQ(PresentsDuring(StepPlay), 1u);
    EXPECT_EQ(gameRecord.gameState, Menu);
    EXPECT_EQ(tapLatch, 1);
    EXPECT_EQ(vdev::ScreenPixel(30, 60), surface.Mix(MENU_COLOUR, under));
    EXPECT_EQ(vdev::ScreenPixel(5, 5), BAR_COLOUR);  // the bar lies over the panel's top
    gameRecord.score = 500;
    EXPECT_EQ(PresentsDuring(StepMenu), 0u);
    EXPECT_EQ(gameRecord.gameState, Deal);
    EXPECT_EQ(gameRecord.carryScore, 0);
    EXPECT_EQ(gameRecord.replayDeal, 0);
    EXPECT_EQ(surface.backBuffer[100 + 256 * 200], SHUFFLE_COLOUR);  // drawn, not presented
    EXPECT_NE(vdev::ScreenPixel(100, 200), SHUFFLE_COLOUR);
    StartDeal();
    EXPECT_EQ(gameRecord.score, 0u);
}

TEST_F(FlowTest, ReplayDealActsOnTheLastPositionAndDealsTheSameCards) {
    GameRecord dealt = gameRecord;
    gameRecord.score = 300;
    SetKey(C, true);
    StepPlay();
    ASSERT_EQ(gameRecord.gameState, Menu);
    SetStylus(63, 46, false);
    StepMenu();
    EXPECT_EQ(gameRecord.gameState, Deal);
    EXPECT_EQ(gameRecord.replayDeal, 1);
    StartDeal();
    EXPECT_EQ(std::memcmp(dealt.Deck, gameRecord.Deck, sizeof dealt.Deck), 0);
    EXPECT_EQ(gameRecord.dealSeed, dealt.dealSeed);
    EXPECT_EQ(gameRecord.score, 0u);
}

TEST_F(FlowTest, ResumeRedrawsWithoutPresentingUntilTheNextFrame) {
    SetKey(C, true);
    StepPlay();
    SetKey(C, false);
    const uint16_t panel = vdev::ScreenPixel(30, 60);
    SetStylus(10, 88, false);
    EXPECT_EQ(PresentsDuring(StepMenu), 0u);
    EXPECT_EQ(gameRecord.gameState, Play);
    EXPECT_EQ(vdev::ScreenPixel(30, 60), panel);
    StepPlay();  // releases the latch, presents nothing
    EXPECT_EQ(vdev::ScreenPixel(30, 60), panel);
    SetStylus(236, 100, true);  // a table tap that plays nothing still shows the redrawn table
    StepPlay();
    EXPECT_EQ(vdev::ScreenPixel(30, 60), surface.backBuffer[30 + 256 * 60]);
    EXPECT_NE(vdev::ScreenPixel(30, 60), panel);
}

TEST_F(FlowTest, HeldCOpensTheMenuAgainOnceAPlayStepReleasesTheLatch) {
    SetKey(C, true);
    StepPlay();
    SetStylus(10, 80, false);  // resume position
    StepMenu();
    ASSERT_EQ(gameRecord.gameState, Play);
    StepPlay();  // A and stylus up: latch released, then C opens the menu in the same step
    EXPECT_EQ(gameRecord.gameState, Menu);
}

TEST_F(FlowTest, MenuItemsOnlyActInsideTheirRows) {
    SetKey(C, true);
    StepPlay();
    SetKey(C, false);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{64, 30}, {10, 45}, {10, 68}, {10, 89}, {10, 17}}) {
        SetStylus(x, y, true);
        StepMenu();
        EXPECT_EQ(gameRecord.gameState, Menu) << x << "," << y;
    }
}

}  // namespace
