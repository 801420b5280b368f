// Statistics in a running game on the headless device: the S panel is shown
// through the host over the picture (never in the game's frame), with the
// deals recorded so far, and the next press takes it away.
#include <gtest/gtest.h>

#include <cstring>

#include "assist/stats/stats_keeper.h"
#include "assist/stats/stats_panel.h"
#include "game/game_flow.h"
#include "gfx/surface.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "tests/assist/stats_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

class StatsKeeperTest : public game_fixture::GameTest {};

void ShowOnHost(const uint16_t* pixels) {
    host::SetPanel(pixels, {assist::kPanelX, assist::kPanelY, assist::kPanelWidth, assist::kPanelHeight});
}

TEST_F(StatsKeeperTest, ThePanelShowsOverThePictureUntilTheNextPress) {
    stats_test::ScratchFolder scratch;
    stats_test::WriteWhole(scratch / "stats.journal", assist::FormatEntry(stats_test::EntryNumber(4)));
    assist::StatsKeeper keeper(
        assist::OpenJournal(scratch.Path(), assist::Journal::Mode::ReadWrite, [](const std::string&) {}), ShowOnHost);
    game_fixture::DealSeed(4);
    const std::vector<uint16_t> frame(vdev::Screen(), vdev::Screen() + host::kFrameBytes / 2);
    const std::vector<uint16_t> backBuffer(surface.backBuffer, surface.backBuffer + BACK_BUFFER_PIXELS);

    keeper.OpenPanel(gameRecord);
    ASSERT_NE(vdev::PanelPixels(), nullptr);
    const host::PanelPlace place = vdev::PanelShown();
    EXPECT_EQ(place.x, assist::kPanelX);
    EXPECT_EQ(place.w, assist::kPanelWidth);
    std::vector<uint16_t> expected =
        assist::DrawPanel(assist::PanelLines(keeper.Records().Entries(), 4, ""));
    EXPECT_EQ(std::memcmp(vdev::PanelPixels(), expected.data(), expected.size() * 2), 0)
        << "the panel names this deal's best so far";
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), vdev::Screen())) << "the game's frame is untouched";
    EXPECT_TRUE(std::equal(backBuffer.begin(), backBuffer.end(), surface.backBuffer));

    // A release or a focus change leaves it; the next press takes it away.
    vdev::QueueStylus(host::EventKind::StylusUp, 5, 5);
    vdev::QueueFocus(true);
    host::Event event;
    while (host::PollEvent(&event)) {
    }
    EXPECT_NE(vdev::PanelPixels(), nullptr);
    vdev::QueueKey(true, 'X');
    ASSERT_TRUE(host::PollEvent(&event));
    EXPECT_EQ(vdev::PanelPixels(), nullptr);
    EXPECT_EQ(vdev::PanelsShown(), 1u);
}

TEST_F(StatsKeeperTest, WithStatisticsOffThePanelSaysWhy) {
    stats_test::ScratchFolder scratch;
    stats_test::WriteWhole(scratch / "file", "");
    assist::StatsKeeper keeper(
        assist::OpenJournal(scratch / "file/kestrel", assist::Journal::Mode::ReadWrite, [](const std::string&) {}),
        ShowOnHost);
    keeper.OpenPanel(gameRecord);  // on the title: no deal on the table
    ASSERT_NE(vdev::PanelPixels(), nullptr);
    std::vector<uint16_t> expected = assist::DrawPanel(assist::PanelLines({}, -1, keeper.Records().OffReason()));
    EXPECT_EQ(std::memcmp(vdev::PanelPixels(), expected.data(), expected.size() * 2), 0);
    EXPECT_EQ(keeper.PanelText()[2].rfind("New deals are not kept: cannot write " + scratch / "file/kestrel", 0), 0u)
        << "said in words as one sentence, however the panel wraps it";
}

}  // namespace
