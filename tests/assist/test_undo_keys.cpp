// The undo and redo keys in the real game on the headless device, with the
// program's whole companion and its input through a feed: a solved line
// walked back to its first move and forward again, the record, the screen
// and W's words after each step held to what playing the line gave; a flood
// of keys ending where counting says, each key answered; the keys refused
// in every state that refuses them; the verdict and the hint following the
// position put back; the deal's undos in the statistics' journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assist/access/words.h"
#include "assist/deal_request.h"
#include "assist/stats/stats_journal.h"
#include "game/game_record.h"
#include "host/players.h"
#include "savestate/snapshot.h"
#include "solver/game_deal.h"
#include "solver/solver.h"
#include "tests/assist/stats_fixture.h"
#include "tests/assist/words_game_fixture.h"
#include "tests/savestate/play_driver.h"

namespace {

using play_driver::SeenDifference;
using savestate::Snapshot;
using words_game::ExpectPositionTrue;
using words_game::StartsWith;

const std::string kUndo(1, static_cast<char>(host::kPlayerKeyUndo));
const std::string kRedo(1, static_cast<char>(host::kPlayerKeyRedo));

std::unique_ptr<Snapshot> TakeNow() {
    auto now = std::make_unique<Snapshot>();
    savestate::Take(now.get());
    return now;
}


std::string KeyOf(const solver::Move& move) { return move.IsDraw() ? " " : std::string(1, static_cast<char>('0' + move.column)); }

int NearestRow(const GameRecord& g, int column) {
    for (int row = ROWS; row >= 1; --row)
        if (g.Tableau[column][row] != 0) return row;
    return 0;
}

std::string Score(const GameRecord& g) {
    return "Score " + std::to_string(g.score) + ", SUPER " + std::to_string(g.superBonus) + ".";
}

// A seed from `from` on whose deal the solver clears.
int32_t ClearableSeed(int32_t from) {
    while (!solver::Solve(solver::DealPosition(from)).clearable) ++from;
    return from;
}

// A moment on the way along a line: the game then, W's words, the words of
// the move that reached it, the status line.
struct Seen {
    std::unique_ptr<Snapshot> shot;
    std::string position;
    std::string move;
    std::string status;
};

class UndoGame : public words_game::WordsGame {
protected:
    // Hands what was typed to the companion as the next step's poll would,
    // without running the step: the game as the key left it.
    void HandKeys() {
        host::Event e;
        while (feed_.Next(&e)) Apply(e);
    }
    // The one sentence a key said at once.
    std::string Answer(const std::string& key) {
        const size_t from = said_.size();
        Type(key);
        HandKeys();
        EXPECT_EQ(said_.size(), from + 1) << "the key was not answered in one sentence: " << AllSaid(from);
        return said_.size() > from ? said_[from] : "";
    }
    // Steps until nothing is held and the game has settled after it.
    void Settle() {
        StepAllTyped();
        for (int i = 0; i < 3; ++i) Step();
    }
    void DealNumber(int32_t seed) {
        assist::RequestFirstDeal(seed);
        Type(" ");
        ASSERT_GE(StepUntilSaid("Deal number " + std::to_string(seed) + ".", 0), 0) << AllSaid();
        Settle();
    }
    Seen Look(const std::string& move) {
        Seen seen{TakeNow(), "", move, vdev::StatusText()};
        seen.position = Answer("W");
        return seen;
    }
    // Plays the moves by their keys; what was seen at the deal and after each.
    std::vector<Seen> PlayLine(const std::vector<solver::Move>& moves) {
        std::vector<Seen> seen;
        seen.push_back(Look(""));
        for (const solver::Move& move : moves) {
            const size_t from = said_.size();
            Type(KeyOf(move));
            Settle();
            EXPECT_EQ(said_.size(), from + 1) << AllSaid(from);
            seen.push_back(Look(said_.size() > from ? said_[from] : ""));
        }
        return seen;
    }
    // The game, W's words and the status line are what they were at `seen`.
    void ExpectAt(const Seen& seen, const std::string& where) {
        EXPECT_EQ(SeenDifference(*TakeNow(), *seen.shot), "") << where;
        const std::string position = Answer("W");
        EXPECT_EQ(position, seen.position) << where;
        ExpectPositionTrue(position, gameRecord, words_game::WasteOnScreen(), where);
        Step();
        EXPECT_EQ(vdev::StatusText(), seen.status) << where;
        EXPECT_EQ(SeenDifference(*TakeNow(), *seen.shot), "") << where << ": a step after it changed the game";
    }
};

// What taking back the move from `before` to `after` says, worked out from
// the two records and the move alone.
std::string ExpectedTakeBack(const GameRecord& before, const GameRecord& after, const solver::Move& move) {
    if (move.IsDraw())
        return "Took back the draw of the " + assist::CardName(after.Deck[after.cardsDealt]) + ", " +
               std::to_string(before.stockLeft) + " left. " + Score(before);
    const CardId card = before.Tableau[move.column][NearestRow(before, move.column)];
    return "Took back the " + assist::CardName(card) + " to column " + std::to_string(move.column) + ". " +
           Score(before);
}

std::string ExpectedAgain(std::string move) {
    move[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(move[0])));
    return "Again: " + move;
}

