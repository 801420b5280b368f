// The assistant on the headless device, over the real game: the status line,
// deal numbers, verdicts against kestrel-solve, hints followed to the end,
// and stale answers never shown.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "assist/assistant/analyst.h"
#include "assist/assistant/assistant.h"
#include "assist/deal_request.h"
#include "assist/assistant/hint_mark.h"
#include "assist/assistant/status_text.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "solver/game_deal.h"
#include "solver/notation.h"
#include "tests/support/game_fixture.h"

namespace {

using assist::Outlook;

// ---- The status line ----

TEST(StatusText, SaysWhatIsKnown) {
    struct Case {
        assist::StatusFacts facts;
        const char* text;
    } cases[] = {
        {{false, 0, 0, Outlook::kUnknown}, "Kestrel"},
        {{true, 4711, 0, Outlook::kUnknown}, "Kestrel · deal 4711"},
        {{true, 0, 0, Outlook::kClearable}, "Kestrel · deal 0 · can be cleared"},
        {{true, 64999, 0, Outlook::kStuck}, "Kestrel · deal 64999 · cannot be cleared any more"},
        {{true, 12, 1, Outlook::kUnknown}, "Kestrel · deal 12 · 1 hint"},
        {{true, 12, 2, Outlook::kClearable}, "Kestrel · deal 12 · can be cleared · 2 hints"},
        {{true, 12, 3, Outlook::kCleared}, "Kestrel · deal 12 · cleared · 3 hints"},
        {{true, 12, 0, Outlook::kUnknown, true}, "Kestrel · deal 12 · no more moves"},
        {{true, 12, 1, Outlook::kStuck, true}, "Kestrel · deal 12 · cannot be cleared any more · no more moves · 1 hint"},
    };
    for (const Case& c : cases) EXPECT_EQ(assist::StatusText(c.facts), c.text);
}

// ---- The host's seams, as the headless device keeps them ----

TEST(HostSeams, AMarkGoesAtTheNextPressOnly) {
    vdev::Reset();
    host::SetMark({10, 20, 36, 52});
    EXPECT_EQ(vdev::MarksSet(), 1u);
    host::Event event;
    vdev::QueueKey(false, 0x48);
    vdev::QueueStylus(host::EventKind::StylusUp, 5, 5);
    vdev::QueueStylus(host::EventKind::StylusMove, 6, 6);
    while (host::PollEvent(&event)) EXPECT_EQ(vdev::Mark().w, 36) << "a release or a move took the mark";
    for (const bool key : {true, false}) {
        host::SetMark({10, 20, 36, 52});
        if (key) vdev::QueueKey(true, 0x48);
        else vdev::QueueStylus(host::EventKind::StylusDown, 5, 5);
        ASSERT_TRUE(host::PollEvent(&event));
        EXPECT_EQ(vdev::Mark().w, 0) << (key ? "key" : "stylus") << " press left the mark";
    }
    host::SetStatusText("Kestrel · deal 1");
    EXPECT_EQ(vdev::StatusText(), "Kestrel · deal 1");
}

TEST(HostSeamsDeathTest, AMarkOffTheScreenFailsLoudly) {
    for (const host::MarkRect bad : {host::MarkRect{-1, 0, 10, 10}, host::MarkRect{230, 0, 11, 10},
                                     host::MarkRect{0, 300, 10, 21}, host::MarkRect{0, 0, -1, 5}})
        EXPECT_DEATH(host::SetMark(bad), "off the screen");
}

// ---- The worker's answers ----

// The desktop ends the game's wait for input from the worker's call: by
// then the answer must be there to take, for the very next look.
TEST(ThreadAnalyst, CallsBackWithEachAnswerReadyToTake) {
    std::mutex mutex;
    std::condition_variable called;
    std::deque<std::optional<assist::Answer>> takenWhenCalled;
    assist::ThreadAnalyst* self = nullptr;
    assist::ThreadAnalyst analyst([&] {
        std::optional<assist::Answer> answer = self->Take();
        std::lock_guard<std::mutex> lock(mutex);
        takenWhenCalled.push_back(std::move(answer));
        called.notify_one();
    });
    self = &analyst;
    uint64_t generation = 0;
    for (const int32_t seed : {17, 27, 250, 4711}) {
        const solver::Position position = solver::DealPosition(seed);
        analyst.Ask({++generation, position, false});
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(30), [&] { return !takenWhenCalled.empty(); }))
            << "no call for deal " << seed;
        const std::optional<assist::Answer> answer = takenWhenCalled.front();
        takenWhenCalled.pop_front();
        ASSERT_TRUE(answer.has_value()) << "called before the answer to deal " << seed << " was ready";
        EXPECT_EQ(answer->generation, generation);
        EXPECT_EQ(answer->clearable, solver::Solve(position).clearable) << "deal " << seed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(takenWhenCalled.empty()) << "a call with no question";
}

