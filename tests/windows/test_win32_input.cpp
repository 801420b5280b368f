/*
 * Checks how the Windows host turns virtual-key presses, pointer actions, panel keys, closing and
 * focus into the shared host inputs, holding key meanings to those of the Linux desktop.
 * InputTranslator keeps state between calls: what each key went down as, whether a pointer button
 * is pressed, and whether close was already sent. Each test therefore uses a fresh translator and
 * calls in press-then-release order.
 */
#include <gtest/gtest.h>

#include "host/common/buttons.h"
#include "host/players.h"
#include "host/win32/win32_input.h"

namespace {

using win32::Modifiers;

// Windows virtual-key codes used by the cases; letters and top-row digits use their own character
// as the code.
constexpr unsigned kNumpad3 = 0x63, kUp = 0x26, kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kF5 = 0x74;

// A key pressed once, as the Linux desktop takes it: a player key, a button, or nothing.
struct Case {
    const char* name;
    unsigned vk;
    // Modifier flags in the order Ctrl, Alt, logo key, Shift, as the case names show; any left out
    // are false.
    Modifiers modifiers;
    // 0 means no player key.
    uint32_t playerKey;
    host::Button button;
};

// Each case is one fresh press, expected to make an input exactly when it has a player key or a
// button.
const Case kCases[] = {
    {"column digit", '3', {}, '3', host::Button::None},
    {"keypad digit", kNumpad3, {}, '3', host::Button::None},
    {"keypad digit with Ctrl", kNumpad3, {true, false, false}, '3', host::Button::None},
    {"digit past the columns", '8', {}, 0, host::Button::None},
    {"Space", kSpace, {}, ' ', host::Button::None},
    {"Enter", kEnter, {}, host::kPlayerKeyEnter, host::Button::None},
    {"Escape", kEscape, {}, host::kPlayerKeyEscape, host::Button::None},
    {"W", 'W', {}, 'W', host::Button::None},
    {"H with Alt is the system's", 'H', {false, true, false}, 0, host::Button::None},
    {"S with the logo key is the system's", 'S', {false, false, true}, 0, host::Button::None},
    {"Ctrl+Q is Start", 'Q', {true, false, false}, 0, host::Button::Start},
    {"Q alone", 'Q', {}, 0, host::Button::None},
    {"B", 'B', {}, 0, host::Button::B},
    {"an arrow with Alt", kUp, {false, true, false}, 0, host::Button::Up},
    {"F5", kF5, {}, 0, host::Button::None},
    {"Ctrl+Z undoes", 'Z', {true, false, false, false}, host::kPlayerKeyUndo, host::Button::None},
    {"U undoes", 'U', {}, host::kPlayerKeyUndo, host::Button::None},
    {"Ctrl+Y redoes", 'Y', {true, false, false, false}, host::kPlayerKeyRedo, host::Button::None},
    {"Ctrl+Shift+Z redoes", 'Z', {true, false, false, true}, host::kPlayerKeyRedo, host::Button::None},
    {"Shift+U redoes", 'U', {false, false, false, true}, host::kPlayerKeyRedo, host::Button::None},
    {"Shift+W is W", 'W', {false, false, false, true}, 'W', host::Button::None},
    {"Alt+Z is the system's", 'Z', {true, true, false, false}, 0, host::Button::None},
};

TEST(Win32Input, KeysMeanWhatTheyMeanOnTheLinuxDesktop) {
    for (const Case& c : kCases) {
        win32::InputTranslator translator;
        host::Input input;
        // The second argument identifies the key to a later KeyUp, and false says this is no
        // auto-repeat.
        const bool made = translator.KeyDown(c.vk, 1, false, c.modifiers, &input);
        const bool expected = c.playerKey != 0 || c.button != host::Button::None;
        ASSERT_EQ(made, expected) << c.name;
        if (!made) continue;
        if (c.playerKey != 0) {
            EXPECT_EQ(input.kind, host::Input::Kind::PlayerKey) << c.name;
            EXPECT_EQ(input.playerKey, c.playerKey) << c.name;
        } else {
            EXPECT_EQ(input.kind, host::Input::Kind::Device) << c.name;
            EXPECT_EQ(input.event.kind, host::EventKind::KeyDown) << c.name;
            EXPECT_EQ(input.event.key, host::CodeOf(c.button)) << c.name;
        }
    }
}

TEST(Win32Input, AButtonGoesUpWithTheCodeItWentDownWith) {
    win32::InputTranslator translator;
    host::Input input;
    ASSERT_TRUE(translator.KeyDown('Q', 0x10, false, {true, false, false}, &input));
    // KeyUp gets only the id and no modifiers, so Start comes from what id 0x10 went down as, even
    // with Ctrl gone.
    ASSERT_TRUE(translator.KeyUp(0x10, &input));  // Ctrl already let go
    EXPECT_EQ(input.event.kind, host::EventKind::KeyUp);
    EXPECT_EQ(input.event.key, host::CodeOf(host::Button::Start));
    EXPECT_FALSE(translator.KeyUp(0x10, &input)) << "a key goes up once";
    EXPECT_FALSE(translator.KeyUp(0x11, &input)) << "a key never down never goes up";
}

TEST(Win32Input, AHeldPlayerKeyIsSentOnce) {
    win32::InputTranslator translator;
    host::Input input;
    EXPECT_TRUE(translator.KeyDown('1', 2, false, {}, &input));
    // An auto-repeat of a held player key makes no input, and its release makes none either.
    EXPECT_FALSE(translator.KeyDown('1', 2, true, {}, &input));
    EXPECT_FALSE(translator.KeyUp(2, &input)) << "player keys are never held";
}

TEST(Win32Input, OnlyAPressedButtonIsTheStylusAndItLandsOnScreenPixels) {
    win32::InputTranslator translator;
    // The picture is shown at twice the screen size, starting 40 pixels in. A window point (x, y)
    // maps to ((x - 40) / 2, y / 2), so (108, 300) lands on (34, 150).
    const desktop::Rect shown{40, 0, 480, 640};  // twice the screen, bars on the left
    host::Input input;
    EXPECT_FALSE(translator.Pointer(host::PointerAction::Move, shown, 100, 100, &input)) << "hovering";
    ASSERT_TRUE(translator.Pointer(host::PointerAction::Down, shown, 40 + 2 * 34, 2 * 150, &input));
    EXPECT_EQ(input.event.kind, host::EventKind::StylusDown);
    EXPECT_EQ(input.event.x, 34);
    EXPECT_EQ(input.event.y, 150);
    // A release outside the picture still ends the stylus, clamped to the nearest screen pixel,
    // (0, 319).
    ASSERT_TRUE(translator.Pointer(host::PointerAction::Up, shown, 0, 700, &input));  // in the bars
    EXPECT_EQ(input.event.kind, host::EventKind::StylusUp);
    EXPECT_EQ(input.event.x, 0);
    EXPECT_EQ(input.event.y, 319);
}

// The keys the players' panels take: F1 by its key, ? by the character
// typed, wherever the layout puts it; the arrows and B wait while one is open.
TEST(Win32Input, PanelKeys) {
    using Key = host::PanelInput::Key;
    // Panel keys are found by virtual key, except ?, which is matched on the character typed, so
    // 0xBF maps to Other here.
    const struct {
        unsigned vk;
        Key key;
    } keys[] = {{0x70, Key::F1}, {kUp, Key::Up}, {0x28, Key::Down}, {0x25, Key::Left}, {0x27, Key::Right},
                {'B', Key::B}, {0xBF, Key::Other}, {kF5, Key::Other}, {kEscape, Key::Other}, {kEnter, Key::Other}};
    for (const auto& k : keys) EXPECT_EQ(win32::PanelKeyFor(k.vk), k.key) << k.vk;
    EXPECT_EQ(win32::PanelKeyForCharacter('?'), Key::Question);
    // Only '?' is Question. A virtual-key code passed as a character, such as 0x70, is just
    // another character.
    for (unsigned other : {unsigned{'/'}, unsigned{'p'}, 0x70u, 0xBFu}) EXPECT_EQ(win32::PanelKeyForCharacter(other), Key::Other) << other;
}

TEST(Win32Input, TheWindowClosesOnce) {
    win32::InputTranslator translator;
    host::Input input;
    ASSERT_TRUE(translator.Close(&input));
    EXPECT_EQ(input.event.kind, host::EventKind::Close);
    // Close makes one Close input, and a second call makes none.
    EXPECT_FALSE(translator.Close(&input));
    // Focus is static, holds no state and returns its input directly.
    EXPECT_EQ(win32::InputTranslator::Focus(false).event.kind, host::EventKind::FocusLost);
    EXPECT_EQ(win32::InputTranslator::Focus(true).event.kind, host::EventKind::FocusGained);
}

}  // namespace
