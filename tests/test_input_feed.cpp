// The input feed: what each game step is handed, for sequences of input as a
// host translates them. Events are written as tokens: D U M (stylus down, up,
// move, with @x,y), A+ A- C+ C- (keys A and C down, up), F- F+ (focus lost,
// gained), X (close), P1 (player key '1'). The steps come out separated by
// " | "; "?1" marks where the companion was handed player key '1' ("?1h":
// with the stylus held).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/common/input_feed.h"
#include "host/players.h"

namespace {

using host::Event;
using host::EventKind;
// A device event's token.
Event ParseEvent(const std::string& token) {
    Event event{};
    int x = 0, y = 0;
    const size_t at = token.find('@');
    if (at != std::string::npos) std::sscanf(token.c_str() + at + 1, "%d,%d", &x, &y);
    event.x = static_cast<uint16_t>(x);
    event.y = static_cast<uint16_t>(y);
    switch (token[0]) {
        case 'D': event.kind = EventKind::StylusDown; break;
        case 'U': event.kind = EventKind::StylusUp; break;
        case 'M': event.kind = EventKind::StylusMove; break;
        case 'A': case 'C': event.kind = token[1] == '+' ? EventKind::KeyDown : EventKind::KeyUp; event.key = token[0]; break;
        case 'F': event.kind = token[1] == '+' ? EventKind::FocusGained : EventKind::FocusLost; break;
        case 'X': event.kind = EventKind::Close; break;
        default: ADD_FAILURE() << "bad token " << token;
    }
    return event;
}


std::string Token(const Event& event) {
    const std::string at = "@" + std::to_string(event.x) + "," + std::to_string(event.y);
    switch (event.kind) {
        case EventKind::StylusDown: return "D" + at;
        case EventKind::StylusUp: return "U" + at;
        case EventKind::StylusMove: return "M" + at;
        case EventKind::KeyDown: return std::string(1, static_cast<char>(event.key)) + "+";
        case EventKind::KeyUp: return std::string(1, static_cast<char>(event.key)) + "-";
        case EventKind::FocusLost: return "F-";
        case EventKind::FocusGained: return "F+";
        case EventKind::Close: return "X";
    }
    return "?";
}

// Player key '1' taps at (5,5) and lifts at (9,9), unless the stylus is held;
// '2' presses and releases A; every other key does nothing. The game reads
// input in the steps `reads` says 'y' for (every step past its end).
class FakeCompanion : public host::Companion {
public:
    std::vector<Event> OnPlayerKey(uint32_t key, bool stylusHeld) override {
        *log += " ?" + std::string(1, static_cast<char>(key)) + (stylusHeld ? "h" : "");
        if (key == '1' && !stylusHeld) return {ParseEvent("D@5,5"), ParseEvent("U@9,9")};
        if (key == '2') return {ParseEvent("A+"), ParseEvent("A-")};
        return {};
    }
    void BetweenSteps() override { ++boundaries; }
    bool GameReadsInput() const override {
        return boundaries >= static_cast<int>(reads.size()) || reads[static_cast<size_t>(boundaries)] == 'y';
    }
    std::string* log = nullptr;
    std::string reads;
    int boundaries = 0;
};

// Feeds the tokens in at once and runs steps until everything is delivered.
std::string Steps(const std::string& input, FakeCompanion* companion = nullptr) {
    std::string out;
    if (companion != nullptr) companion->log = &out;
    host::SetCompanion(companion);
    host::InputFeed feed;
    std::istringstream tokens(input);
    for (std::string token; tokens >> token;) {
        if (token[0] == 'P')
            feed.PushPlayerKey(static_cast<uint32_t>(token[1]));
        else
            feed.Push(ParseEvent(token));
    }
    for (int step = 0; step < 100; ++step) {
        Event event;
        while (feed.Next(&event)) out += " " + Token(event);
        if (feed.Empty()) break;
        out += " |";
        feed.StepBoundary();
    }
    host::SetCompanion(nullptr);
    return out.empty() ? out : out.substr(1);
}

struct Case {
    const char* what;
    const char* input;
    const char* steps;
};

TEST(InputFeed, HandsEachStepOneChangeOfTheStylusAndOfEachKey) {
    const Case cases[] = {
        {"a quick click", "D@1,2 U@1,2", "D@1,2 | U@1,2"},
        {"two quick clicks", "D@1,2 U@1,2 D@3,4 U@3,4", "D@1,2 | U@1,2 | D@3,4 | U@3,4"},
        {"moves while down come with the press", "D@1,1 M@2,2 M@3,3 U@3,3", "D@1,1 M@2,2 M@3,3 | U@3,3"},
        {"a move after the release waits for it", "D@1,1 U@1,1 M@2,2", "D@1,1 | U@1,1 M@2,2"},
        {"a quick key", "A+ A-", "A+ | A-"},
        {"two keys change in the same step", "A+ C+ A- C-", "A+ C+ | A- C-"},
        {"a key waits behind the stylus, in order", "D@1,1 U@1,1 A+ A-", "D@1,1 | U@1,1 | A+ | A-"},
        {"the stylus waits behind a key, in order", "A+ A- D@1,1 U@1,1", "A+ | A- | D@1,1 | U@1,1"},
        {"key repeats are no change", "A+ A+ A+ A-", "A+ A+ A+ | A-"},
        {"a release the game never saw pressed passes", "A- C+ C-", "A- C+ | C-"},
        {"a press while pressed only moves", "D@1,1 D@2,2 U@2,2", "D@1,1 D@2,2 | U@2,2"},
        {"a press waits for a step after another release", "A+ D@1,1 A- U@1,1 C+ D@2,2",
         "A+ D@1,1 | A- U@1,1 | C+ D@2,2"},
        {"releases share a step", "A+ C+ D@1,1 A- C- U@1,1", "A+ C+ D@1,1 | A- C- U@1,1"},
        {"focus and close never wait", "D@1,1 F- U@1,1 F+ X", "D@1,1 F- | U@1,1 F+ X"},
        {"a press held over many steps", "D@1,1 M@2,2", "D@1,1 M@2,2"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Steps(c.input), c.steps) << c.what;
}

TEST(InputFeed, PlayerKeysGoToTheCompanionWhenTheyReachTheFront) {
    const Case cases[] = {
        {"a key becomes a tap, paced", "P1", "?1 D@5,5 | U@9,9"},
        {"keys typed at once play one after another", "P1 P1 P1",
         "?1 D@5,5 | U@9,9 ?1 | D@5,5 | U@9,9 ?1 | D@5,5 | U@9,9"},
        {"the tap goes before what came after the key", "P1 D@7,7 U@7,7", "?1 D@5,5 | U@9,9 | D@7,7 | U@7,7"},
        {"asked at delivery: the pointer holds the stylus", "D@7,7 P1 U@7,7", "D@7,7 ?1h | U@7,7"},
        {"a key becomes a button press", "P2 P2", "?2 A+ | A- ?2 | A+ | A-"},
        {"a tap after a button press waits for the release's step", "P2 P1 P2",
         "?2 A+ | A- ?1 | D@5,5 | U@9,9 ?2 | A+ | A-"},
        {"a key the companion drops", "P9 A+", "?9 A+"},
    };
    for (const Case& c : cases) {
        FakeCompanion companion;
        EXPECT_EQ(Steps(c.input, &companion), c.steps) << c.what;
    }
}

TEST(InputFeed, WithoutACompanionPlayerKeysAreDropped) { EXPECT_EQ(Steps("P1 D@1,1 P2"), "D@1,1"); }

TEST(InputFeed, HoldsInputWhileTheGameIgnoresIt) {
    FakeCompanion companion;
    companion.reads = "ynny";
    EXPECT_EQ(Steps("D@1,1 U@1,1 P2", &companion), "D@1,1 | | | U@1,1 ?2 | A+ | A-");
    EXPECT_EQ(companion.boundaries, 5);
}

}  // namespace