// ---- The assistant over the real game ----

// An analyst that answers only when the test says so.
class HeldAnalyst final : public assist::Analyst {
public:
    void Ask(assist::Question question) override { questions.push_back(std::move(question)); }
    std::optional<assist::Answer> Take() override {
        if (ready.empty()) return std::nullopt;
        assist::Answer answer = ready.front();
        ready.pop_front();
        return answer;
    }
    std::deque<assist::Question> questions;
    std::deque<assist::Answer> ready;
};

class AssistantTest : public game_fixture::GameTest {
protected:
    // One game step, with the assistant's look before it as a host gives it.
    void Step(assist::Assistant& assistant) {
        assistant.BetweenSteps(gameRecord);
        RunStep();
    }
    // The press reaches the host (which takes any mark away), then the game.
    void Tap(assist::Assistant& assistant, int x, int y) {
        host::Event event;
        vdev::QueueStylus(host::EventKind::StylusDown, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        ASSERT_TRUE(host::PollEvent(&event));
        game_fixture::SetStylus(x, y, true);
        Step(assistant);
        game_fixture::SetStylus(x, y, false);
        Step(assistant);
    }
    // From the title to deal `seed` on the table, as `kestrel --deal` does it.
    void DealFromTitle(assist::Assistant& assistant, int32_t seed) {
        assist::RequestFirstDeal(seed);
        Step(assistant);  // the title
        Tap(assistant, 120, 290);
        ASSERT_EQ(gameRecord.gameState, GameState::Play);
        ASSERT_EQ(gameRecord.dealSeed, seed);
    }
    void PlayMove(assist::Assistant& assistant, solver::Move move) {
        if (move.IsDraw()) Tap(assistant, STOCK_X + 10, PILE_Y + 20);
        else Tap(assistant, ColumnX(move.column) + 16, 150);
    }
    // Steps (the worker answering meanwhile) until the status line holds `words`.
    bool StepUntilSaid(assist::Assistant& assistant, const std::string& words) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            assistant.BetweenSteps(gameRecord);
            if (assistant.Status().find(words) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
};

// The verdict as kestrel-solve gives it for a position written out.
bool SolveToolSaysClearable(const solver::Position& position) {
    const char* tool = std::getenv("KESTREL_SOLVE");
    EXPECT_NE(tool, nullptr);
    const std::string command = std::string(tool ? tool : "kestrel-solve") + " --deal '" +
                                solver::PositionText(position) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << command;
    EXPECT_TRUE(out.rfind("deal 1: ", 0) == 0) << out;
    return out.find("deal 1: clearable") == 0;
}

// The move the mark outlines: the column whose nearest card it surrounds, or the stock.
std::optional<solver::Move> MarkedMove() {
    const host::MarkRect mark = vdev::Mark();
    if (mark.w == 0) return std::nullopt;
    for (int col = 0; col <= COLUMNS; ++col) {
        const solver::Move move{col};
        if (col > 0 && solver::PositionOf(gameRecord).columns[col - 1].empty()) continue;
        const host::MarkRect expected = assist::MarkFor(gameRecord, move);
        if (expected.x == mark.x && expected.y == mark.y && expected.w == mark.w && expected.h == mark.h)
            return move;
    }
    ADD_FAILURE() << "the mark at " << mark.x << "," << mark.y << " surrounds no card and not the stock";
    return std::nullopt;
}

TEST_F(AssistantTest, TheDealNumberIsTheDealKestrelSolveReads) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, false);
    for (const int32_t seed : {0, 4711, 64999}) {
        game_fixture::ResetWorld();
        assist::RequestFirstDeal(seed);
        assistant.BetweenSteps(gameRecord);
        EXPECT_EQ(vdev::StatusText(), "Kestrel · deal " + std::to_string(seed)) << "on the title";
        DealFromTitle(assistant, seed);
        assistant.BetweenSteps(gameRecord);
        EXPECT_EQ(vdev::StatusText(), "Kestrel · deal " + std::to_string(seed));
        EXPECT_EQ(gameRecord.replayDeal, 0) << "later deals would not be fresh";
        const std::string onTable = solver::PositionText(solver::PositionOf(gameRecord));

        const char* tool = std::getenv("KESTREL_SOLVE");
        ASSERT_NE(tool, nullptr);
        FILE* pipe = popen((std::string(tool) + " --json " + std::to_string(seed)).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[1024] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_NE(std::string(line).find("\"deal\":\"" + onTable + "\""), std::string::npos)
            << "the window's deal " << seed << " is " << onTable << "; kestrel-solve read " << line;
    }
}

TEST_F(AssistantTest, VerdictsOfPlayedPositionsEqualKestrelSolve) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    int clearable = 0, stuck = 0;
    for (const int32_t seed : {3, 17, 250}) {
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        // Greedy play, the lowest playable column else a draw, until nothing moves.
        for (int move = 0; move < 60 && gameRecord.gameState == GameState::Play; ++move) {
            ASSERT_TRUE(StepUntilSaid(assistant, "clear")) << assistant.Status();
            const bool says = assistant.Status().find("can be cleared") != std::string::npos;
            EXPECT_EQ(says, SolveToolSaysClearable(solver::PositionOf(gameRecord)))
                << "seed " << seed << " move " << move << ": " << assistant.Status();
            (says ? clearable : stuck) += 1;
            const solver::Position now = solver::PositionOf(gameRecord);
            std::optional<solver::Move> next;
            for (int col = 1; col <= COLUMNS && !next; ++col)
                if (!now.columns[col - 1].empty() && solver::Matches(solver::RankOf(now.columns[col - 1].back()), now.wasteRank))
                    next = solver::Move{col};
            if (!next && !now.stock.empty()) next = solver::Move{0};
            if (!next) break;
            PlayMove(assistant, *next);
        }
    }
    EXPECT_GT(clearable, 0);
    EXPECT_GT(stuck, 0) << "greedy play never lost a deal: the test saw only one answer";
}

