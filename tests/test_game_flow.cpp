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
    gameRecord.gameState = GameState::Title;
    EXPECT_EQ(PresentsDuring(StepTitle), 1u);
    EXPECT_EQ(vdev::ScreenPixel(120, 160), TITLE_COLOUR);
    EXPECT_EQ(PresentsDuring(StepTitle), 0u);
    EXPECT_EQ(gameRecord.gameState, GameState::Title);
    SetStylus(100, 100, true);
    StepTitle();
    EXPECT_EQ(gameRecord.gameState, GameState::Deal);
    EXPECT_EQ(tapLatch, 0);
}

TEST_F(FlowTest, APlayStepWithoutInputDrawsNothing) {
    EXPECT_EQ(PresentsDuring(StepPlay), 0u);
    // Positions that belong to no zone, with the stylus down.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{100, 20}, {100, 268}, {50, 5}, {80, 19}, {160, 0}, {180, 10}, {40, 300}}) {
        SetStylus(x, y, true);
        EXPECT_EQ(PresentsDuring(StepPlay), 0u) << x << "," << y;
        EXPECT_EQ(gameRecord.gameState, GameState::Play);
        EXPECT_EQ(gameRecord.cardsDealt, 36);
        SetStylus(x, y, false);
        StepPlay();
    }
}

TEST_F(FlowTest, HoldingADrawsOneCardUntilReleased) {
    SetKey(KeySlot::A, true);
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
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    SetKey(KeySlot::A, false);
    StepPlay();
    EXPECT_EQ(tapLatch, 0);
    SetKey(KeySlot::A, true);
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
    SetKey(KeySlot::A, true);
    StepPlay();
    SetKey(KeySlot::A, false);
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

TEST_F(FlowTest, MenuButtonOpensThePanelAndANewTouchPicksNewDeal) {
    const uint16_t under = surface.backBuffer[30 + 256 * 60];
    SetStylus(49, 19, true);
    EXPECT_EQ(PresentsDuring(StepPlay), 1u);
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
    EXPECT_EQ(tapLatch, 1);
    EXPECT_EQ(vdev::ScreenPixel(30, 60), surface.Mix(MENU_COLOUR, under));
    EXPECT_EQ(vdev::ScreenPixel(5, 5), BAR_COLOUR);  // the bar lies over the panel's top
    gameRecord.score = 500;
    SetStylus(10, 30, false);
    StepMenu();
    SetStylus(10, 30, true);
    EXPECT_EQ(PresentsDuring(StepMenu), 0u);
    EXPECT_EQ(gameRecord.gameState, GameState::Deal);
    EXPECT_EQ(tapLatch, 1);
    EXPECT_EQ(gameRecord.carryScore, 0);
    EXPECT_EQ(gameRecord.replayDeal, 0);
    EXPECT_EQ(surface.backBuffer[100 + 256 * 200], SHUFFLE_COLOUR);  // drawn, not presented
    EXPECT_NE(vdev::ScreenPixel(100, 200), SHUFFLE_COLOUR);
    StartDeal();
    EXPECT_EQ(gameRecord.score, 0u);
}

TEST_F(FlowTest, ReplayDealDealsTheSameCards) {
    GameRecord dealt = gameRecord;
    gameRecord.score = 300;
    SetKey(KeySlot::C, true);
    StepPlay();
    SetKey(KeySlot::C, false);
    ASSERT_EQ(gameRecord.gameState, GameState::Menu);
    StepMenu();
    SetStylus(63, 46, true);
    StepMenu();
    EXPECT_EQ(gameRecord.gameState, GameState::Deal);
    EXPECT_EQ(gameRecord.replayDeal, 1);
    EXPECT_EQ(tapLatch, 1);
    StartDeal();
    EXPECT_EQ(std::memcmp(dealt.Deck, gameRecord.Deck, sizeof dealt.Deck), 0);
    EXPECT_EQ(gameRecord.dealSeed, dealt.dealSeed);
    EXPECT_EQ(gameRecord.score, 0u);
}

TEST_F(FlowTest, ResumeRedrawsWithoutPresentingUntilTheNextFrame) {
    SetKey(KeySlot::C, true);
    StepPlay();
    SetKey(KeySlot::C, false);
    StepMenu();
    const uint16_t panel = vdev::ScreenPixel(30, 60);
    SetStylus(10, 88, true);
    EXPECT_EQ(PresentsDuring(StepMenu), 0u);
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(tapLatch, 1);  // the touch that resumed plays no column
    EXPECT_EQ(vdev::ScreenPixel(30, 60), panel);
    StepPlay();
    SetStylus(10, 88, false);
    StepPlay();  // releases the latch, presents nothing
    EXPECT_EQ(tapLatch, 0);
    EXPECT_EQ(vdev::ScreenPixel(30, 60), panel);
    SetStylus(236, 100, true);  // a table tap that plays nothing still shows the redrawn table
    StepPlay();
    EXPECT_EQ(vdev::ScreenPixel(30, 60), surface.backBuffer[30 + 256 * 60]);
    EXPECT_NE(vdev::ScreenPixel(30, 60), panel);
}

TEST_F(FlowTest, HeldCOpensTheMenuAgainOnceAPlayStepReleasesTheLatch) {
    SetKey(KeySlot::C, true);
    StepPlay();
    StepMenu();
    SetStylus(10, 80, true);  // resume
    StepMenu();
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    SetStylus(10, 80, false);
    StepPlay();  // A and stylus up: latch released, then C opens the menu in the same step
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
}

TEST_F(FlowTest, MenuItemsOnlyActInsideTheirRows) {
    SetKey(KeySlot::C, true);
    StepPlay();
    SetKey(KeySlot::C, false);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{64, 30}, {10, 45}, {10, 68}, {10, 89}, {10, 17}}) {
        SetStylus(x, y, false);
        StepMenu();
        SetStylus(x, y, true);
        StepMenu();
        EXPECT_EQ(gameRecord.gameState, GameState::Menu) << x << "," << y;
    }
}

