// The deal in play kept on the headless device, with the program's whole
// companion and its input feed: a deal played, a move undone, the game ended
// and started again; the title offers the deal and Space puts back the
// record, the frame and the undo history as they were before the end. A deal
// asked for by number ends the kept one as quit; a damaged kept deal is set
// aside; a folder that cannot be written is said once and the game plays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/deal_request.h"
#include "assist/files/player_files.h"
#include "assist/game_companion.h"
#include "assist/keep/deal_keeper.h"
#include "assist/settings/settings.h"
#include "assist/stats/stats_journal.h"
#include "game/game_flow.h"
#include "host/common/input_feed.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "tests/assist/stats_fixture.h"
#include "tests/savestate/play_driver.h"

namespace {

using host::Event;
using host::EventKind;
using play_driver::SeenDifference;
using savestate::Snapshot;

const std::string kUndo(1, static_cast<char>(host::kPlayerKeyUndo)), kRedo(1, static_cast<char>(host::kPlayerKeyRedo));


class KeepGame : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        keepFolder_ = scratch_ / "state";
        Start();
    }
    void TearDown() override {
        host::SetCompanion(nullptr);
        GameTest::TearDown();
    }

    // A run of the program: a fresh companion keeping its deal in keepFolder_.
    void Start() {
        host::SetCompanion(nullptr);
        companion_ = std::make_unique<assist::GameCompanion>(
            [this](const std::string& s) { said_.push_back(s); }, analyst_, false, [this] {
                return std::make_unique<assist::StatsKeeper>(
                    assist::OpenJournal(scratch_ / "data", assist::Journal::Mode::ReadWrite, [](const std::string&) {}),
                    nullptr);
            });
        companion_->KeepDealsWith(
            [this] { return assist::OpenFileKeeper(keepFolder_, [this](const std::string& s) { notices_.push_back(s); }); });
        if (settings_ != nullptr) companion_->UseSettings(settings_.get());
        host::SetCompanion(companion_.get());
    }
    // The game ends (Ctrl+Q) and the program starts again on a world at power-on.
    void Restart() {
        companion_->Finish();
        game_fixture::ResetWorld();
        said_.clear();
        Start();
    }

    void Type(const std::string& keys) {
        for (char key : keys) feed_.PushPlayerKey(key == '\x1b' ? host::kPlayerKeyEscape : static_cast<uint32_t>(key));
    }
    void Step() {
        Event e;
        while (feed_.Next(&e)) Apply(e);
        feed_.StepBoundary();
        RunStep();
    }
    void StepAllTyped() {
        for (int i = 0; i < 3000 && !feed_.Empty(); ++i) Step();
        ASSERT_TRUE(feed_.Empty());
        for (int i = 0; i < 4; ++i) Step();
    }
    static void Apply(const Event& e) {
        const LPARAM at = static_cast<LPARAM>(e.x | (static_cast<uint32_t>(e.y) << 16));
        switch (e.kind) {
            case EventKind::StylusDown: WindowProc(nullptr, WM_LBUTTONDOWN, 0, at); break;
            case EventKind::StylusUp: WindowProc(nullptr, WM_LBUTTONUP, 0, at); break;
            case EventKind::KeyDown: RecordKeyDown(&surface, e.key); break;
            case EventKind::KeyUp: RecordKeyUp(&surface, e.key); break;
            default: FAIL() << "unexpected event";
        }
    }
    // Deal `seed` from the title, then `moves` first legal moves, a column first.
    void PlayDeal(int seed, int moves) {
        assist::RequestFirstDeal(seed);
        Type(" ");
        StepAllTyped();
        for (int i = 0; i < moves; ++i) {
            const solver::Move move = play_driver::LegalMoves().front();
            Type(move.IsDraw() ? " " : std::string(1, static_cast<char>('0' + move.column)));
            StepAllTyped();
        }
    }
    std::vector<assist::DealEntry> Recorded() {
        return assist::OpenJournal(scratch_ / "data", assist::Journal::Mode::ReadOnly, [](const std::string&) {}).Entries();
    }
    // Types one key and gives the sentence it brought.
    std::string SaidFor(const std::string& key) {
        const std::size_t before = said_.size();
        Type(key);
        StepAllTyped();
        return said_.size() > before ? said_.back() : "(nothing said)";
    }
    bool Said(const std::string& start) const {
        for (const std::string& s : said_)
            if (s.rfind(start, 0) == 0) return true;
        return false;
    }

    stats_test::ScratchFolder scratch_;
    std::string keepFolder_;
    std::vector<std::string> said_, notices_;
    assist::InlineAnalyst analyst_;
    std::unique_ptr<assist::GameCompanion> companion_;
    std::unique_ptr<assist::SettingsKeeper> settings_;  // none: the choices as they start
    host::InputFeed feed_;
};

