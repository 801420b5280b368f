// The players' panels (controls, every key, settings) as the companion works
// them on the headless device: opened by their keys, chosen by Up and Down or
// a press, closed by Escape without a single event for the game, and the
// title's pointer at F1 gone for good once one was opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/controls/control_panels.h"
#include "assist/controls/controls_menu.h"
#include "assist/game_companion.h"
#include "assist/settings/settings.h"
#include "game/game_record.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/game_fixture.h"

namespace {

TEST(ControlPanels, RowsAreChosenByArrowsAndPressesAndLieOnTheScreen) {
    std::vector<int> heights;
    assist::ControlPanels panels([&](const uint16_t* pixels, int, int h) { heights.push_back(pixels ? h : 0); });
    panels.Open("TEST", {"a line"}, {{"one", 1}, {"two", 2}, {"three", 3}});
    EXPECT_EQ(panels.Chosen(), 1u);
    panels.Move(-1);
    EXPECT_EQ(panels.Chosen(), 3u);  // round the top
    panels.Move(1);
    panels.Move(1);
    EXPECT_EQ(panels.Chosen(), 2u);
    const auto places = panels.RowPlaces();
    ASSERT_EQ(places.size(), 3u);
    for (size_t i = 0; i < places.size(); ++i) {
        const auto& r = places[i];
        EXPECT_TRUE(host::PanelOnScreen({r[0], r[1], r[2], r[3]}));
        EXPECT_EQ(panels.PressAt(r[0] + r[2] / 2, r[1] + r[3] / 2), static_cast<uint32_t>(i + 1));
        EXPECT_EQ(panels.Chosen(), static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(panels.PressAt(assist::kControlsX + 3, assist::kControlsY + 3), 0u);  // the panel, no row
    EXPECT_EQ(panels.PressAt(2, 300), assist::ControlPanels::kOutside);
    panels.Close();
    EXPECT_FALSE(panels.IsOpen());
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.back(), 0);
    EXPECT_TRUE(host::PanelOnScreen({assist::kControlsX, assist::kControlsY, assist::kControlsWidth, heights.front()}));
}

class PanelsInPlay : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings_ = std::make_unique<assist::SettingsKeeper>(nullptr, assist::SettingsOverrides{},
                                                             [](const std::string&) {});
        companion_ = std::make_unique<assist::GameCompanion>([this](const std::string& s) { said_.push_back(s); },
                                                             analyst_, false, nullptr);
        companion_->UseSettings(settings_.get());
        companion_->PointAtKeys();
        menu_ = std::make_unique<assist::ControlsMenu>(*companion_);
        companion_->UsePanels(menu_.get());
        gameRecord.gameState = GameState::Play;
        companion_->BetweenSteps();
    }
    std::vector<host::Event> Key(uint32_t key) { return companion_->OnPlayerKey(key, false); }

    std::vector<std::string> said_;
    assist::InlineAnalyst analyst_;
    std::unique_ptr<assist::SettingsKeeper> settings_;
    std::unique_ptr<assist::GameCompanion> companion_;
    std::unique_ptr<assist::ControlsMenu> menu_;
};

TEST_F(PanelsInPlay, EscapeClosesEachPanelAndNeverReachesTheGame) {
    EXPECT_NE(vdev::StatusText().find(" \u00b7 F1: keys"), std::string::npos) << vdev::StatusText();
    for (uint32_t opener : {host::kPlayerKeyControls, host::kPlayerKeyKeys}) {
        EXPECT_TRUE(Key(opener).empty());
        EXPECT_TRUE(companion_->PanelTakesInput());
        EXPECT_NE(vdev::PanelPixels(), nullptr);
        EXPECT_TRUE(Key(host::kPlayerKeyEscape).empty()) << "Escape went on to the game";
        EXPECT_FALSE(companion_->PanelTakesInput());
        EXPECT_EQ(vdev::PanelPixels(), nullptr);
    }
    EXPECT_FALSE(Key(host::kPlayerKeyEscape).empty()) << "with no panel, Escape is the game's menu again";
    companion_->BetweenSteps();
    EXPECT_EQ(vdev::StatusText().find("F1"), std::string::npos) << vdev::StatusText();
    EXPECT_TRUE(settings_->Current().keysSeen);
}

