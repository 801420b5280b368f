// The words in the real game on the headless device, with the program's
// whole companion: a blind player clears a deal from the words alone; after
// every step of long random games the position the words give is the one on
// the record and on the screen; the reported faults (the waste after REPLAY,
// the first deal by number, H, V, S, a deal that is over) each seen in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "assist/access/words.h"
#include "assist/assistant/analyst.h"
#include "assist/deal_request.h"
#include "assist/game_companion.h"
#include "assist/stats/stats_panel.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/common/input_feed.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "solver/game_deal.h"
#include "solver/solver.h"
#include "tests/assist/words_game_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using host::Event;
using host::EventKind;
using words_game::CardNamed;
using words_game::ExpectPositionTrue;
using words_game::ParsePosition;
using words_game::SaidPosition;
using words_game::StartsWith;
using words_game::WordsGame;

// Answers only once let go: the hint's answer comes steps after the key.
class HeldAnalyst final : public assist::Analyst {
public:
    void Ask(assist::Question question) override { pending_ = std::move(question); }
    std::optional<assist::Answer> Take() override {
        if (!pending_ || !released_) return std::nullopt;
        const assist::Question question = std::move(*pending_);
        pending_.reset();
        return assist::Analyse(question);
    }
    bool Asked() const { return pending_.has_value(); }
    void Release() { released_ = true; }

private:
    std::optional<assist::Question> pending_;
    bool released_ = false;
};

// As reported: --deal 31384, Space, 2, M, R, W; then 2. The words' waste
// after the replay is the deal's first waste card, as on the screen.
TEST_F(WordsGame, TheSameDealAgainTellsTheWasteTheScreenShows) {
    assist::RequestFirstDeal(31384);
    Type(" 2MRW");
    StepAllTyped();
    const int again = StepUntilSaid("Same deal again, number 31384.", 0);
    ASSERT_GE(again, 0) << AllSaid();
    const int position = StepUntilSaid("Waste ", static_cast<size_t>(again));
    ASSERT_GE(position, 0) << AllSaid();
    const CardId firstWaste = gameRecord.Deck[FIRST_WASTE_POSITION];
    EXPECT_EQ(screenWaste_[static_cast<size_t>(position)], std::vector<CardId>{firstWaste});
    EXPECT_EQ(said_[static_cast<size_t>(again)], "Same deal again, number 31384. Waste " + assist::CardName(firstWaste) +
                                                     ", 16 in the stock. Score 0.");
    ExpectPositionTrue(said_[static_cast<size_t>(position)], records_[static_cast<size_t>(position)],
                       screenWaste_[static_cast<size_t>(position)], "W after REPLAY");
    const size_t before = said_.size();
    Type("2");
    StepAllTyped();
    ASSERT_GT(said_.size(), before);
    const std::string played = said_.back();
    EXPECT_EQ(played.find(" on " + assist::CardName(firstWaste) + "."), played.find(" on ")) << played;
}

// The first deal, chosen by number or not, is never "the same deal again";
// REPLAY from the menu is.
TEST_F(WordsGame, TheFirstDealIsToldAsTheFirst) {
    const struct {
        int deal;  // -1: none chosen
        const char* start;
    } cases[] = {{4711, "Deal number 4711. Waste "}, {-1, "New deal, number "}};
    for (const auto& c : cases) {
        game_fixture::ResetWorld();
        Start(inline_);
        said_.clear();
        vdev::SetTick(5000);
        if (c.deal >= 0) assist::RequestFirstDeal(c.deal);
        Type(" ");
        ASSERT_GE(StepUntilSaid(c.start, 0), 0) << AllSaid();
        EXPECT_EQ(CountSaid("Same deal again"), 0) << AllSaid();
        Type("MR");
        EXPECT_GE(StepUntilSaid("Same deal again, number " + std::to_string(gameRecord.dealSeed) + ".", 0), 0)
            << AllSaid();
    }
}

