// Keyboard play: what each key becomes on each screen, and the real game
// played from the keyboard through the input feed on the headless device: a
// whole clearing line typed at once clears the table and the next deal keeps
// the score; the menu's keys act only while it shows. Then the whole
// companion: the assistant's and the statistics' keys make no move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assist/assistant/analyst.h"
#include "assist/game_companion.h"
#include "assist/stats/stats_panel.h"
#include "assist/access/keyboard_play.h"
#include "assist/access/player_companion.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "host/common/input_feed.h"
#include "host/players.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"
#include "solver/solver.h"
#include "tests/assist/stats_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using host::Event;
using host::EventKind;

constexpr uint32_t kA = 0xC3;
constexpr uint32_t kEsc = host::kPlayerKeyEscape;

std::string Events(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        if (!out.empty()) out += " ";
        switch (e.kind) {
            case EventKind::StylusDown: out += "D" + std::to_string(e.x) + "," + std::to_string(e.y); break;
            case EventKind::StylusUp: out += "U" + std::to_string(e.x) + "," + std::to_string(e.y); break;
            case EventKind::KeyDown: out += e.key == kA ? "A+" : "?+"; break;
            case EventKind::KeyUp: out += e.key == kA ? "A-" : "?-"; break;
            default: out += "?"; break;
        }
    }
    return out;
}

GameRecord InState(GameState state) {
    GameRecord record{};
    record.gameState = state;
    return record;
}

// Taps land on the named tap points, inside the zone the key means, and are
// lifted at (120, 300).
TEST(KeyboardPlay, EachKeyOnEachScreen) {
    constexpr TouchZone kWholeScreen{0, 0, SCREEN_LAST_X, SCREEN_LAST_Y};  // the title takes a touch anywhere
    const struct {
        GameState state;
        uint32_t key;
        bool stylusHeld;
        const char* events;
        TouchZone pressedIn;
    } cases[] = {
        {GameState::Title, ' ', false, "D120,160 U120,300", kWholeScreen},
        {GameState::Title, '\r', false, "D120,160 U120,300", kWholeScreen},
        {GameState::Title, '1', false, ""},
        {GameState::Title, kEsc, false, ""},
        {GameState::Title, 'N', false, ""},
        {GameState::Title, ' ', true, ""},
        {GameState::Play, '1', false, "D17,150 U120,300", ColumnZone(1)},
        {GameState::Play, '2', false, "D51,150 U120,300", ColumnZone(2)},
        {GameState::Play, '3', false, "D85,150 U120,300", ColumnZone(3)},
        {GameState::Play, '4', false, "D119,150 U120,300", ColumnZone(4)},
        {GameState::Play, '5', false, "D153,150 U120,300", ColumnZone(5)},
        {GameState::Play, '6', false, "D187,150 U120,300", ColumnZone(6)},
        {GameState::Play, '7', false, "D221,150 U120,300", ColumnZone(7)},
        {GameState::Play, '0', false, ""},
        {GameState::Play, '8', false, ""},
        {GameState::Play, '9', false, ""},
        {GameState::Play, ' ', false, "A+ A-"},
        {GameState::Play, '\r', false, "A+ A-"},
        {GameState::Play, kEsc, false, "D24,10 U120,300", MENU_BUTTON_ZONE},
        {GameState::Play, 'M', false, "D24,10 U120,300", MENU_BUTTON_ZONE},
        {GameState::Play, 'N', false, ""},
        {GameState::Play, 'R', false, ""},
        {GameState::Play, 'W', false, ""},
        {GameState::Play, '3', true, ""},
        {GameState::Menu, kEsc, false, "D31,78 U120,300", RESUME_ZONE},
        {GameState::Menu, 'N', false, "D31,31 U120,300", NEW_DEAL_ZONE},
        {GameState::Menu, 'R', false, "D31,56 U120,300", REPLAY_ZONE},
        {GameState::Menu, 'M', false, ""},
        {GameState::Menu, '1', false, ""},
        {GameState::Menu, ' ', false, ""},
        {GameState::Deal, '1', false, ""},
        {GameState::Cleared, ' ', false, ""},
    };
    for (const auto& c : cases) {
        const std::vector<Event> events = assist::KeyboardPlay(c.key, InState(c.state), c.stylusHeld, kA);
        const std::string where = "state " + std::to_string(static_cast<int>(c.state)) + " key " +
                                  std::to_string(c.key) + (c.stylusHeld ? " held" : "");
        EXPECT_EQ(Events(events), c.events) << where;
        if (events.empty() || events[0].kind != EventKind::StylusDown) continue;
        EXPECT_TRUE(c.pressedIn.Contains(events[0].x, events[0].y)) << where << ": pressed outside its zone";
        if (c.state == GameState::Play && c.pressedIn.top == TABLE_BAND.top) {
            EXPECT_EQ(ColumnUnder(events[0].x), assist::ColumnOfKey(c.key)) << where;
        }
    }
}