// Back to the deal's first move and forward to where it was, each step held
// to the moment playing the line reached; then the line goes on and clears.
TEST_F(UndoGame, ASolvedLineWalksBackToItsFirstMoveAndForwardAgain) {
    const int32_t seed = ClearableSeed(4711);
    DealNumber(seed);
    std::vector<solver::Move> line = solver::Solve(solver::PositionOf(gameRecord)).moves;
    const solver::Move last = line.back();
    line.pop_back();  // the move that clears the table, which nothing takes back
    const std::vector<Seen> seen = PlayLine(line);
    ASSERT_FALSE(HasFailure());
    const size_t n = line.size();
    for (size_t at = n; at-- > 0;) {
        const std::string where = "back to move " + std::to_string(at) + " of " + std::to_string(n);
        const GameRecord after = seen[at + 1].shot->record;
        EXPECT_EQ(Answer(kUndo), ExpectedTakeBack(seen[at].shot->record, after, line[at])) << where;
        ExpectAt(seen[at], where);
        ASSERT_FALSE(HasFailure()) << where;
    }
    EXPECT_EQ(Answer(kUndo), assist::kNothingToTakeBack);
    ExpectAt(seen[0], "the deal's first move");
    for (size_t at = 1; at <= n; ++at) {
        const std::string where = "forward to move " + std::to_string(at) + " of " + std::to_string(n);
        EXPECT_EQ(Answer(kRedo), ExpectedAgain(seen[at].move)) << where;
        ExpectAt(seen[at], where);
        ASSERT_FALSE(HasFailure()) << where;
    }
    EXPECT_EQ(Answer(kRedo), assist::kNothingToDoAgain);
    EXPECT_EQ(companion_->Undos().UndosThisDeal(), n) << "the refused one is not counted";
    const size_t from = said_.size();
    Type(KeyOf(last));
    EXPECT_GE(StepUntilSaid("Table cleared.", from), 0) << AllSaid(from);
}

// About 120 keys typed at once, undo and redo at random: each is answered in
// order, and the game ends where counting them says.
TEST_F(UndoGame, AFloodOfKeysEndsWhereCountingSays) {
    const int32_t seed = ClearableSeed(20000);
    DealNumber(seed);
    std::vector<solver::Move> line = solver::Solve(solver::PositionOf(gameRecord)).moves;
    line.resize(std::min<size_t>(line.size() - 1, 14));
    const std::vector<Seen> seen = PlayLine(line);
    ASSERT_FALSE(HasFailure());
    std::mt19937 random(2024);
    size_t at = line.size(), taken = 0;
    std::string keys;
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        const bool undo = random() % 5 < 3;  // more back than forth, so both ends are met
        keys += undo ? kUndo : kRedo;
        if (undo && at > 0) {
            expected.push_back(ExpectedTakeBack(seen[at - 1].shot->record, seen[at].shot->record, line[at - 1]));
            --at;
            ++taken;
        } else if (undo) {
            expected.push_back(assist::kNothingToTakeBack);
        } else if (at < line.size()) {
            expected.push_back(ExpectedAgain(seen[at + 1].move));
            ++at;
        } else {
            expected.push_back(assist::kNothingToDoAgain);
        }
    }
    const size_t from = said_.size();
    Type(keys);
    StepAllTyped();
    ASSERT_EQ(said_.size(), from + expected.size()) << AllSaid(from);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(said_[from + i], expected[i]) << "key " << i;
    EXPECT_NE(std::count(expected.begin(), expected.end(), assist::kNothingToTakeBack), 0) << "the flood never met the first move";
    ExpectAt(seen[at], "after the flood, at move " + std::to_string(at));
    EXPECT_EQ(companion_->Undos().UndosThisDeal(), taken);
}