// H: said when the mark is shown, however many steps the answer takes;
// V: the verdict when asked and "Verdict off."; S: the panel's text.
TEST_F(WordsGame, HintVerdictAndStatisticsAreSaid) {
    HeldAnalyst held;
    Start(held);
    assist::RequestFirstDeal(4711);
    Type(" ");
    ASSERT_GE(StepUntilSaid("Deal number 4711.", 0), 0) << AllSaid();
    Step();
    const solver::Verdict verdict = solver::Solve(solver::PositionOf(gameRecord));
    ASSERT_TRUE(verdict.clearable) << "the case wants a deal that clears";

    const size_t beforeHint = said_.size();
    Type("H");
    StepAllTyped();
    for (int i = 0; i < 20; ++i) Step();
    ASSERT_TRUE(held.Asked());
    EXPECT_EQ(said_.size(), beforeHint) << "a hint said before its answer: " << AllSaid(beforeHint);
    EXPECT_EQ(vdev::MarksSet(), 0u);
    held.Release();
    ASSERT_TRUE(StepUntil([&] { return said_.size() > beforeHint; }, 50));
    EXPECT_EQ(marksWhenSaid_[beforeHint], 1u) << "said before its mark was shown";
    const solver::Move first = verdict.moves.front();
    const std::string hint = said_[beforeHint];
    if (first.IsDraw()) {
        EXPECT_TRUE(hint == "Hint: draw." || hint == "No card can be played: draw.") << hint;
    } else {
        EXPECT_TRUE(StartsWith(hint, "Hint: column " + std::to_string(first.column) + ", the ")) << hint;
    }

    size_t from = said_.size();
    Type("V");
    ASSERT_GE(StepUntilSaid("Can be cleared.", from), 0) << AllSaid(from);
    from = said_.size();
    Type("V");
    ASSERT_GE(StepUntilSaid("Verdict off.", from), 0) << AllSaid(from);

    from = said_.size();
    Type("S");
    StepAllTyped();
    ASSERT_NE(vdev::PanelPixels(), nullptr);
    ASSERT_EQ(said_.size(), from + 1) << AllSaid(from);
    EXPECT_EQ(said_[from], assist::PanelInWords(companion_->Stats()->PanelText()));
    EXPECT_TRUE(StartsWith(said_[from], "STATISTICS. ")) << said_[from];
}

// A deal that cannot go on is said once, when it happens, and shown on the
// status line; opening and leaving the menu does not say it again.
TEST_F(WordsGame, ADealThatIsOverIsSaidOnce) {
    int32_t seed = 0;
    while (solver::Solve(solver::DealPosition(seed)).clearable) ++seed;
    assist::RequestFirstDeal(seed);
    Type(" ");
    ASSERT_GE(StepUntilSaid("Deal number ", 0), 0);
    const solver::BestLine best = solver::Best(solver::PositionOf(gameRecord));
    std::string keys;
    for (const solver::Move& m : best.moves) keys += m.IsDraw() ? ' ' : static_cast<char>('0' + m.column);
    Type(keys);
    StepAllTyped();
    ASSERT_EQ(gameRecord.stockLeft, 0) << "the best line left cards in the stock";
    const std::string over = "No more moves: the stock is empty and no card plays. Score " +
                             std::to_string(gameRecord.score) + ". M: menu for a new deal.";
    int told = 0;
    for (const std::string& s : said_) told += s.find(over) != std::string::npos;
    EXPECT_EQ(told, 1) << AllSaid();
    EXPECT_NE(vdev::StatusText().find("no more moves"), std::string::npos) << vdev::StatusText();
    Type("M\x1b");
    StepAllTyped();
    Step();
    told = 0;
    for (const std::string& s : said_) told += s.find("No more moves") != std::string::npos;
    EXPECT_EQ(told, 1) << AllSaid();
    EXPECT_EQ(said_.back(), "Back to the game.");
    companion_->Finish();
    EXPECT_EQ(said_.back(), "Kestrel closed. Score " + std::to_string(gameRecord.score) + ".");
}