// The game on the headless device, its input coming through a feed as on the
// desktop, with the players' companion registered.
class KeyboardGame : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        host::SetCompanion(&companion_);
    }
    void TearDown() override {
        host::SetCompanion(nullptr);
        GameTest::TearDown();
    }

    void Type(const std::string& keys) {
        for (char key : keys) feed_.PushPlayerKey(static_cast<uint32_t>(key));
    }

    // What the window procedure does with each event, then one step.
    void Step() {
        Event e;
        while (feed_.Next(&e)) Apply(e);
        feed_.StepBoundary();
        RunStep();
    }
    // Steps until `done` holds, at most `limit` steps; false if it never did.
    template <typename Done>
    bool StepUntil(Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool AllTyped() { return feed_.Empty(); }
    void StepAllTyped() {
        ASSERT_TRUE(StepUntil([this] { return AllTyped(); }));
        Step();  // the last event's step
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

    std::vector<std::string> said_;
    assist::PlayerCompanion companion_{[this](const std::string& s) { said_.push_back(s); }};
    host::InputFeed feed_;
};

solver::Position PositionNow() {
    const GameRecord& g = gameRecord;
    solver::Position p;
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row)
            if (g.Tableau[col][row] != 0) p.columns[col - 1].push_back(g.Tableau[col][row]);
    p.wasteRank = g.wasteRank;
    for (int pos = g.cardsDealt + 1; pos <= DECK_CARDS; ++pos) p.stock.push_back(g.Deck[pos]);
    p.superBonus = g.superBonus;
    return p;
}

std::string KeysFor(const std::vector<solver::Move>& moves) {
    std::string keys;
    for (const solver::Move& m : moves) keys += m.IsDraw() ? ' ' : static_cast<char>('0' + m.column);
    return keys;
}

std::string Joined(const std::vector<std::string>& said) {
    std::string all;
    for (const std::string& s : said) all += s + "\n";
    return all;
}

bool Said(const std::vector<std::string>& said, const std::string& start) {
    for (const std::string& s : said)
        if (s.rfind(start, 0) == 0) return true;
    return false;
}

// Deals by Space on the title (new deals from the menu until one can be
// cleared), then types the solver's whole line at once.
TEST_F(KeyboardGame, AClearingLineTypedAtOnceClearsTheTableAndTheScoreIsCarried) {
    Type("1 ");  // the digit does nothing on the title
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    solver::Verdict verdict = solver::Solve(PositionNow());
    for (int deals = 1; !verdict.clearable; ++deals) {
        ASSERT_LT(deals, 20);
        Type("\x1bN");
        StepAllTyped();
        ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
        verdict = solver::Solve(PositionNow());
    }
    const int32_t seed = gameRecord.dealSeed;
    const std::string line = KeysFor(verdict.moves);
    said_.clear();
    Type(line + " ");  // and a draw typed ahead, for the next deal
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Cleared; })) << "line " << line << "; said: " << Joined(said_);
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    const uint32_t carried = gameRecord.score;
    EXPECT_GT(carried, 0u);
    EXPECT_NE(gameRecord.dealSeed, seed);
    StepAllTyped();
    EXPECT_EQ(gameRecord.stockLeft, 15) << "the draw typed during the cleared table was lost";
    EXPECT_GE(gameRecord.score, carried);
    EXPECT_TRUE(Said(said_, "Table cleared. Score " + std::to_string(carried) + "."));
    EXPECT_TRUE(Said(said_, "Next deal, number " + std::to_string(gameRecord.dealSeed) + "."));
    EXPECT_TRUE(Said(said_, "Drew "));
    size_t plays = 0;
    for (const std::string& s : said_) plays += s.find(" on ") != std::string::npos;
    EXPECT_EQ(plays, line.size() - std::count(line.begin(), line.end(), ' ')) << "one sentence per play";
}

