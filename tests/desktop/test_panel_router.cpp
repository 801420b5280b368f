// The players' panels' share of a desktop's mouse and keys, the same for the
// SDL and the Windows hosts: what opens the panels, what an open panel keeps
// from the game, and what still reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/input_feed.h"
#include "host/common/panel_router.h"
#include "host/players.h"

namespace {

using Kind = host::PanelInput::Kind;
using Button = host::PanelInput::Button;
using Key = host::PanelInput::Key;

// Records what the router hands over: player keys in `keys` and panel presses as {x, y} in
// `presses`. `open` answers PanelTakesInput. It returns no events, so only the router could put
// anything in the feed.
class FakeCompanion final : public host::Companion {
public:
    std::vector<host::Event> OnPlayerKey(uint32_t key, bool) override {
        keys.push_back(key);
        return {};
    }
    void BetweenSteps() override {}
    bool GameReadsInput() const override { return true; }
    void OnPanelPress(int x, int y) override { presses.push_back({x, y}); }
    bool PanelTakesInput() const override { return open; }

    bool open = false;
    std::vector<uint32_t> keys;
    std::vector<std::vector<int>> presses;
};

host::PanelInput Mouse(Kind kind, Button button, int x = 0, int y = 0) {
    host::PanelInput in;
    in.kind = kind;
    in.button = button;
    in.x = x;
    in.y = y;
    return in;
}

host::PanelInput KeyInput(Kind kind, Key key, bool repeat = false) {
    host::PanelInput in;
    in.kind = kind;
    in.key = key;
    in.repeat = repeat;
    return in;
}

class PanelRouterTest : public ::testing::Test {
protected:
    // The router reaches the companion through SetCompanion, so each test installs this one, and
    // TearDown removes it so that no later test inherits it.
    void SetUp() override { host::SetCompanion(&companion); }
    void TearDown() override { host::SetCompanion(nullptr); }
    // The player keys the router pushed, as the companion hears them.
    std::vector<uint32_t> Delivered() {
        // Any event left in the feed fails the test, because the router must never pass a device
        // event to the game; the keys are read after the step boundary.
        host::Event event;
        while (feed.Next(&event)) ADD_FAILURE() << "a device event reached the game";
        feed.StepBoundary();
        return companion.keys;
    }

    FakeCompanion companion;
    host::InputFeed feed;
    host::PanelRouter router;
};

TEST_F(PanelRouterTest, TheRightButtonF1AndQuestionOpenPanelsAndNeverReachTheGame) {
    const struct Case {
        const char* what;
        host::PanelInput in;
        std::vector<uint32_t> keys;
    } cases[] = {
        {"right press", Mouse(Kind::Press, Button::Right, 10, 10), {host::kPlayerKeyControls}},
        {"right release", Mouse(Kind::Release, Button::Right), {}},
        {"F1", KeyInput(Kind::KeyDown, Key::F1), {host::kPlayerKeyKeys}},
        {"F1 held", KeyInput(Kind::KeyDown, Key::F1, true), {}},
        {"F1 let go", KeyInput(Kind::KeyUp, Key::F1), {}},
        {"?", KeyInput(Kind::KeyDown, Key::Question), {host::kPlayerKeyKeys}},
    };
    // Each opening input runs twice, first with no panel and then with one open, and it must be
    // taken both times. A held F1 and an F1 release are taken but add no key, so only a fresh
    // press asks for a panel.
    for (bool open : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (open ? ", a panel open" : ""));
            companion.open = open;
            companion.keys.clear();
            EXPECT_TRUE(router.Take(c.in, feed));
            EXPECT_EQ(Delivered(), c.keys);
        }
    }
    // None of the opening inputs counts as a panel press, not even the right press at (10, 10)
    // with a panel open.
    EXPECT_TRUE(companion.presses.empty());
}

TEST_F(PanelRouterTest, WithoutAPanelTheGameHasEverythingElse) {
    for (const host::PanelInput& in :
         {Mouse(Kind::Press, Button::Left), Mouse(Kind::Move, Button::Other), Mouse(Kind::Release, Button::Left),
          KeyInput(Kind::KeyDown, Key::Up), KeyInput(Kind::KeyDown, Key::B), KeyInput(Kind::KeyDown, Key::Other)})
        EXPECT_FALSE(router.Take(in, feed));
    // Every input here was declined, so the router queued nothing and sent no player key.
    EXPECT_TRUE(Delivered().empty());
}

// A press on an open panel is the panel's to its release, even once the panel
// has closed under it; the arrows choose; the game's buttons wait.
TEST_F(PanelRouterTest, AnOpenPanelKeepsItsPressesAndArrows) {
    companion.open = true;
    EXPECT_TRUE(router.Take(Mouse(Kind::Press, Button::Left, 120, 150), feed));
    EXPECT_EQ(companion.presses, (std::vector<std::vector<int>>{{120, 150}}));
    companion.open = false;  // the press chose a row, which closed the panel
    // The move and the release still belong to the press that began on the open panel, so both are
    // taken. After the release the router stops claiming the mouse.
    EXPECT_TRUE(router.Take(Mouse(Kind::Move, Button::Other), feed));
    EXPECT_TRUE(router.Take(Mouse(Kind::Release, Button::Left), feed));
    EXPECT_FALSE(router.Take(Mouse(Kind::Move, Button::Other), feed)) << "the next move is the game's again";

    companion.open = true;
    // With a panel open, each of these keys is taken both down and up. Only the Up and Down
    // presses go on to the companion as player keys.
    for (Key key : {Key::Up, Key::Down, Key::Left, Key::Right, Key::B}) {
        EXPECT_TRUE(router.Take(KeyInput(Kind::KeyDown, key), feed));
        EXPECT_TRUE(router.Take(KeyInput(Kind::KeyUp, key), feed));
    }
    EXPECT_TRUE(router.Take(KeyInput(Kind::KeyDown, Key::Down, true), feed)) << "a held arrow goes on choosing";
    EXPECT_FALSE(router.Take(KeyInput(Kind::KeyDown, Key::Other), feed)) << "Enter and Escape go on as player keys";
    // Up, Down and the held Down are the only keys passed on. Left, Right, B and every release are
    // taken without producing a player key.
    EXPECT_EQ(Delivered(), (std::vector<uint32_t>{host::kPlayerKeyUp, host::kPlayerKeyDown, host::kPlayerKeyDown}));
}

// No companion is installed here, so the router declines even the right button and F1, and leaves
// the feed empty.
TEST(PanelRouterAlone, WithoutACompanionNothingIsTaken) {
    host::InputFeed feed;
    host::PanelRouter router;
    EXPECT_FALSE(router.Take(Mouse(Kind::Press, Button::Right), feed));
    EXPECT_FALSE(router.Take(KeyInput(Kind::KeyDown, Key::F1), feed));
    EXPECT_TRUE(feed.Empty());
}

}  // namespace
