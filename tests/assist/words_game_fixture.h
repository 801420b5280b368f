// The game on the headless device with the program's whole companion, its
// input through a feed as on the desktop, and what it says kept with the
// record and the waste the screen showed when it was said; and W's words
// read back. Shared by the tests of the words and of the undo keys.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "assist/access/words.h"
#include "assist/assistant/analyst.h"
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
#include "tests/support/game_fixture.h"

namespace words_game {

using host::Event;
using host::EventKind;

// The cards the top of the waste fan can be, as the frame shows it (plain
// pictures: one colour per card). Read at the top card's right edge, which
// lies over the background: the first waste card is drawn opaque, the
// others blended with what lies under them.
inline std::vector<CardId> WasteOnScreen() {
    const int x = WASTE_X + gameRecord.wasteOffset - WASTE_STEP + CARD_WIDTH - 2;
    const uint16_t pixel = surface.backBuffer[x + 256 * (PILE_Y + CARD_HEIGHT / 2)];
    std::vector<CardId> cards;
    for (CardId card = 1; card <= DECK_CARDS; ++card) {
        const uint16_t colour = game_fixture::CardColour(card);
        if (pixel == colour || pixel == surface.Mix(colour, BACKGROUND)) cards.push_back(card);
    }
    return cards;
}

inline std::string Names(const std::vector<CardId>& cards) {
    std::string names;
    for (CardId card : cards) names += (names.empty() ? "" : " or ") + assist::CardName(card);
    return names.empty() ? "no card" : names;
}

// "7 of hearts" back to its card; 0 for anything else.
inline CardId CardNamed(const std::string& name) {
    for (CardId card = 1; card <= DECK_CARDS; ++card)
        if (assist::CardName(card) == name) return card;
    return 0;
}

// The whole position as W says it.
struct SaidPosition {
    bool menu = false;
    CardId waste = 0;
    std::array<CardId, COLUMNS + 1> nearest{};
    std::array<int, COLUMNS + 1> count{};
    int stock = -1;
    long score = -1;
    long super = -1;
};

inline std::optional<SaidPosition> ParsePosition(const std::string& sentence) {
    static const std::regex whole(
        R"(^(The menu is open\. )?Waste ([a-z0-9 ]+)\.((?: Column [1-7]: (?:empty|[a-z0-9 ]+, [0-9]+ cards?)\.){7}) Stock ([0-9]+)\. Score ([0-9]+), SUPER ([0-9]+)\.$)");
    static const std::regex column(R"( Column ([1-7]): (?:empty|([a-z0-9 ]+), ([0-9]+) cards?)\.)");
    std::smatch m;
    if (!std::regex_match(sentence, m, whole)) return std::nullopt;
    SaidPosition p;
    p.menu = m[1].matched;
    p.waste = CardNamed(m[2]);
    p.stock = std::stoi(m[4]);
    p.score = std::stol(m[5]);
    p.super = std::stol(m[6]);
    const std::string columns = m[3];
    for (std::sregex_iterator it(columns.begin(), columns.end(), column), end; it != end; ++it) {
        const int c = std::stoi((*it)[1]);
        if ((*it)[2].matched) {
            p.nearest[c] = CardNamed((*it)[2]);
            p.count[c] = std::stoi((*it)[3]);
        }
    }
    return p;
}

inline bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The game on the headless device, its input through a feed as on the
// desktop, with the whole companion registered; what it says is kept.
class WordsGame : public game_fixture::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start(inline_);
    }
    void TearDown() override {
        host::SetCompanion(nullptr);
        GameTest::TearDown();
    }

    // A fresh companion (as a program's start makes), with its analyst and
    // the statistics OpenStats gives.
    void Start(assist::Analyst& analyst) {
        host::SetCompanion(nullptr);
        companion_ = std::make_unique<assist::GameCompanion>([this](const std::string& s) { Heard(s); }, analyst, false,
                                                             [this] { return OpenStats(); });
        host::SetCompanion(companion_.get());
    }

    // Statistics that are off; a test may keep them somewhere.
    virtual assist::Journal OpenJournal() {
        return assist::Journal::Off("kept nowhere in this test", [](const std::string&) {});
    }
    std::unique_ptr<assist::StatsKeeper> OpenStats() {
        return std::make_unique<assist::StatsKeeper>(OpenJournal(), [](const uint16_t* pixels) {
            host::SetPanel(pixels, {assist::kPanelX, assist::kPanelY, assist::kPanelWidth, assist::kPanelHeight});
        });
    }

    // Each sentence, with what the record and the frame held when it was said.
    virtual void Heard(const std::string& sentence) {
        said_.push_back(sentence);
        records_.push_back(gameRecord);
        screenWaste_.push_back(WasteOnScreen());
        marksWhenSaid_.push_back(vdev::MarksSet());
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
    template <typename Done>
    bool StepUntil(Done done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Steps until a sentence from `from` on starts with `start`; its index, or -1.
    int StepUntilSaid(const std::string& start, size_t from, int limit = 3000) {
        int found = -1;
        StepUntil(
            [&] {
                for (size_t i = from; i < said_.size(); ++i)
                    if (StartsWith(said_[i], start)) return found = static_cast<int>(i), true;
                return false;
            },
            limit);
        return found;
    }
    void StepAllTyped() {
        ASSERT_TRUE(StepUntil([this] { return feed_.Empty(); }));
        Step();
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
    int CountSaid(const std::string& start) const {
        int n = 0;
        for (const std::string& s : said_) n += StartsWith(s, start);
        return n;
    }

    std::vector<std::string> said_;
    std::vector<GameRecord> records_;
    std::vector<std::vector<CardId>> screenWaste_;
    std::vector<uint64_t> marksWhenSaid_;
    assist::InlineAnalyst inline_;
    std::unique_ptr<assist::GameCompanion> companion_;
    host::InputFeed feed_;
};

// The positions W gives are the record's, and the waste is the card the
// screen shows; the index of the sentence checked.
inline void ExpectPositionTrue(const std::string& sentence, const GameRecord& g, const std::vector<CardId>& screenWaste,
                        const std::string& where) {
    const std::optional<SaidPosition> p = ParsePosition(sentence);
    ASSERT_TRUE(p.has_value()) << where << ": W said " << sentence;
    EXPECT_EQ(p->menu, g.gameState == GameState::Menu) << where;
    EXPECT_NE(std::find(screenWaste.begin(), screenWaste.end(), p->waste), screenWaste.end())
        << where << ": W said " << sentence << "; the screen shows " << Names(screenWaste);
    EXPECT_EQ(RankOf(p->waste), g.wasteRank) << where;
    for (int c = 1; c <= COLUMNS; ++c) {
        int row = ROWS;
        while (row >= 1 && g.Tableau[c][row] == 0) --row;
        EXPECT_EQ(p->count[c], row) << where << " column " << c;
        EXPECT_EQ(p->nearest[c], row == 0 ? 0 : g.Tableau[c][row]) << where << " column " << c;
    }
    EXPECT_EQ(p->stock, g.stockLeft) << where;
    EXPECT_EQ(p->score, static_cast<long>(g.score)) << where;
    EXPECT_EQ(p->super, static_cast<long>(g.superBonus)) << where;
}

}  // namespace words_game