// A blind player: reads only the sentences said, asks W and H, checks the
// hint against the position told, types the key, and hears the move. A deal
// the solver clears is cleared.
TEST_F(WordsGame, ABlindPlayerClearsADealFromTheWordsAlone) {
    int32_t seed = 100;
    while (!solver::Solve(solver::DealPosition(seed)).clearable) ++seed;
    assist::RequestFirstDeal(seed);
    Type(" ");
    ASSERT_GE(StepUntilSaid("Deal number " + std::to_string(seed) + ".", 0), 0) << AllSaid();
    static const std::regex columnHint(R"(^Hint: column ([1-7]), the ([a-z0-9 ]+) onto the ([a-z0-9 ]+)\.$)");
    bool cleared = false;
    for (int move = 0; move < 120 && !cleared; ++move) {
        size_t from = said_.size();
        Type("W");
        const int w = StepUntilSaid("Waste ", from);
        ASSERT_GE(w, 0) << AllSaid(from);
        for (size_t i = from; i < static_cast<size_t>(w); ++i) cleared = cleared || StartsWith(said_[i], "Table cleared.");
        if (cleared) break;
        const std::optional<SaidPosition> position = ParsePosition(said_[static_cast<size_t>(w)]);
        ASSERT_TRUE(position.has_value()) << said_[static_cast<size_t>(w)];

        from = said_.size();
        Type("H");
        ASSERT_TRUE(StepUntil([&] { return said_.size() > from; }, 100)) << "H said nothing";
        const std::string hint = said_[from];
        std::smatch m;
        std::string expected;
        if (hint == "Hint: draw." || hint == "No card can be played: draw.") {
            Type(" ");
            expected = "Drew ";
        } else {
            ASSERT_TRUE(std::regex_match(hint, m, columnHint)) << "a hint the player cannot follow: " << hint;
            const int column = std::stoi(m[1]);
            EXPECT_EQ(CardNamed(m[2]), position->nearest[column]) << hint << " / " << said_[static_cast<size_t>(w)];
            EXPECT_EQ(CardNamed(m[3]), position->waste) << hint << " / " << said_[static_cast<size_t>(w)];
            Type(std::string(1, static_cast<char>('0' + column)));
            expected = m[2].str() + " on " + m[3].str() + ".";
            expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
        }
        from = said_.size();
        const int heard = StepUntilSaid(expected, from, 200);
        ASSERT_GE(heard, 0) << "after " << hint << " heard: " << AllSaid(from);
    }
    if (!cleared) cleared = StepUntilSaid("Table cleared.", 0, 3000) >= 0;
    EXPECT_TRUE(cleared) << AllSaid();
}

// Long random games (the menu, REPLAY, resume, new deals, a deal by number,
// the keys at any time; in half of them mostly the solver's next move, so
// tables are cleared and deals run out of moves): after every key, W's
// position is the record's and its waste the screen's.
TEST_F(WordsGame, AfterEveryStepTheWordsGiveTheRecordsPosition) {
    const std::string anyKey = "1234567     MMR\x1bN";
    const std::string playKey = "1234567 ";
    const std::string menuKey = "MR\x1bN";
    int checked = 0;
    int cleared = 0, over = 0, again = 0;
    for (uint32_t game = 0; game < 8; ++game) {
        std::mt19937 random(game);
        const bool steered = game % 2 == 1;
        game_fixture::ResetWorld();
        Start(inline_);
        said_.clear();
        records_.clear();
        screenWaste_.clear();
        vdev::SetTick(1000 + 7919 * game);
        if (game % 4 == 0) assist::RequestFirstDeal(static_cast<int32_t>(random() % DEAL_SEEDS));
        Type(" ");
        ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
        for (int step = 0; step < 400; ++step) {
            char key = anyKey[random() % anyKey.size()];
            if (steered) {
                const uint32_t roll = random() % 20;
                key = roll == 0 ? menuKey[random() % menuKey.size()] : playKey[random() % playKey.size()];
                if (roll >= 8 && gameRecord.gameState == GameState::Play) {
                    const solver::Verdict verdict = solver::Solve(solver::PositionOf(gameRecord));
                    if (!verdict.moves.empty())
                        key = verdict.moves.front().IsDraw() ? ' ' : static_cast<char>('0' + verdict.moves.front().column);
                }
            }
            Type(std::string(1, key));
            StepAllTyped();
            const size_t from = said_.size();
            Type("W");
            const int w = StepUntilSaid(gameRecord.gameState == GameState::Menu ? "The menu is open. " : "Waste ", from);
            ASSERT_GE(w, 0) << "game " << game << " step " << step << ": " << AllSaid(from);
            const size_t i = static_cast<size_t>(w);
            ExpectPositionTrue(said_[i], records_[i], screenWaste_[i],
                               "game " + std::to_string(game) + " step " + std::to_string(step));
            ++checked;
            if (HasFailure()) return;
        }
        cleared += CountSaid("Table cleared.");
        over += CountSaid("No more moves") + static_cast<int>(std::count_if(said_.begin(), said_.end(), [](const std::string& s) {
                    return s.find(" No more moves: ") != std::string::npos;
                }));
        again += CountSaid("Same deal again");
    }
    // The games went where the faults were: a replay, a cleared table, a deal that ran out.
    EXPECT_GT(again, 0);
    EXPECT_GT(cleared, 0);
    EXPECT_GT(over, 0);
    EXPECT_EQ(checked, 8 * 400);
}

}  // namespace