// A new move forgets what could be done again; undo still goes back along
// the new line.
TEST_F(UndoGame, ANewMoveForgetsWhatCouldBeDoneAgain) {
    const int32_t seed = ClearableSeed(300);
    DealNumber(seed);
    const std::vector<solver::Move> line = solver::Solve(solver::PositionOf(gameRecord)).moves;
    const std::vector<Seen> seen = PlayLine({line[0], line[1]});
    EXPECT_TRUE(StartsWith(Answer(kUndo), "Took back "));
    Type(" ");  // a draw: another move than the one taken back, unless that was a draw too
    Settle();
    EXPECT_EQ(Answer(kRedo), assist::kNothingToDoAgain);
    EXPECT_TRUE(StartsWith(Answer(kUndo), "Took back the draw of the ")) << said_.back();
    ExpectAt(seen[1], "the new move taken back");
}

// Where the keys refuse, they change nothing and say why.
TEST_F(UndoGame, RefusedInEachStateThatRefusesThem) {
    const int32_t seed = ClearableSeed(100);
    // Two moves, the second taken back: without the state's refusal, both keys would act.
    const auto dealtWithBoth = [&] {
        DealNumber(seed);
        const std::vector<solver::Move> line = solver::Solve(solver::PositionOf(gameRecord)).moves;
        PlayLine({line[0], line[1]});
        Answer(kUndo);
    };
    const struct {
        const char* state;
        std::function<void()> setUp;
        GameState gameState;
        const char* undo;
        const char* redo;
        uint32_t undos;  // taken back in the deal before the keys
    } cases[] = {
        {"the title", [&] { Settle(); }, GameState::Title, assist::kNothingToTakeBack, assist::kNothingToDoAgain, 0},
        {"a deal without a move", [&] { DealNumber(seed); }, GameState::Play, assist::kNothingToTakeBack,
         assist::kNothingToDoAgain, 0},
        {"the menu",
         [&] {
             dealtWithBoth();
             Type("M");
             Settle();
         },
         GameState::Menu, "Nothing to take back in the menu.", "Nothing to do again in the menu.", 1},
        {"the stylus held",
         [&] {
             dealtWithBoth();
             feed_.Push(host::Event{host::EventKind::StylusDown, 120, 300, 0});  // on nothing
             Settle();
         },
         GameState::Play, "Nothing taken back while the stylus is held.",
         "Nothing done again while the stylus is held.", 1},
    };
    for (const auto& c : cases) {
        game_fixture::ResetWorld();
        Start(inline_);
        feed_ = host::InputFeed();
        said_.clear();
        c.setUp();
        ASSERT_FALSE(HasFailure()) << c.state;
        ASSERT_EQ(gameRecord.gameState, c.gameState) << c.state;
        const auto before = TakeNow();
        EXPECT_EQ(Answer(kUndo), c.undo) << c.state;
        EXPECT_EQ(Answer(kRedo), c.redo) << c.state;
        EXPECT_EQ(SeenDifference(*before, *TakeNow()), "") << c.state << ": a refused key changed the game";
        EXPECT_EQ(companion_->Undos().UndosThisDeal(), c.undos) << c.state << ": a refused undo was counted";
    }
}

// Keys typed on a cleared table wait for the next deal, which has nothing to
// take back: the cleared deal is never taken back.
TEST_F(UndoGame, AClearedTableIsNeverTakenBack) {
    const int32_t seed = ClearableSeed(200);
    DealNumber(seed);
    std::string keys;
    for (const solver::Move& move : solver::Solve(solver::PositionOf(gameRecord)).moves) keys += KeyOf(move);
    Type(keys);
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Cleared; })) << AllSaid();
    Type(kUndo + kRedo);
    const int cleared = StepUntilSaid("Table cleared.", 0);
    ASSERT_GE(cleared, 0) << AllSaid();
    const size_t at = static_cast<size_t>(cleared);
    ASSERT_TRUE(StepUntil([&] { return said_.size() >= at + 4; })) << AllSaid(at);
    EXPECT_TRUE(StartsWith(said_[at + 1], "Next deal, number ")) << AllSaid(at);
    EXPECT_EQ(said_[at + 2], assist::kNothingToTakeBack);
    EXPECT_EQ(said_[at + 3], assist::kNothingToDoAgain);
    EXPECT_NE(records_[at + 2].dealSeed, seed);
    EXPECT_EQ(records_[at + 2].gameState, GameState::Play);
    EXPECT_EQ(companion_->Undos().UndosThisDeal(), 0u);
}