TEST_F(KeepGame, SpaceOnTheTitlePutsBackTheDealAsItWasBeforeTheEnd) {
    PlayDeal(4711, 6);
    const auto beforeUndo = play_driver::TakeNow();
    Type(kUndo);
    StepAllTyped();
    const auto beforeEnd = play_driver::TakeNow();
    const uint32_t score = gameRecord.score;
    // What W and the next undo say before the end (the undo is done again after).
    const std::string positionSaid = SaidFor("W"), undoSaid = SaidFor(kUndo);
    SaidFor(kRedo);
    Restart();
    EXPECT_TRUE(Recorded().empty()) << "a kept deal was recorded when the game ended";
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(gameRecord.gameState, GameState::Title);
    EXPECT_EQ(vdev::StatusText(), "Tap or Space: back to deal 4711 (score " + std::to_string(score) + ")");
    EXPECT_TRUE(Said("Tap or Space: back to deal 4711")) << said_.size();
    Type(" ");
    StepAllTyped();
    EXPECT_EQ(SeenDifference(*beforeEnd, *play_driver::TakeNow()), "");
    EXPECT_EQ(vdev::StatusText(), "Kestrel \u00b7 deal 4711");
    EXPECT_TRUE(Said("Back to deal 4711. " + positionSaid)) << (said_.empty() ? "" : said_.back());
    EXPECT_EQ(companion_->History().UndoCount(), 5u);
    EXPECT_EQ(companion_->History().RedoCount(), 1u);
    EXPECT_EQ(SaidFor("W"), positionSaid) << "W after the resume";
    EXPECT_EQ(SaidFor(kUndo), undoSaid) << "the first undo after the resume";
    SaidFor(kRedo);
    SaidFor(kRedo);
    EXPECT_EQ(SeenDifference(*beforeUndo, *play_driver::TakeNow()), "") << "redo after the resume";
    // Its undos go on from the run before: two there, one here; a deal by number ends it.
    Restart();
    assist::RequestFirstDeal(42);
    Type(" ");
    StepAllTyped();
    const std::vector<assist::DealEntry> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].undos, 3u);
    EXPECT_EQ(recorded[0].moves, 6u);
}

TEST_F(KeepGame, ADealByNumberEndsTheKeptDealAsQuit) {
    PlayDeal(4711, 3);
    Restart();
    assist::RequestFirstDeal(42);
    Type(" ");
    StepAllTyped();
    EXPECT_EQ(gameRecord.dealSeed, 42);
    const std::vector<assist::DealEntry> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].deal, 4711u);
    EXPECT_EQ(recorded[0].ending, assist::DealEnding::Quit);
    EXPECT_EQ(recorded[0].moves, 3u);
    struct stat info;
    EXPECT_NE(stat((assist::files::Join(keepFolder_, "deal.kept")).c_str(), &info), 0) << "the deal given up is still kept";
}

// A deal drawn among the winnable ones stays one when it comes back, in a
// run whose choices no longer ask for winnable deals: the status line says
// so, it is kept again as one, and it is recorded as one when it ends.
TEST_F(KeepGame, AWinnableDealComesBackWinnable) {
    settings_ = std::make_unique<assist::SettingsKeeper>(nullptr, assist::SettingsOverrides{true, {}, {}},
                                                         [](const std::string&) {});
    Restart();
    Type(" ");
    StepAllTyped();
    const std::string deal = std::to_string(gameRecord.dealSeed);
    ASSERT_EQ(vdev::StatusText().rfind("Kestrel \u00b7 winnable deal " + deal, 0), 0u) << vdev::StatusText();
    for (int i = 0; i < 3; ++i) {
        const solver::Move move = play_driver::LegalMoves().front();
        Type(move.IsDraw() ? " " : std::string(1, static_cast<char>('0' + move.column)));
        StepAllTyped();
    }
    settings_.reset();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first resume" : "resumed again");
        Restart();
        Type(" ");
        StepAllTyped();
        ASSERT_EQ(std::to_string(gameRecord.dealSeed), deal);
        EXPECT_EQ(vdev::StatusText().rfind("Kestrel \u00b7 winnable deal " + deal, 0), 0u) << vdev::StatusText();
        if (run == 0) {
            Type(" ");  // a draw, kept by this run
            StepAllTyped();
        }
    }
    EXPECT_TRUE(Recorded().empty());
    Type("\x1bN");  // a new deal ends it
    StepAllTyped();
    const std::vector<assist::DealEntry> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(std::to_string(recorded[0].deal), deal);
    EXPECT_EQ(recorded[0].ending, assist::DealEnding::NewDeal);
    EXPECT_EQ(recorded[0].moves, 4u);
    EXPECT_TRUE(recorded[0].winnable);
    const std::string line = stats_test::ReadWhole(scratch_ / "data/stats.journal");
    EXPECT_NE(line.find(" pick=winnable"), std::string::npos) << line;
    // A deal drawn at random and kept stays one drawn at random.
    Type(" ");
    StepAllTyped();
    Restart();
    assist::RequestFirstDeal(42);
    Type(" ");
    StepAllTyped();
    ASSERT_EQ(Recorded().size(), 2u);
    EXPECT_FALSE(Recorded()[1].winnable);
}

TEST_F(KeepGame, ADamagedKeptDealIsSetAsideAndAFreshGameStarts) {
    PlayDeal(4711, 3);
    companion_->Finish();
    std::string bytes = stats_test::ReadWhole(assist::files::Join(keepFolder_, "deal.kept"));
    bytes[bytes.size() / 2] ^= 0x01;
    stats_test::WriteWhole(assist::files::Join(keepFolder_, "deal.kept"), bytes);
    game_fixture::ResetWorld();
    Start();
    for (int i = 0; i < 3; ++i) Step();
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find("was not trusted (damaged); set aside as " + assist::files::Join(keepFolder_, "deal.kept-damaged-")),
              std::string::npos)
        << notices_[0];
    EXPECT_EQ(vdev::StatusText(), "Kestrel");
    Type(" ");
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(companion_->History().UndoCount(), 0u) << "a fresh deal";
}

TEST_F(KeepGame, AFolderThatCannotBeWrittenIsSaidOnceAndTheGamePlays) {
    stats_test::WriteWhole(scratch_ / "a-file", "");
    keepFolder_ = scratch_ / "a-file/state";
    Start();
    PlayDeal(4711, 4);
    companion_->Finish();
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], "deals in play are not kept: cannot write " + keepFolder_ +
                               " (cannot make the folder: Not a directory)");
    ASSERT_EQ(Recorded().size(), 1u) << "a deal not kept ends as quit";
}

}  // namespace