// Each item, and how the menu was opened: only a touch that went down while
// the menu shows picks an item. A last position on an item, the touch that
// opened the menu, or a new touch while A has held the latch picks nothing.
TEST_F(FlowTest, MenuItemsActOnlyOnATouchMadeWhileTheMenuShows) {
    struct Item {
        int x, y;
        GameState after;
        int32_t replayDeal;
    };
    for (const Item item : {Item{10, 30, GameState::Deal, 0}, Item{63, 46, GameState::Deal, 1}, Item{0, 88, GameState::Play, 0}}) {
        const std::string where = std::to_string(item.x) + "," + std::to_string(item.y);
        for (const bool byButton : {false, true}) {
            ResetWorld();
            DealSeed(77);
            gameRecord.replayDeal = 7;
            if (byButton) {
                SetStylus(10, 10, true);
            } else {
                SetStylus(item.x, item.y, false);
                SetKey(KeySlot::C, true);
            }
            StepPlay();
            ASSERT_EQ(gameRecord.gameState, GameState::Menu) << where;
            SetKey(KeySlot::C, false);
            // The opening touch dragged onto the item, or the last position resting on it.
            SetStylus(item.x, item.y, byButton);
            for (int i = 0; i < 3; ++i) StepMenu();
            EXPECT_EQ(gameRecord.gameState, GameState::Menu) << where << " byButton " << byButton;
            if (byButton) {  // A held keeps the latch as the stylus lifts
                SetKey(KeySlot::A, true);
                SetStylus(item.x, item.y, false);
                StepMenu();
                SetStylus(item.x, item.y, true);
                StepMenu();
                EXPECT_EQ(gameRecord.gameState, GameState::Menu) << where << " with A held";
                SetKey(KeySlot::A, false);
            }
            SetStylus(item.x, item.y, false);
            StepMenu();
            EXPECT_EQ(tapLatch, 0);
            SetStylus(item.x, item.y, true);
            StepMenu();
            EXPECT_EQ(gameRecord.gameState, item.after) << where;
            EXPECT_EQ(tapLatch, 1);
            if (item.after == GameState::Deal) {
                EXPECT_EQ(gameRecord.replayDeal, item.replayDeal) << where;
            }
        }
    }
}

}  // namespace