// The verdict and the hint are the position's put back: a draw that makes a
// clearable deal stuck, taken back and done again.
TEST_F(UndoGame, TheVerdictAndTheHintFollowThePositionPutBack) {
    int32_t seed = 0;
    for (;; ++seed) {
        solver::Position drawn = solver::DealPosition(seed);
        drawn.wasteRank = solver::RankOf(drawn.stock.front());
        drawn.stock.erase(drawn.stock.begin());
        if (solver::Solve(solver::DealPosition(seed)).clearable && !solver::Solve(drawn).clearable) break;
    }
    DealNumber(seed);
    const std::string deal = "Kestrel · deal " + std::to_string(seed);
    // Steps until the verdict is said, exactly those words, from `from` on.
    const auto verdictSaid = [&](const std::string& verdict, size_t from) {
        return StepUntil([&] { return std::find(said_.begin() + static_cast<std::ptrdiff_t>(from), said_.end(), verdict) != said_.end(); }, 100);
    };
    Type("V");
    ASSERT_TRUE(verdictSaid("Can be cleared.", 0)) << AllSaid();
    const auto hint = [&] {
        const size_t from = said_.size();
        Type("H");
        EXPECT_TRUE(StepUntil([&] { return said_.size() > from; }, 50)) << "H said nothing";
        return said_.size() > from ? said_[from] : "";
    };
    const std::string dealtHint = hint();
    EXPECT_EQ(vdev::StatusText(), deal + " · can be cleared · 1 hint");
    Type(" ");
    ASSERT_TRUE(verdictSaid("Cannot be cleared any more.", 0)) << AllSaid();
    const std::string drawnHint = hint();
    EXPECT_TRUE(StartsWith(drawnHint, "Cannot be cleared any more. ")) << drawnHint;
    EXPECT_EQ(vdev::StatusText(), deal + " · cannot be cleared any more · 2 hints");
    size_t from = said_.size();
    EXPECT_TRUE(StartsWith(Answer(kUndo), "Took back the draw of the "));
    ASSERT_TRUE(verdictSaid("Can be cleared.", from)) << AllSaid(from);
    EXPECT_EQ(vdev::StatusText(), deal + " · can be cleared · 2 hints");
    EXPECT_EQ(hint(), dealtHint);
    from = said_.size();
    EXPECT_TRUE(StartsWith(Answer(kRedo), "Again: drew "));
    ASSERT_TRUE(verdictSaid("Cannot be cleared any more.", from)) << AllSaid(from);
    EXPECT_EQ(vdev::StatusText(), deal + " · cannot be cleared any more · 3 hints");
    EXPECT_EQ(hint(), drawnHint);
}

// A real journal beside the game.
class UndoGameJournal : public UndoGame {
protected:
    assist::Journal OpenJournal() override {
        return assist::OpenJournal(scratch_.Path(), assist::Journal::Mode::ReadWrite, [](const std::string&) {});
    }
    stats_test::ScratchFolder scratch_;
};

// The deal's undos are written with it; a deal without one is written as
// before undos were counted.
TEST_F(UndoGameJournal, TheDealsUndosAreWrittenWithIt) {
    const int32_t seed = ClearableSeed(50);
    DealNumber(seed);
    const std::vector<solver::Move> line = solver::Solve(solver::PositionOf(gameRecord)).moves;
    PlayLine({line[0], line[1], line[2]});
    Answer(kUndo);
    Answer(kUndo);
    Answer(kRedo);
    Answer(kUndo);
    Type("MN");
    ASSERT_GE(StepUntilSaid("New deal, number ", 0), 0) << AllSaid();
    Settle();
    Type(" ");
    Settle();
    companion_->Finish();
    const std::vector<assist::DealEntry>& entries = companion_->Stats()->Records().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].deal, static_cast<uint32_t>(seed));
    EXPECT_EQ(entries[0].undos, 3u);
    EXPECT_EQ(entries[1].undos, 0u);
    const std::string journal = stats_test::ReadWhole(scratch_ / "stats.journal");
    EXPECT_EQ(journal, assist::FormatEntry(entries[0]) + assist::FormatEntry(entries[1]));
    const size_t second = journal.find('\n') + 1;
    EXPECT_NE(journal.find(" hints=0 undos=3 seconds="), std::string::npos) << journal;
    EXPECT_EQ(journal.find("undos", second), std::string::npos) << "a deal without undos: " << journal;
}

}  // namespace
