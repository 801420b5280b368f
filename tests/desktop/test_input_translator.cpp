#include <gtest/gtest.h>

#include <set>

#include "game/touch_zones.h"
#include "host/sdl/input_translator.h"

namespace desktop {
namespace {

const Rect kTwice = FitScreen(480, 640);
const Rect kThriceInBars = FitScreen(760, 1000);  // 3x at (20, 20)

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event Window(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    return event;
}

class InputTranslatorTest : public ::testing::Test {
protected:
    bool Take(const SDL_Event& in, const Rect& shown = kTwice) { return input_.Translate(in, shown, &out_); }
    void ExpectStylus(host::EventKind kind, int x, int y) {
        EXPECT_EQ(out_.kind, host::Input::Kind::Device);
        EXPECT_EQ(out_.event.kind, kind);
        EXPECT_EQ(out_.event.x, x);
        EXPECT_EQ(out_.event.y, y);
    }
    void ExpectKey(host::EventKind kind, host::Button button) {
        EXPECT_EQ(out_.kind, host::Input::Kind::Device);
        EXPECT_EQ(out_.event.kind, kind);
        EXPECT_EQ(out_.event.key, host::CodeOf(button));
    }
    InputTranslator input_;
    host::Input out_{};
};

TEST_F(InputTranslatorTest, OnlyAHeldLeftButtonIsTheStylus) {
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEMOTION, 470, 10)));  // hovering over the quit corner
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEBUTTONUP, 470, 10)));  // pressed outside the window
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEBUTTONDOWN, 470, 10, SDL_BUTTON_RIGHT)));
    ASSERT_TRUE(Take(Mouse(SDL_MOUSEBUTTONDOWN, 21, 581)));
    ExpectStylus(host::EventKind::StylusDown, 10, 290);
    ASSERT_TRUE(Take(Mouse(SDL_MOUSEMOTION, 241, 321)));
    ExpectStylus(host::EventKind::StylusMove, 120, 160);
    // A second left press while held (SDL sends one only from a second source,
    // a finger while the mouse holds) is no new touch.
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300)));
    ASSERT_TRUE(Take(Mouse(SDL_MOUSEBUTTONUP, 479, 639)));
    ExpectStylus(host::EventKind::StylusUp, 239, 319);
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEMOTION, 470, 10)));
    EXPECT_FALSE(Take(Mouse(SDL_MOUSEBUTTONUP, 470, 10)));
}

TEST_F(InputTranslatorTest, APressInTheBarsGoesToTheNearestEdge) {
    ASSERT_TRUE(Take(Mouse(SDL_MOUSEBUTTONDOWN, 5, 890), kThriceInBars));
    ExpectStylus(host::EventKind::StylusDown, 0, 290);
    ASSERT_TRUE(Take(Mouse(SDL_MOUSEMOTION, -40, 2000), kThriceInBars));  // captured beyond the window
    ExpectStylus(host::EventKind::StylusMove, 0, 319);
}

// The game quits whenever the last stylus position lies in the quit corner
// (QUIT_ZONE: x >= 181, y <= 19): only a touch that went down there may leave
// one there.
TEST_F(InputTranslatorTest, OnlyATouchBegunInTheQuitCornerEndsInIt) {
    struct Drag {
        const char* what;
        int downX, downY, moveX, moveY, upX, upY;  // window points at twice the screen
        int lastX, lastY;                         // the screen point the release gives
    };
    const Drag drags[] = {
        {"off the window past the top-right corner", 100, 300, 600, -50, 700, -80, 239, 20},
        {"into the corner inside the window", 100, 300, 470, 30, 470, 30, 235, 20},
        {"along the top edge into the corner", 100, 2, 400, 2, 380, 2, 180, 1},
        {"down to the corner's lower rim", 470, 200, 470, 40, 470, 38, 235, 20},
        {"just outside the corner", 100, 300, 360, 40, 360, 40, 180, 20},
        {"begun in the corner, dragged out and back", 470, 10, 100, 300, 700, -80, 239, 0},
        {"begun in the corner, staying", 400, 20, 400, 20, 400, 20, 200, 10},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(Take(Mouse(SDL_MOUSEBUTTONDOWN, d.downX, d.downY)));
        ASSERT_TRUE(Take(Mouse(SDL_MOUSEMOTION, d.moveX, d.moveY)));
        const bool beganInCorner = QUIT_ZONE.Contains(d.downX / 2, d.downY / 2);
        EXPECT_FALSE(QUIT_ZONE.Contains(out_.event.x, out_.event.y) && !beganInCorner)
            << out_.event.x << "," << out_.event.y;
        ASSERT_TRUE(Take(Mouse(SDL_MOUSEBUTTONUP, d.upX, d.upY)));
        ExpectStylus(host::EventKind::StylusUp, d.lastX, d.lastY);
    }
}

