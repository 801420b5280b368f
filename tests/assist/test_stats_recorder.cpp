// The deal recorder on the real game (headless device): a deal cleared along
// the solver's line, then a new deal, a replay and a quit from the menu, each
// written once with what the record showed when it ended.
#include <gtest/gtest.h>

#include "assist/stats/stats.h"
#include "assist/stats/stats_recorder.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "solver/game_deal.h"
#include "tests/assist/stats_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using assist::DealEnding;
using assist::DealEntry;
using game_fixture::SetKey;
using game_fixture::SetStylus;

constexpr int kSeed = 4711;

class StatsRecorder : public game_fixture::GameTest {
protected:
    void SetUp() override {
        game_fixture::GameTest::SetUp();
        vdev::SetTickStepPerRead(1);  // the cleared-table waits end
        journal_ = std::make_unique<assist::Journal>(
            assist::OpenJournal(scratch_.Path(), assist::Journal::Mode::ReadWrite, [](const std::string&) {}));
        recorder_ = std::make_unique<assist::DealRecorder>(
            journal_.get(), [this] { return clockMs_; }, [this] { return date_; });
    }

    // One step as the main loop runs it, the recorder looking on before it.
    void Step() {
        recorder_->Observe(gameRecord, {hints_, undos_});
        RunStep();
        clockMs_ += 1500;
    }
    // Each touch and press starts after a step with nothing held, as a player's do.
    void Tap(int x, int y) {
        Step();
        SetStylus(x, y, true);
        Step();
        SetStylus(x, y, false);
        Step();
    }
    void Press(KeySlot slot) {
        Step();
        SetKey(slot, true);
        Step();
        SetKey(slot, false);
        Step();
    }
    void PlayLine(const std::vector<solver::Move>& moves) {
        for (const solver::Move& move : moves) {
            if (move.IsDraw()) {
                Press(KeySlot::A);
            } else {
                Tap(ColumnX(move.column) + CARD_WIDTH / 2, 120);
            }
        }
    }
    // Opens the menu with C and touches one of its items, which ends the
    // deal: the next step deals.
    void MenuItem(int y) {
        Press(KeySlot::C);
        SetStylus(10, y, true);
        Step();
        SetStylus(10, y, false);
        ASSERT_EQ(gameRecord.gameState, GameState::Deal);
    }

    stats_test::ScratchFolder scratch_;
    std::unique_ptr<assist::Journal> journal_;
    std::unique_ptr<assist::DealRecorder> recorder_;
    uint64_t clockMs_ = 1000;
    int64_t date_ = 1718000000;
    uint32_t hints_ = 0;
    uint32_t undos_ = 0;
};

TEST_F(StatsRecorder, EachWayADealEndsIsWrittenOnce) {
    solver::Verdict verdict = solver::Solve(solver::DealPosition(kSeed));
    ASSERT_TRUE(verdict.clearable);
    uint32_t draws = 0;
    for (const solver::Move& move : verdict.moves) draws += move.IsDraw();

    // The deal asked for by number, as the command line does: a replayed seed.
    gameRecord = GameRecord{};
    gameRecord.gameState = GameState::Deal;
    gameRecord.dealSeed = kSeed;
    gameRecord.replayDeal = 1;
    Step();
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    hints_ = 2;
    undos_ = 4;
    PlayLine(verdict.moves);  // the last touch's release waits out the cleared-table sequence
    ASSERT_EQ(gameRecord.gameState, GameState::Deal);
    EXPECT_TRUE(journal_->Entries().empty()) << "written when the next deal starts, with its last points";
    const uint32_t clearedScore = gameRecord.score;
    Step();  // the next deal, the score carried
    ASSERT_EQ(journal_->Entries().size(), 1u);
    DealEntry cleared = journal_->Entries()[0];
    EXPECT_EQ(cleared.deal, static_cast<uint32_t>(kSeed));
    EXPECT_EQ(cleared.ending, DealEnding::Cleared);
    EXPECT_EQ(cleared.score, clearedScore);
    EXPECT_GT(cleared.score, 350u);
    EXPECT_EQ(cleared.carried, 0u);
    EXPECT_EQ(cleared.left, 0u);
    EXPECT_EQ(cleared.moves, verdict.moves.size());
    EXPECT_EQ(cleared.moves, 35 + draws);
    EXPECT_EQ(cleared.hints, 2u);
    EXPECT_EQ(cleared.undos, 4u);
    EXPECT_GT(cleared.seconds, 0u);
    EXPECT_EQ(cleared.date, 1718000000);

    // A new deal from the menu after three draws: the carried score stays its own.
    const int32_t secondSeed = gameRecord.dealSeed;
    hints_ = 0;
    undos_ = 0;
    date_ += 600;
    Press(KeySlot::A);
    Press(KeySlot::A);
    Press(KeySlot::A);
    MenuItem(30);
    ASSERT_EQ(journal_->Entries().size(), 1u);
    Step();
    ASSERT_EQ(journal_->Entries().size(), 2u);
    DealEntry fresh = journal_->Entries()[1];
    EXPECT_EQ(fresh.deal, static_cast<uint32_t>(secondSeed));
    EXPECT_EQ(fresh.ending, DealEnding::NewDeal);
    EXPECT_EQ(fresh.carried, clearedScore);
    EXPECT_EQ(fresh.score, clearedScore);  // draws bank a streak of 0
    EXPECT_EQ(fresh.left, 35u);
    EXPECT_EQ(fresh.moves, 3u);
    EXPECT_EQ(fresh.undos, 0u);
    EXPECT_EQ(fresh.date, 1718000600);
    EXPECT_TRUE(assist::Continues(cleared, fresh));

    // A replay after one draw, then the game ends mid-deal.
    const int32_t thirdSeed = gameRecord.dealSeed;
    Press(KeySlot::A);
    MenuItem(55);
    Step();
    ASSERT_EQ(journal_->Entries().size(), 3u);
    EXPECT_EQ(journal_->Entries()[2].ending, DealEnding::Replay);
    EXPECT_EQ(journal_->Entries()[2].deal, static_cast<uint32_t>(thirdSeed));
    EXPECT_EQ(journal_->Entries()[2].moves, 1u);
    EXPECT_EQ(gameRecord.dealSeed, thirdSeed) << "a replay deals the same number";
    Press(KeySlot::A);
    recorder_->Observe(gameRecord, {hints_, undos_});
    recorder_->Finish(gameRecord);
    recorder_->Finish(gameRecord);
    ASSERT_EQ(journal_->Entries().size(), 4u);
    EXPECT_EQ(journal_->Entries()[3].ending, DealEnding::Quit);
    EXPECT_EQ(journal_->Entries()[3].deal, static_cast<uint32_t>(thirdSeed));
    EXPECT_EQ(journal_->Entries()[3].moves, 1u);

    // All of it is in the file, and the totals follow.
    assist::Journal reread =
        assist::OpenJournal(scratch_.Path(), assist::Journal::Mode::ReadOnly, [](const std::string&) {});
    ASSERT_EQ(reread.Entries(), journal_->Entries());
    assist::StatsTotals totals = assist::ComputeTotals(reread.Entries());
    EXPECT_EQ(totals.played, 4u);
    EXPECT_EQ(totals.cleared, 1u);
    EXPECT_EQ(totals.longestChain, 1u);
    EXPECT_EQ(totals.currentChain, 0u);
    EXPECT_EQ(totals.bestDealNumber, static_cast<uint32_t>(kSeed));
}

