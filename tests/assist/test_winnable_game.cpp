// Winnable deals only, in the real game on the headless device with the
// program's whole companion: fifty new deals in a row, each cleared along the
// solver's line from its opening, each told, shown and recorded as winnable;
// a deal by number stays exactly that deal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/deal_request.h"
#include "assist/game_companion.h"
#include "assist/settings/settings.h"
#include "assist/settings/winnable_deals.h"
#include "assist/stats/stats_journal.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/common/input_feed.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "solver/game_deal.h"
#include "solver/solver.h"
#include "tests/support/game_fixture.h"

namespace {

using host::Event;
using host::EventKind;

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class WinnableGame : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings_ = std::make_unique<assist::SettingsKeeper>(nullptr, assist::SettingsOverrides{true, {}, {}},
                                                             [](const std::string&) {});
        companion_ = std::make_unique<assist::GameCompanion>(
            [this](const std::string& s) { said_.push_back(s); }, analyst_, false, [] {
                return std::make_unique<assist::StatsKeeper>(
                    assist::Journal::Off("kept in memory only", [](const std::string&) {}), [](const uint16_t*) {});
            });
        companion_->UseSettings(settings_.get());
        host::SetCompanion(companion_.get());
    }
    void TearDown() override {
        host::SetCompanion(nullptr);
        GameTest::TearDown();
    }

    void Type(const std::string& keys) {
        for (char key : keys) feed_.PushPlayerKey(static_cast<uint32_t>(key));
    }
    void Step() {
        Event e;
        while (feed_.Next(&e)) Apply(e);
        feed_.StepBoundary();
        RunStep();
    }
    // Steps until a sentence from `from` on starts with `start`; its index, or -1.
    int StepUntilSaid(const std::string& start, size_t from, int limit = 20000) {
        for (int i = 0; i <= limit; ++i) {
            for (size_t at = from; at < said_.size(); ++at)
                if (StartsWith(said_[at], start)) return static_cast<int>(at);
            Step();
        }
        return -1;
    }
    static void Apply(const Event& e) {
        const LPARAM at = static_cast<LPARAM>(e.x | (static_cast<uint32_t>(e.y) << 16));
        switch (e.kind) {
            case EventKind::StylusDown: WindowProc(nullptr, WM_LBUTTONDOWN, 0, at); break;
            case EventKind::StylusUp: WindowProc(nullptr, WM_LBUTTONUP, 0, at); break;
            case EventKind::StylusMove: WindowProc(nullptr, WM_MOUSEMOVE, 0, at); break;
            case EventKind::KeyDown: RecordKeyDown(&surface, e.key); break;
            case EventKind::KeyUp: RecordKeyUp(&surface, e.key); break;
            default: FAIL() << "unexpected event";
        }
    }
    std::string AllSaid(size_t from = 0) const {
        std::string all;
        for (size_t i = from; i < said_.size(); ++i) all += said_[i] + "\n";
        return all;
    }
    const std::vector<assist::DealEntry>& Entries() const { return companion_->Stats()->Records().Entries(); }

    std::vector<std::string> said_;
    assist::InlineAnalyst analyst_;
    std::unique_ptr<assist::SettingsKeeper> settings_;
    std::unique_ptr<assist::GameCompanion> companion_;
    host::InputFeed feed_;
};