TEST_F(InputTranslatorTest, KeysAreTheButtons) {
    using host::Button;
    const struct {
        SDL_Keycode key;
        Uint16 modifiers;
        Button button;
    } keys[] = {
        {SDLK_UP, KMOD_NONE, Button::Up},       {SDLK_DOWN, KMOD_NONE, Button::Down},
        {SDLK_LEFT, KMOD_NONE, Button::Left},   {SDLK_RIGHT, KMOD_NONE, Button::Right},
        {SDLK_b, KMOD_NONE, Button::B},         {SDLK_UP, KMOD_LCTRL, Button::Up},
        {SDLK_b, KMOD_LCTRL, Button::B},        {SDLK_b, KMOD_LALT, Button::B},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, Button::Start},
    };
    for (const auto& k : keys) {
        ASSERT_TRUE(Take(Key(SDL_KEYDOWN, k.key, k.modifiers))) << SDL_GetKeyName(k.key) << " mod " << k.modifiers;
        ExpectKey(host::EventKind::KeyDown, k.button);
        ASSERT_TRUE(Take(Key(SDL_KEYUP, k.key, k.modifiers))) << SDL_GetKeyName(k.key) << " mod " << k.modifiers;
        ExpectKey(host::EventKind::KeyUp, k.button);
    }
    EXPECT_FALSE(Take(Key(SDL_KEYUP, SDLK_UP)));  // never went down here
    EXPECT_FALSE(Take(Key(SDL_KEYDOWN, SDLK_F1)));
    EXPECT_FALSE(Take(Key(SDL_KEYDOWN, SDLK_TAB)));
}

// Player keys go once, when pressed: no release, no repeat. Only the keys the
// players' layer takes are claimed; other letters and digits are left alone.
TEST_F(InputTranslatorTest, OtherKeysArePlayerKeys) {
    const struct {
        SDL_Keycode key;
        Uint16 modifiers;
        uint32_t playerKey;  // 0: none
    } keys[] = {
        // Undo and redo first: B, below, stays held.
        {SDLK_z, KMOD_LCTRL, host::kPlayerKeyUndo},               {SDLK_u, KMOD_NONE, host::kPlayerKeyUndo},
        {SDLK_y, KMOD_RCTRL, host::kPlayerKeyRedo},               {SDLK_u, KMOD_LSHIFT, host::kPlayerKeyRedo},
        {SDLK_z, KMOD_LCTRL | KMOD_RSHIFT, host::kPlayerKeyRedo}, {SDLK_z, KMOD_LSHIFT, 0},
        {SDLK_u, KMOD_LCTRL, 0},                                  {SDLK_z, KMOD_LCTRL | KMOD_LALT, 0},
        {SDLK_1, KMOD_NONE, '1'},       {SDLK_7, KMOD_NONE, '7'},          {SDLK_0, KMOD_NONE, 0},
        {SDLK_8, KMOD_NONE, 0},         {SDLK_KP_1, KMOD_NONE, '1'},       {SDLK_KP_7, KMOD_NONE, '7'},
        {SDLK_KP_9, KMOD_NONE, 0},      {SDLK_KP_0, KMOD_NONE, 0},         {SDLK_KP_5, KMOD_LCTRL, '5'},
        {SDLK_KP_3, KMOD_LALT, '3'},    {SDLK_SPACE, KMOD_NONE, ' '},      {SDLK_SPACE, KMOD_LCTRL, ' '},
        {SDLK_RETURN, KMOD_NONE, '\r'}, {SDLK_KP_ENTER, KMOD_NONE, '\r'}, {SDLK_RETURN, KMOD_LALT, '\r'},
        {SDLK_ESCAPE, KMOD_NONE, 0x1B}, {SDLK_ESCAPE, KMOD_LGUI, 0x1B},    {SDLK_m, KMOD_NONE, 'M'},
        {SDLK_n, KMOD_NONE, 'N'},       {SDLK_r, KMOD_NONE, 'R'},          {SDLK_w, KMOD_NONE, 'W'},
        {SDLK_h, KMOD_NONE, 'H'},       {SDLK_v, KMOD_NONE, 'V'},          {SDLK_s, KMOD_NONE, 'S'},
        {SDLK_a, KMOD_NONE, 0},         {SDLK_z, KMOD_NONE, 0},            {SDLK_q, KMOD_NONE, 0},
        {SDLK_3, KMOD_LSHIFT, '3'},     {SDLK_m, KMOD_RSHIFT, 'M'},        {SDLK_w, KMOD_LCTRL, 0},
        {SDLK_n, KMOD_LALT, 0},         {SDLK_r, KMOD_LGUI, 0},            {SDLK_4, KMOD_RCTRL, 0},
        {SDLK_5, KMOD_RALT, 0},         {SDLK_b, KMOD_NONE, 0},            {SDLK_q, KMOD_LCTRL, 0},
        {SDLK_F1, KMOD_NONE, 0},        {SDLK_TAB, KMOD_NONE, 0},
    };
    for (const auto& k : keys) {
        const bool taken = Take(Key(SDL_KEYDOWN, k.key, k.modifiers));
        const bool isPlayerKey = taken && out_.kind == host::Input::Kind::PlayerKey;
        EXPECT_EQ(isPlayerKey, k.playerKey != 0) << SDL_GetKeyName(k.key) << " mod " << k.modifiers;
        if (!isPlayerKey) continue;
        EXPECT_EQ(out_.playerKey, k.playerKey) << SDL_GetKeyName(k.key);
        EXPECT_FALSE(Take(Key(SDL_KEYDOWN, k.key, k.modifiers, 1))) << SDL_GetKeyName(k.key) << " repeated";
        EXPECT_FALSE(Take(Key(SDL_KEYUP, k.key, k.modifiers))) << SDL_GetKeyName(k.key) << " released";
    }
}