// The positions worked out ahead are the game's own: after each move of a
// clearing line, and of greedy play that runs out of moves, the table is one
// of them, and there is one for each move the rules allow.
TEST_F(AssistantTest, PositionsOneMoveOnAreTheGamesOwn) {
    assist::InlineAnalyst analyst;
    assist::Assistant assistant(analyst, false);
    for (const int32_t seed : {3, 17, 4711}) {
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        const solver::Verdict verdict = solver::Solve(solver::DealPosition(seed));
        for (size_t move = 0; move < 60 && gameRecord.gameState == GameState::Play; ++move) {
            const solver::Position before = solver::PositionOf(gameRecord);
            const std::vector<solver::Position> after = assist::PositionsAfterOneMove(before);
            std::vector<solver::Move> allowed;
            if (!before.stock.empty()) allowed.push_back({0});
            for (int column = 1; column <= COLUMNS; ++column)
                if (!before.columns[column - 1].empty() &&
                    solver::Matches(solver::RankOf(before.columns[column - 1].back()), before.wasteRank))
                    allowed.push_back({column});
            ASSERT_EQ(after.size(), allowed.size()) << "seed " << seed << " move " << move;
            if (allowed.empty()) break;
            const solver::Move next = move < verdict.moves.size() ? verdict.moves[move] : allowed.back();
            PlayMove(assistant, next);
            const solver::Position now = solver::PositionOf(gameRecord);
            bool found = false;
            for (const solver::Position& position : after) found = found || assist::SamePosition(position, now);
            EXPECT_TRUE(found) << "seed " << seed << " move " << move << " (column " << next.column << "): "
                               << solver::PositionText(now);
        }
    }
}

// Once the positions one move on are worked out, a move's verdict is on
// the status line in the look that first sees the move.
TEST_F(AssistantTest, AMovesVerdictComesInTheLookThatSeesIt) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    for (const int32_t seed : {10, 27, 4711}) {
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        for (int move = 0; move < 4 && gameRecord.gameState == GameState::Play; ++move) {
            ASSERT_TRUE(StepUntilSaid(assistant, "clear")) << assistant.Status();
            const solver::Position now = solver::PositionOf(gameRecord);
            const size_t ahead = assist::PositionsAfterOneMove(now).size();
            if (ahead == 0) break;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (analyst.KnownAhead() < ahead && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(analyst.KnownAhead(), ahead) << "seed " << seed;
            PlayMove(assistant, now.stock.empty() ? solver::Solve(now).moves.front() : solver::Move{0});
            assistant.BetweenSteps(gameRecord);  // the first look at the move
            const bool clearable = solver::Solve(solver::PositionOf(gameRecord)).clearable;
            EXPECT_NE(assistant.Status().find(clearable ? "can be cleared" : "cannot be cleared any more"), std::string::npos)
                << "seed " << seed << " move " << move << ": " << assistant.Status();
        }
    }
}