TEST_F(KeyboardGame, MenuKeysActOnlyWhileTheMenuShows) {
    vdev::SetTick(5000);
    Type(" ");
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    const int32_t seed = gameRecord.dealSeed;
    GameRecord dealt = gameRecord;

    Type("NR");  // not in play
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    EXPECT_EQ(gameRecord.dealSeed, seed);

    Type("\x1b");
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
    Type("1 M");  // no column, no draw, no menu again in the menu
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Menu);
    EXPECT_EQ(std::memcmp(gameRecord.Tableau, dealt.Tableau, sizeof dealt.Tableau), 0);
    EXPECT_EQ(gameRecord.stockLeft, 16);

    Type("\x1b");  // resumes; and the menu opens again with Escape
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Play);
    Type("\x1b");
    StepAllTyped();
    EXPECT_EQ(gameRecord.gameState, GameState::Menu) << "the last tap acted on the menu by itself";

    Type("R");
    ASSERT_TRUE(StepUntil([this] { return gameRecord.gameState == GameState::Play && AllTyped(); }));
    EXPECT_EQ(gameRecord.dealSeed, seed);
    Type("MN");
    StepAllTyped();
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    EXPECT_TRUE(Said(said_, "Same deal again, number " + std::to_string(seed) + "."));
    EXPECT_TRUE(Said(said_, "New deal, number " + std::to_string(gameRecord.dealSeed) + "."));
    EXPECT_TRUE(Said(said_, "Back to the game."));
}

// The program's whole companion over the same game: H, V and S answer
// through the host and never move a card; the deal they were used on is
// recorded with its hints when it ends.
class CompanionGame : public KeyboardGame {
protected:
    void SetUp() override {
        KeyboardGame::SetUp();
        host::SetCompanion(&whole_);
    }

    std::unique_ptr<assist::StatsKeeper> OpenStats() {
        return std::make_unique<assist::StatsKeeper>(
            assist::OpenJournal(scratch_.Path(), assist::Journal::Mode::ReadWrite, [](const std::string&) {}),
            [](const uint16_t* pixels) {
                host::SetPanel(pixels, {assist::kPanelX, assist::kPanelY, assist::kPanelWidth, assist::kPanelHeight});
            });
    }
    const std::vector<assist::DealEntry>& Recorded() const { return whole_.Stats()->Records().Entries(); }

    stats_test::ScratchFolder scratch_;
    assist::InlineAnalyst analyst_;
    assist::GameCompanion whole_{[this](const std::string& s) { said_.push_back(s); }, analyst_, false,
                                 [this] { return OpenStats(); }};
};

TEST_F(CompanionGame, AssistantAndStatisticsKeysMakeNoMove) {
    vdev::SetTick(5000);
    Type(" ");
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    Step();  // the assistant looks before each step
    const GameRecord dealt = gameRecord;
    const std::string deal = "deal " + std::to_string(dealt.dealSeed);
    EXPECT_EQ(vdev::StatusText(), "Kestrel · " + deal);

    Type("H");
    StepAllTyped();
    Step();
    EXPECT_GT(vdev::Mark().w, 0) << "no hint was marked";
    EXPECT_EQ(vdev::StatusText(), "Kestrel · " + deal + " · 1 hint");
    Type("V");
    StepAllTyped();
    Step();
    const bool clearable = solver::Solve(PositionNow()).clearable;
    EXPECT_EQ(vdev::StatusText(), "Kestrel · " + deal + (clearable ? " · can be cleared" : " · cannot be cleared any more") +
                                      " · 1 hint");
    Type("S");
    StepAllTyped();
    EXPECT_NE(vdev::PanelPixels(), nullptr) << "S showed no panel";
    EXPECT_EQ(std::memcmp(gameRecord.Tableau, dealt.Tableau, sizeof dealt.Tableau), 0);
    EXPECT_EQ(gameRecord.stockLeft, dealt.stockLeft);
    EXPECT_EQ(gameRecord.score, dealt.score);
    EXPECT_TRUE(Recorded().empty());

    Type(" ");  // a draw: only a deal with a move is recorded
    StepAllTyped();
    Type("\x1bN");  // a new deal ends this one
    StepAllTyped();
    ASSERT_TRUE(StepUntil([] { return gameRecord.gameState == GameState::Play; }));
    ASSERT_EQ(Recorded().size(), 1u);
    const assist::DealEntry& ended = Recorded()[0];
    EXPECT_EQ(ended.deal, static_cast<uint32_t>(dealt.dealSeed));
    EXPECT_EQ(ended.ending, assist::DealEnding::NewDeal);
    EXPECT_EQ(ended.hints, 1u);
    EXPECT_EQ(vdev::StatusText().find(" hint"), std::string::npos) << "the hints were carried to the next deal";

    whole_.Finish();  // the game ends with this deal untouched: not a deal played
    EXPECT_EQ(Recorded().size(), 1u);
    Type(" ");
    StepAllTyped();
    whole_.Finish();  // the game ends with this deal in play
    ASSERT_EQ(Recorded().size(), 2u);
    EXPECT_EQ(Recorded()[1].ending, assist::DealEnding::Quit);
}

}  // namespace