TEST_F(InputTranslatorTest, StartIsCtrlQOnly) {
    for (Uint16 modifiers : {KMOD_NONE, KMOD_SHIFT}) {  // Q alone is neither Start nor a player key
        EXPECT_FALSE(Take(Key(SDL_KEYDOWN, SDLK_q, modifiers)));
        EXPECT_FALSE(Take(Key(SDL_KEYUP, SDLK_q, modifiers)));
    }
    ASSERT_TRUE(Take(Key(SDL_KEYDOWN, SDLK_q, KMOD_RCTRL)));
    ExpectKey(host::EventKind::KeyDown, host::Button::Start);
    // Ctrl let go first: Q still releases Start.
    ASSERT_TRUE(Take(Key(SDL_KEYUP, SDLK_q, KMOD_NONE)));
    ExpectKey(host::EventKind::KeyUp, host::Button::Start);
}

TEST_F(InputTranslatorTest, KeyRepeatPressesAgain) {
    ASSERT_TRUE(Take(Key(SDL_KEYDOWN, SDLK_LEFT)));
    ASSERT_TRUE(Take(Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1)));
    ExpectKey(host::EventKind::KeyDown, host::Button::Left);
}

TEST_F(InputTranslatorTest, FocusAndCloseArePassedOnAndCloseOnlyOnce) {
    ASSERT_TRUE(Take(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_EQ(out_.event.kind, host::EventKind::FocusLost);
    ASSERT_TRUE(Take(Window(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_EQ(out_.event.kind, host::EventKind::FocusGained);
    EXPECT_FALSE(Take(Window(SDL_WINDOWEVENT_EXPOSED)));
    ASSERT_TRUE(Take(Window(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_EQ(out_.event.kind, host::EventKind::Close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Take(quit));  // SDL's quit after the last window closed
}

// What the desktop gives the game for its key list.
TEST(ButtonCodes, AreDistinctAndNotTheExtraCodes) {
    uint16_t given[host::kButtonCount];
    host::DefaultKeyCodes(given);
    const std::set<uint16_t> codes(std::begin(given), std::end(given));
    EXPECT_EQ(codes.size(), 8u);
    EXPECT_EQ(codes.count(0xC0), 0u);
    EXPECT_EQ(codes.count(0xC1), 0u);
}

}  // namespace
}  // namespace desktop