// Each hint, played through the real game, leads on to a cleared table.
TEST_F(AssistantTest, FollowingTheHintsClearsAClearableDeal) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, false);
    int followed = 0, deals = 0;
    for (int32_t seed = 0; deals < 3; ++seed) {
        if (!solver::Solve(solver::DealPosition(seed)).clearable) continue;
        ++deals;
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        const int hintsBefore = assistant.HintsThisDeal();
        EXPECT_EQ(hintsBefore, 0);
        int hints = 0;
        while (gameRecord.gameState == GameState::Play && hints < 60) {
            const uint64_t marks = vdev::MarksSet();
            assistant.AskHint();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (assistant.HintPending() && std::chrono::steady_clock::now() < deadline) {
                assistant.BetweenSteps(gameRecord);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const std::optional<solver::Move> move = MarkedMove();
            ASSERT_TRUE(move.has_value()) << "seed " << seed << ": no hint after " << hints;
            EXPECT_EQ(vdev::MarksSet(), marks + 1);
            ++hints;
            EXPECT_EQ(assistant.HintsThisDeal(), hints);
            EXPECT_NE(assistant.Status().find(std::to_string(hints) + (hints == 1 ? " hint" : " hints")),
                      std::string::npos)
                << assistant.Status();
            PlayMove(assistant, *move);
            EXPECT_EQ(vdev::Mark().w, 0) << "the mark outlived the move";
        }
        // The last play cleared the table; the step after it scored the cleared table.
        EXPECT_EQ(gameRecord.gameState, GameState::Deal) << "seed " << seed << " after " << hints << " hints";
        EXPECT_EQ(gameRecord.carryScore, 1) << "the score goes on: the table was cleared";
        followed += hints;
        Step(assistant);  // a fresh deal
        assistant.BetweenSteps(gameRecord);
        EXPECT_EQ(gameRecord.gameState, GameState::Play);
        EXPECT_EQ(assistant.HintsThisDeal(), 0) << "a new deal starts with no hints";
        EXPECT_EQ(assistant.Status().find("hint"), std::string::npos) << assistant.Status();
    }
    EXPECT_GT(followed, 3 * 20);
}

