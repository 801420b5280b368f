// The named tap points do, in the game itself, what their names say: each
// column tap plays its column, the stock tap draws, the menu button opens the
// menu, each item tap picks its item, the banner tap shows the banner, the
// quit tap quits; and the key slot codes press the slots they name.
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "platform/window_proc.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace game_fixture;

class TouchZonesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetWorld();
        DealSeed(77);
    }
    void Touch(TapPoint p, bool down) { SetStylus(p.x, p.y, down); }
    // A tap as the game sees it: one step with the stylus down, one with it up.
    void Tap(TapPoint p, void (*step)()) {
        Touch(p, true);
        step();
        Touch(p, false);
        step();
    }
    void OpenMenuByKey() {
        SetKey(KeySlot::C, true);
        StepPlay();
        SetKey(KeySlot::C, false);
        ASSERT_EQ(gameRecord.gameState, GameState::Menu);
    }
};

TEST_F(TouchZonesTest, EachColumnTapPlaysThatColumnsNearestCard) {
    for (int col = 1; col <= COLUMNS; ++col) {
        ResetWorld();
        DealSeed(77);
        const CardId nearest = gameRecord.Tableau[col][ROWS];
        gameRecord.wasteRank = RankOf(nearest) % 13 + 1;
        Tap(ColumnTap(col), StepPlay);
        EXPECT_EQ(gameRecord.Tableau[col][ROWS], 0) << "column " << col;
        EXPECT_EQ(gameRecord.wasteRank, RankOf(nearest)) << "column " << col;
        for (int other = 1; other <= COLUMNS; ++other) {
            if (other == col) continue;
            EXPECT_NE(gameRecord.Tableau[other][ROWS], 0) << "column " << col << " played " << other;
        }
    }
}

TEST_F(TouchZonesTest, PlayTapsDoWhatTheirNamesSay) {
    Tap(STOCK_TAP, StepPlay);
    EXPECT_EQ(gameRecord.cardsDealt, FIRST_WASTE_POSITION + 1);
    Touch(BANNER_TAP, true);
    StepPlay();
    EXPECT_EQ(bannerShown, 1);
    Touch(BANNER_TAP, false);
    StepPlay();
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(gameRecord.cardsDealt, FIRST_WASTE_POSITION + 1);
    Tap(MENU_BUTTON_TAP, StepPlay);
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
    StepMenu();  // the stylus left on the menu button picks no item
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
}

TEST_F(TouchZonesTest, EachMenuItemTapPicksItsItem) {
    const struct {
        const char* name;
        TapPoint tap;
        GameState after;
        int32_t replayDeal;
    } items[] = {{"new deal", NEW_DEAL_TAP, GameState::Deal, 0},
                 {"replay", REPLAY_TAP, GameState::Deal, 1},
                 {"resume", RESUME_TAP, GameState::Play, 0}};
    for (const auto& item : items) {
        ResetWorld();
        DealSeed(77);
        OpenMenuByKey();
        StepMenu();
        Touch(item.tap, true);
        StepMenu();
        EXPECT_EQ(gameRecord.gameState, item.after) << item.name;
        EXPECT_EQ(gameRecord.replayDeal, item.replayDeal) << item.name;
    }
}

TEST_F(TouchZonesTest, OnlyTheQuitTapQuitsAndAStylusLeftOnAColumnPicksNoMenuItem) {
    const std::vector<TapPoint> others = {STOCK_TAP,    MENU_BUTTON_TAP, BANNER_TAP, NEW_DEAL_TAP,
                                          REPLAY_TAP,   RESUME_TAP,      ColumnTap(1), ColumnTap(COLUMNS)};
    for (TapPoint p : others) {
        Touch(p, true);
        EXPECT_FALSE(QuitRequested()) << p.x << "," << p.y;
    }
    Touch(QUIT_TAP, false);
    EXPECT_TRUE(QuitRequested());
    for (int col = 1; col <= COLUMNS; ++col) {
        ResetWorld();
        DealSeed(77);
        Touch(ColumnTap(col), false);
        OpenMenuByKey();
        StepMenu();  // the latch let go
        Touch(ColumnTap(col), true);
        StepMenu();
        EXPECT_EQ(gameRecord.gameState, GameState::Menu) << "column " << col;
    }
}

TEST_F(TouchZonesTest, EachSlotCodePressesItsSlotOnly) {
    for (int slot = 0; slot < KEY_SLOTS; ++slot) {
        ResetWorld();
        RecordKeyDown(&surface, KeySlotCode(surface.keyList, static_cast<KeySlot>(slot)));
        for (int other = 0; other < KEY_SLOTS; ++other)
            EXPECT_EQ(surface.keyStates[other], other == slot ? 1 : 0) << "slot " << slot << ", state " << other;
    }
    EXPECT_EQ(KeySlotCode(surface.keyList, KeySlot::ExtraC0), 0xC0);
    EXPECT_EQ(KeySlotCode(surface.keyList, KeySlot::ExtraC1), 0xC1);
}

}  // namespace
