// Undo and redo held to replays: on several deals, random lines are played,
// undone and redone, and after each step back or forth the game must be what
// replaying the line so far from the deal gives (record, back buffer and
// screen). Then where undo must refuse (title, menu, cleared table, another
// deal, nothing to undo), a banked draw undone, and a held touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assist/undo/undo.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "savestate/snapshot.h"
#include "solver/game_deal.h"
#include "tests/savestate/play_driver.h"

namespace {

using play_driver::Deal;
using play_driver::LegalMoves;
using play_driver::Play;
using play_driver::Press;
using play_driver::Replay;
using play_driver::Step;
using play_driver::Tap;
using play_driver::TakeNow;
using play_driver::SeenDifference;
using savestate::Snapshot;


class Undo : public game_fixture::GameTest {
protected:
    void SetUp() override {
        game_fixture::GameTest::SetUp();
        history_ = std::make_unique<assist::UndoHistory>();
        play_driver::BeforeStep() = [this] { history_->BetweenSteps(); };
    }
    void TearDown() override {
        play_driver::BeforeStep() = nullptr;
        game_fixture::GameTest::TearDown();
    }

    // The game now against the deal replayed along `line`; the game is put
    // back afterwards, exactly, so play goes on undisturbed.
    std::string AgainstReplay(int seed, const std::vector<solver::Move>& line) {
        const auto now = TakeNow();
        const uint32_t tick = vdev::PeekTick();
        play_driver::BeforeStep() = nullptr;
        Replay(seed, line);
        const auto replayed = TakeNow();
        play_driver::BeforeStep() = [this] { history_->BetweenSteps(); };
        savestate::Restore(*now);
        vdev::SetTick(tick);
        return SeenDifference(*now, *replayed);
    }