// Where no line clears, the hints follow the best-scoring line: what they
// bank is what the solver says is the most.
TEST_F(AssistantTest, WithoutAClearingLineTheHintsBankTheBestScore) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    int checked = 0;
    for (int32_t seed = 0; seed < 400 && checked < 2; ++seed) {
        if (solver::Solve(solver::DealPosition(seed)).clearable) continue;
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        ASSERT_TRUE(StepUntilSaid(assistant, "cannot be cleared any more"));
        const uint64_t best = solver::Best(solver::PositionOf(gameRecord)).score;
        const uint32_t start = gameRecord.score;
        for (int hints = 0; hints < 60; ++hints) {
            const uint64_t marks = vdev::MarksSet();
            assistant.AskHint();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            do {
                assistant.BetweenSteps(gameRecord);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            } while (assistant.HintPending() && std::chrono::steady_clock::now() < deadline);
            EXPECT_FALSE(assistant.HintPending());
            const std::optional<solver::Move> move = MarkedMove();
            EXPECT_EQ(vdev::MarksSet(), marks + (move ? 1 : 0));
            if (!move) {  // nothing left to play: no mark, and not counted
                EXPECT_EQ(assistant.HintsThisDeal(), hints);
                break;
            }
            PlayMove(assistant, *move);
        }
        EXPECT_EQ(gameRecord.stockLeft, 0);
        EXPECT_EQ(gameRecord.score - start, best) << "seed " << seed;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

// The answer about a position that has gone is never shown, however late it comes.
TEST_F(AssistantTest, AStaleVerdictIsNeverShown) {
    HeldAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    DealFromTitle(assistant, 17);
    assistant.BetweenSteps(gameRecord);
    ASSERT_EQ(analyst.questions.size(), 1u);
    const assist::Question opening = analyst.questions.back();
    Tap(assistant, STOCK_X + 10, PILE_Y + 20);  // a draw: a new position while the first is being solved
    assistant.BetweenSteps(gameRecord);
    ASSERT_EQ(analyst.questions.size(), 2u);
    const assist::Question afterDraw = analyst.questions.back();
    EXPECT_NE(afterDraw.generation, opening.generation);

    assist::Answer late = assist::Analyse(opening);
    late.clearable = !assist::Analyse(afterDraw).clearable;  // so that showing it would be seen
    analyst.ready.push_back(late);
    assistant.BetweenSteps(gameRecord);
    EXPECT_EQ(assistant.Status(), "Kestrel · deal 17") << "the opening's answer shown for the draw";

    analyst.ready.push_back(assist::Analyse(afterDraw));
    assistant.BetweenSteps(gameRecord);
    const bool clearable = solver::Solve(solver::PositionOf(gameRecord)).clearable;
    EXPECT_EQ(assistant.Status(),
              std::string("Kestrel · deal 17 · ") + (clearable ? "can be cleared" : "cannot be cleared any more"));
    for (const std::string& text : vdev::StatusTexts())
        EXPECT_EQ(text.find(late.clearable ? "can be" : "cannot"), std::string::npos) << text;
}

// With the worker racing the game: every verdict ever put on the line was
// the one for the position on the table when it was put there. However the
// race went, the last table of each deal gets its verdict once the worker
// has answered.
TEST_F(AssistantTest, UnderRapidPlayEveryVerdictShownIsForTheTable) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    // The verdicts a look (or looks) put on the line, each checked against the table.
    const auto shownAreTrue = [](size_t before) {
        const bool truth = solver::Solve(solver::PositionOf(gameRecord)).clearable;
        int shown = 0;
        for (size_t i = before; i < vdev::StatusTexts().size(); ++i) {
            const std::string& text = vdev::StatusTexts()[i];
            if (text.find("clear") == std::string::npos) continue;
            ++shown;
            EXPECT_EQ(text.find(truth ? "cannot" : "can be"), std::string::npos) << text;
        }
        return shown;
    };
    for (const int32_t seed : {5, 77, 901}) {
        game_fixture::ResetWorld();
        DealFromTitle(assistant, seed);
        for (int move = 0; move < 40 && gameRecord.gameState == GameState::Play; ++move) {
            const size_t before = vdev::StatusTexts().size();
            assistant.BetweenSteps(gameRecord);
            shownAreTrue(before);
            const solver::Position now = solver::PositionOf(gameRecord);
            solver::Move next{0};
            for (int col = COLUMNS; col >= 1; --col)
                if (!now.columns[col - 1].empty() && solver::Matches(solver::RankOf(now.columns[col - 1].back()), now.wasteRank))
                    next = solver::Move{col};
            if (next.IsDraw() && now.stock.empty()) break;
            if (move % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // sometimes in time
            PlayMove(assistant, next);
        }
        const size_t before = vdev::StatusTexts().size();
        ASSERT_TRUE(StepUntilSaid(assistant, "clear")) << "no verdict for deal " << seed << "'s last table";
        shownAreTrue(before);
        const bool truth = solver::Solve(solver::PositionOf(gameRecord)).clearable;
        EXPECT_NE(assistant.Status().find(truth ? "can be cleared" : "cannot be cleared"), std::string::npos)
            << "deal " << seed << ": " << assistant.Status();
    }
}

TEST_F(AssistantTest, TheVerdictIsOffUntilToggled) {
    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, false);
    DealFromTitle(assistant, 4711);
    for (int i = 0; i < 50; ++i) {
        assistant.BetweenSteps(gameRecord);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(assistant.Status(), "Kestrel · deal 4711");
    assistant.ToggleVerdict();
    ASSERT_TRUE(StepUntilSaid(assistant, "can be cleared"));
    EXPECT_EQ(vdev::StatusText(), "Kestrel · deal 4711 · can be cleared");
    assistant.ToggleVerdict();
    assistant.BetweenSteps(gameRecord);
    EXPECT_EQ(vdev::StatusText(), "Kestrel · deal 4711");
}

// Hints count for the deal on the table: a replay from the menu starts again at none.
TEST_F(AssistantTest, HintsAreCountedPerDeal) {
    assist::InlineAnalyst analyst;
    assist::Assistant assistant(analyst, false);
    DealFromTitle(assistant, 4711);
    for (int i = 1; i <= 2; ++i) {
        for (int asked = 0; asked < 3; ++asked) {  // asking again about the same position counts once
            host::SetMark({});
            assistant.AskHint();
            assistant.BetweenSteps(gameRecord);
            EXPECT_EQ(assistant.HintsThisDeal(), i);
            EXPECT_GT(vdev::Mark().w, 0) << "each ask is marked";
        }
        PlayMove(assistant, *MarkedMove());
    }
    EXPECT_EQ(vdev::StatusText(), "Kestrel · deal 4711 · 2 hints");
    game_fixture::SetKey(KeySlot::C, true);  // the menu, then REPLAY
    Step(assistant);
    game_fixture::SetKey(KeySlot::C, false);
    Step(assistant);
    Tap(assistant, 20, 55);
    Step(assistant);
    assistant.BetweenSteps(gameRecord);
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(vdev::StatusText(), "Kestrel · deal 4711");
}

}  // namespace