// Each deal told "winnable", shown so on the status line, cleared from its
// opening along the solver's line typed as keys, and recorded apart; the
// cleared table carries its score into the next winnable deal.
TEST_F(WinnableGame, FiftyNewDealsEachClearedFromTheOpening) {
    constexpr int kDeals = 50;
    Type(" ");
    size_t from = 0;
    for (int n = 0; n < kDeals; ++n) {
        const int told = StepUntilSaid(n == 0 ? "New winnable deal, number " : "Next winnable deal, number ", from);
        ASSERT_GE(told, 0) << "deal " << n << "\n" << AllSaid(from);
        const int32_t deal = gameRecord.dealSeed;
        EXPECT_TRUE(StartsWith(said_[static_cast<size_t>(told)],
                               (n == 0 ? "New" : "Next") + std::string(" winnable deal, number ") +
                                   std::to_string(deal) + "."))
            << said_[static_cast<size_t>(told)];
        EXPECT_TRUE(StartsWith(vdev::StatusText(), "Kestrel \u00b7 winnable deal " + std::to_string(deal)))
            << vdev::StatusText();
        EXPECT_TRUE(companion_->DealWinnable());
        const solver::Verdict verdict = solver::Solve(solver::PositionOf(gameRecord));
        ASSERT_TRUE(verdict.clearable) << "deal " << deal << " cannot be cleared from its opening";
        std::string keys;
        for (const solver::Move& move : verdict.moves) keys += move.IsDraw() ? ' ' : static_cast<char>('0' + move.column);
        Type(keys);
        const int cleared = StepUntilSaid("Table cleared.", static_cast<size_t>(told));
        ASSERT_GE(cleared, 0) << "deal " << deal << " along " << keys << "\n" << AllSaid(static_cast<size_t>(told));
        from = static_cast<size_t>(cleared) + 1;
    }
    ASSERT_EQ(Entries().size(), static_cast<size_t>(kDeals));
    for (const assist::DealEntry& entry : Entries()) {
        EXPECT_EQ(entry.ending, assist::DealEnding::Cleared) << entry.deal;
        EXPECT_TRUE(entry.winnable) << entry.deal;
        EXPECT_NE(assist::FormatEntry(entry).find(" pick=winnable crc="), std::string::npos);
    }
}

// --deal N and #deal=N give exactly deal N, not marked; REPLAY keeps a
// winnable deal winnable; the next new deal is drawn winnable again.
TEST_F(WinnableGame, ADealByNumberIsThatDeal) {
    assist::RequestFirstDeal(31384);
    Type(" 2");
    ASSERT_GE(StepUntilSaid("Deal number 31384.", 0), 0) << AllSaid();
    EXPECT_FALSE(companion_->DealWinnable());
    EXPECT_EQ(vdev::StatusText().find("winnable"), std::string::npos) << vdev::StatusText();
    Type("MN");
    const int fresh = StepUntilSaid("New winnable deal, number ", 0);
    ASSERT_GE(fresh, 0) << AllSaid();
    const int32_t deal = gameRecord.dealSeed;
    EXPECT_TRUE(assist::ClearableFromOpening(deal));
    ASSERT_FALSE(Entries().empty());
    EXPECT_EQ(Entries().back().deal, 31384u);
    EXPECT_EQ(Entries().back().ending, assist::DealEnding::NewDeal);  // not taken for a replay
    EXPECT_FALSE(Entries().back().winnable);
    Type("1 MR");
    ASSERT_GE(StepUntilSaid("Same deal again, number " + std::to_string(deal) + ".", static_cast<size_t>(fresh)), 0)
        << AllSaid(static_cast<size_t>(fresh));
    EXPECT_EQ(gameRecord.dealSeed, deal);
    EXPECT_TRUE(companion_->DealWinnable());
    EXPECT_TRUE(StartsWith(vdev::StatusText(), "Kestrel \u00b7 winnable deal " + std::to_string(deal)));
    EXPECT_EQ(Entries().back().ending, assist::DealEnding::Replay);
    EXPECT_TRUE(Entries().back().winnable);
}

// Off by default: the game's own fresh deals, told as before.
TEST_F(WinnableGame, OffTheGameDealsAsItDid) {
    settings_->Change({false, assist::Deck::Classic, true, false});
    Type(" ");
    ASSERT_GE(StepUntilSaid("New deal, number ", 0), 0) << AllSaid();
    EXPECT_FALSE(companion_->DealWinnable());
    EXPECT_EQ(vdev::StatusText().find("winnable"), std::string::npos);
}

}  // namespace