    std::unique_ptr<assist::UndoHistory> history_;
};


std::vector<solver::Move> Prefix(const std::vector<solver::Move>& line, size_t count) {
    return {line.begin(), line.begin() + static_cast<std::ptrdiff_t>(count)};
}

class UndoAgainstReplays : public Undo, public testing::WithParamInterface<int> {};

// k moves undone are the first n - k replayed; redone, the first n - k + 1;
// all redone, the game as it was.
TEST_P(UndoAgainstReplays, EachStepBackAndForthIsTheReplayedLine) {
    const int seed = GetParam();
    std::mt19937 random(static_cast<uint32_t>(seed));
    Deal(seed);
    std::vector<solver::Move> line;
    for (int i = 0; i < 16; ++i) {
        const std::vector<solver::Move> moves = LegalMoves();
        if (moves.empty()) break;
        line.push_back(moves[random() % moves.size()]);
        Play(line.back());
    }
    ASSERT_GE(line.size(), 5u);
    const auto end = TakeNow();
    const size_t n = line.size();
    for (size_t k = 1; k <= n; ++k) {
        ASSERT_TRUE(history_->Undo()) << k;
        ASSERT_EQ(AgainstReplay(seed, Prefix(line, n - k)), "") << "after undoing " << k << " of " << n;
    }
    const auto dealt = TakeNow();
    EXPECT_FALSE(history_->Undo()) << "the deal's first move is as far back as undo goes";
    EXPECT_EQ(savestate::FirstDifference(*dealt, *TakeNow()), nullptr);
    for (size_t k = 1; k <= n; ++k) {
        ASSERT_TRUE(history_->Redo()) << k;
        ASSERT_EQ(AgainstReplay(seed, Prefix(line, k)), "") << "after redoing " << k << " of " << n;
    }
    EXPECT_EQ(SeenDifference(*end, *TakeNow()), "");
    EXPECT_FALSE(history_->Redo());
}

INSTANTIATE_TEST_SUITE_P(Deals, UndoAgainstReplays, testing::Values(3, 4711, 20000, 64999));

// Moves, taps that play nothing, idle steps, undos and redos at random: after
// each, the game is the replay of the line a player's model of it holds.
TEST_F(Undo, AFloodOfUndoAndRedoKeepsThePictureWithTheRecord) {
    const int seed = 777;
    std::mt19937 random(2024);
    Deal(seed);
    std::vector<solver::Move> line, undone;
    for (int op = 0; op < 300; ++op) {
        const int kind = static_cast<int>(random() % 6);
        std::string what;
        if (kind <= 1) {
            const std::vector<solver::Move> moves = LegalMoves();
            if (moves.empty()) continue;
            line.push_back(moves[random() % moves.size()]);
            undone.clear();
            Play(line.back());
            what = "move";
        } else if (kind == 2) {
            // A column that cannot play: a touch, not a move.
            const std::vector<solver::Move> moves = LegalMoves();
            int column = 1;
            while (column <= COLUMNS && std::find(moves.begin(), moves.end(), solver::Move{column}) != moves.end()) ++column;
            if (column > COLUMNS) continue;
            Tap(ColumnTap(column));
            what = "a touch that plays nothing";
        } else if (kind == 3) {
            Step();
            what = "an idle step";
        } else if (kind == 4) {
            ASSERT_EQ(history_->Undo(), !line.empty()) << op;
            if (!line.empty()) {
                undone.push_back(line.back());
                line.pop_back();
            }
            what = "undo";
        } else {
            ASSERT_EQ(history_->Redo(), !undone.empty()) << op;
            if (!undone.empty()) {
                line.push_back(undone.back());
                undone.pop_back();
            }
            what = "redo";
        }
        ASSERT_EQ(AgainstReplay(seed, line), "") << "op " << op << ", " << what << ", line of " << line.size();
        ASSERT_EQ(history_->UndoCount(), line.size());
        ASSERT_EQ(history_->RedoCount(), undone.size());
    }
}

TEST_F(Undo, RefusesOnTheTitleAndInTheMenu) {
    Step();  // the title
    ASSERT_EQ(gameRecord.gameState, GameState::Title);
    EXPECT_FALSE(history_->Undo());
    EXPECT_FALSE(history_->Redo());

    Deal(4711);
    Play(LegalMoves().front());
    Play(LegalMoves().front());
    Press(KeySlot::C);
    ASSERT_EQ(gameRecord.gameState, GameState::Menu);
    const auto menu = TakeNow();
    EXPECT_FALSE(history_->Undo());
    EXPECT_EQ(savestate::FirstDifference(*menu, *TakeNow()), nullptr) << "a refused undo changes nothing";

    Tap(RESUME_TAP);  // the same deal goes on: its moves can still be undone
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(history_->UndoCount(), 2u);
    EXPECT_TRUE(history_->Undo());
}

// The last play of a cleared deal, the cleared table, the next deal, and a
// deal begun again from the menu: none can be undone into another.
TEST_F(Undo, NeverOnAClearedTableNorAcrossDeals) {
    const int seed = 4711;
    const solver::Verdict verdict = solver::Solve(solver::DealPosition(seed));
    ASSERT_TRUE(verdict.clearable);
    Deal(seed);
    for (size_t i = 0; i + 1 < verdict.moves.size(); ++i) Play(verdict.moves[i]);
    const solver::Move last = verdict.moves.back();
    ASSERT_FALSE(last.IsDraw());
    game_fixture::SetStylus(ColumnTap(last.column).x, ColumnTap(last.column).y, true);
    Step();
    ASSERT_EQ(gameRecord.gameState, GameState::Cleared);
    EXPECT_FALSE(history_->Undo());
    game_fixture::SetStylus(ColumnTap(last.column).x, ColumnTap(last.column).y, false);
    Step();  // the cleared table's count
    Step();  // the next deal
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_FALSE(history_->Undo()) << "nothing of the next deal to undo, and never the last one";

    const int next = gameRecord.dealSeed;
    Play(LegalMoves().front());
    Press(KeySlot::C);
    Tap(REPLAY_TAP);
    Step();
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    ASSERT_EQ(gameRecord.dealSeed, next) << "the same deal again";
    EXPECT_FALSE(history_->Undo()) << "a deal begun again starts a new history";
    EXPECT_FALSE(history_->Redo());

    Play(LegalMoves().front());
    Press(KeySlot::C);
    Tap(NEW_DEAL_TAP);
    Step();
    ASSERT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_FALSE(history_->Undo());
}

// Deals seeds from 1 on until one whose first move can be a play.
void DealWithAPlayFirst() {
    for (int seed = 1;; ++seed) {
        Deal(seed);
        if (!LegalMoves().front().IsDraw()) return;
    }
}

TEST_F(Undo, ADrawThatBankedIsUnbanked) {
    DealWithAPlayFirst();
    while (gameRecord.superBonus == 0) {
        const std::vector<solver::Move> moves = LegalMoves();
        ASSERT_FALSE(moves.front().IsDraw()) << "the deal needs a play first";
        Play(moves.front());
    }
    const GameRecord before = gameRecord;
    Press(KeySlot::A);
    ASSERT_EQ(gameRecord.score, before.score + before.superBonus);
    ASSERT_TRUE(history_->Undo());
    EXPECT_EQ(gameRecord.score, before.score);
    EXPECT_EQ(gameRecord.superBonus, before.superBonus);
    EXPECT_EQ(gameRecord.cardsDealt, before.cardsDealt);
    EXPECT_EQ(gameRecord.stockLeft, before.stockLeft);
}

// Undone while the stylus still rests on the card it played, the move is
// not made again; lifted and touched again, it is.
TEST_F(Undo, AHeldTouchDoesNotPlayAgain) {
    DealWithAPlayFirst();
    const std::vector<solver::Move> moves = LegalMoves();
    ASSERT_FALSE(moves.front().IsDraw());
    const TapPoint at = ColumnTap(moves.front().column);
    const GameRecord before = gameRecord;
    game_fixture::SetStylus(at.x, at.y, true);
    Step();
    ASSERT_NE(std::memcmp(&before, &gameRecord, sizeof before), 0);
    ASSERT_TRUE(history_->Undo());
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(std::memcmp(&before, &gameRecord, sizeof before), 0);
    EXPECT_EQ(history_->UndoCount(), 0u);
    game_fixture::SetStylus(at.x, at.y, false);
    Step();
    Tap(at);
    EXPECT_EQ(history_->UndoCount(), 1u);
    EXPECT_EQ(history_->RedoCount(), 0u) << "a new move forgets what was undone";
}

}  // namespace