TEST_F(PanelsInPlay, TheControlsAndTheSettingsByKeysAndPresses) {
    Key(host::kPlayerKeyControls);
    Key(host::kPlayerKeyDown);
    Key(host::kPlayerKeyDown);
    Key(host::kPlayerKeyDown);  // Verdict
    EXPECT_TRUE(Key(host::kPlayerKeyEnter).empty());
    EXPECT_TRUE(companion_->Helper().VerdictShown());
    EXPECT_FALSE(companion_->PanelTakesInput());

    Key(host::kPlayerKeyControls);
    const auto rows = menu_->Panels().RowPlaces();
    ASSERT_EQ(rows.size(), 9u);
    companion_->OnPanelPress(rows[6][0] + 4, rows[6][1] + 4);  // Settings
    ASSERT_TRUE(companion_->PanelTakesInput());
    EXPECT_EQ(menu_->Panels().Title(), "SETTINGS");
    Key(' ');  // winnable deals only
    Key(host::kPlayerKeyDown);
    Key(host::kPlayerKeyEnter);  // the deck
    Key(host::kPlayerKeyDown);
    Key(host::kPlayerKeyEnter);  // the sound
    EXPECT_EQ(settings_->Current(), (assist::Settings{true, assist::Deck::FourColour, false, true}));
    EXPECT_FALSE(host::MoveSoundOn());
    Key(host::kPlayerKeyEscape);  // back to the controls
    EXPECT_EQ(menu_->Panels().Title(), "CONTROLS");
    companion_->OnPanelPress(2, 310);  // beside the panel: closed, nothing played
    EXPECT_FALSE(companion_->PanelTakesInput());
    host::SetMoveSoundOn(true);
}

std::string copied;  // what the test's clipboard was given last

// Share this deal: the deal's name and command line on the clipboard, said
// and on the status line; without a clipboard the same text is shown to be
// copied by hand; with no deal on the table, nothing is.
TEST_F(PanelsInPlay, ShareThisDealCopiesTheDealAndSaysWhat) {
    EXPECT_EQ(assist::SharedDealText(4711), "Kestrel deal 4711 (kestrel --deal 4711)");
    EXPECT_EQ(assist::SharedDealText(0), "Kestrel deal 0 (kestrel --deal 0)");
    const host::ClipboardWriter recorder = [](const char* utf8) { copied = utf8; return true; };
    const host::ClipboardWriter refusing = [](const char*) { return false; };
    struct Case {
        const char* name;
        GameState state;
        host::ClipboardWriter writer;
        const char* copied;
        const char* said;
        const char* note;
    } cases[] = {
        {"a deal in play", GameState::Play, recorder, "Kestrel deal 4711 (kestrel --deal 4711)",
         "Copied to the clipboard: Kestrel deal 4711 (kestrel --deal 4711).", " \u00b7 copied: Kestrel deal 4711 (kestrel --deal 4711)"},
        {"no clipboard", GameState::Play, nullptr, "", "The clipboard cannot be used. To share this deal: Kestrel deal 4711 (kestrel --deal 4711).",
         " \u00b7 to share: Kestrel deal 4711 (kestrel --deal 4711)"},
        {"a clipboard that refuses", GameState::Play, refusing, "", "The clipboard cannot be used. To share this deal: Kestrel deal 4711 (kestrel --deal 4711).",
         " \u00b7 to share: Kestrel deal 4711 (kestrel --deal 4711)"},
        {"the title", GameState::Title, recorder, "", "No deal on the table yet.", nullptr},
    };
    gameRecord.dealSeed = 4711;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copied.clear();
        host::UseClipboard(c.writer);
        gameRecord.gameState = c.state;
        Key(host::kPlayerKeyControls);
        const auto rows = menu_->Panels().RowPlaces();
        ASSERT_EQ(rows.size(), 9u);
        companion_->OnPanelPress(rows[5][0] + 4, rows[5][1] + 4);  // Share this deal
        EXPECT_FALSE(companion_->PanelTakesInput());
        companion_->BetweenSteps();
        EXPECT_EQ(copied, c.copied);
        ASSERT_FALSE(said_.empty());
        EXPECT_EQ(said_.back(), c.said);
        const std::string status = vdev::StatusText();
        if (c.note != nullptr) EXPECT_NE(status.find(c.note), std::string::npos) << status;
        else EXPECT_EQ(status.find("copied"), std::string::npos) << status;
    }
    host::UseClipboard(nullptr);
}

// A key that is not the panel's closes it and does what it always does.
TEST_F(PanelsInPlay, AnyOtherKeyClosesThePanelAndGoesOn) {
    Key(host::kPlayerKeyKeys);
    EXPECT_FALSE(Key('3').empty());  // a tap at column 3
    EXPECT_FALSE(companion_->PanelTakesInput());
}

}  // namespace