// Menu, then new deal or replay, over and over without touching the cards,
// or the game ended on an untouched deal: none of those deals was played.
TEST_F(StatsRecorder, ADealWithoutAPlayOrADrawIsNotWritten) {
    const struct {
        const char* name;
        int menuItem;  // 0: the game ends at once instead
    } cases[] = {{"quit", 0}, {"new deal", 30}, {"replay", 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = journal_->Entries().size();
        gameRecord = GameRecord{};
        gameRecord.gameState = GameState::Deal;
        gameRecord.dealSeed = kSeed;
        gameRecord.replayDeal = 1;
        hints_ = 1;  // a hint asked for is not a move
        Step();
        ASSERT_EQ(gameRecord.gameState, GameState::Play);
        if (c.menuItem != 0) {
            for (int round = 0; round < 5; ++round) {
                MenuItem(c.menuItem);
                Step();
                ASSERT_EQ(gameRecord.gameState, GameState::Play);
            }
            // One draw, then the same way out: only this deal is written.
            Press(KeySlot::A);
            MenuItem(c.menuItem);
            Step();
        }
        // The game ends on a deal nobody touched.
        recorder_->Observe(gameRecord, {hints_, undos_});
        recorder_->Finish(gameRecord);
        std::vector<DealEntry> written(journal_->Entries().begin() + static_cast<std::ptrdiff_t>(before),
                                       journal_->Entries().end());
        ASSERT_EQ(written.size(), c.menuItem == 0 ? 0u : 1u);
        if (!written.empty()) {
            EXPECT_EQ(written[0].moves, 1u);
            EXPECT_EQ(written[0].ending, c.menuItem == 30 ? DealEnding::NewDeal : DealEnding::Replay);
        }
    }
    assist::Journal reread =
        assist::OpenJournal(scratch_.Path(), assist::Journal::Mode::ReadOnly, [](const std::string&) {});
    EXPECT_EQ(reread.Entries(), journal_->Entries()) << "nothing else reached the file";
    EXPECT_EQ(reread.Entries().size(), 2u);
}

TEST_F(StatsRecorder, NothingIsWrittenBeforeTheFirstDealNorForTheTitle) {
    Step();  // the title
    recorder_->Finish(gameRecord);
    EXPECT_TRUE(journal_->Entries().empty());
    EXPECT_EQ(stats_test::ReadWhole(scratch_ / "stats.journal"), "");
}

TEST_F(StatsRecorder, QuitRightAfterAClearedTableCountsItAsCleared) {
    solver::Verdict verdict = solver::Solve(solver::DealPosition(kSeed));
    ASSERT_TRUE(verdict.clearable);
    gameRecord = GameRecord{};
    gameRecord.gameState = GameState::Deal;
    gameRecord.dealSeed = kSeed;
    gameRecord.replayDeal = 1;
    Step();
    PlayLine(verdict.moves);  // the game ends before the next deal
    ASSERT_EQ(gameRecord.gameState, GameState::Deal);
    recorder_->Observe(gameRecord, {});
    recorder_->Finish(gameRecord);
    ASSERT_EQ(journal_->Entries().size(), 1u);
    EXPECT_EQ(journal_->Entries()[0].ending, DealEnding::Cleared);
    EXPECT_EQ(journal_->Entries()[0].score, gameRecord.score);
}

}  // namespace
