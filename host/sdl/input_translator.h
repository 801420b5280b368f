// Desktop input as the device's: the mouse (or a finger) is the stylus, keys
// are the game buttons or player keys, and the window's focus and close are
// passed on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "host/host.h"
#include "host/sdl/screen_fit.h"

namespace desktop {

// The codes key messages carry for the buttons, in the key list's order:
// Up Down Left Right A B C Start. Eight distinct codes, none of them the
// extra codes 0xC0 and 0xC1.
constexpr uint16_t kButtonCodes[8] = {0x26, 0x28, 0x25, 0x27, 0xC3, 0xC4, 0xC5, 0x86};
enum Button { kUp, kDown, kLeft, kRight, kA, kB, kC, kStart, kNoButton = -1 };

// The screen's quit corner: the game quits whenever the last stylus
// position lies there, so a drag that began elsewhere is kept out of it.
constexpr int kQuitCornerLeft = 181;
constexpr int kQuitCornerBottom = 19;

// Arrows, B on B, and Start (which quits at once) on Ctrl+Q only. Space,
// Enter, Escape and M, which press A and C, are player keys: what they do
// depends on the screen (assist/keyboard_play.h).
Button ButtonForKey(SDL_Keycode key, uint16_t modifiers);

// The player key (host.h) a key stands for, or 0: digits of the top row and
// the keypad, letters other than B without Ctrl, Alt or the logo key, Space,
// Enter and Escape.
uint32_t PlayerKeyFor(SDL_Keycode key, uint16_t modifiers);

class InputTranslator {
public:
    // The game's event for an SDL event, if it has one. `shown` is where the
    // screen sits in the window, in the window's coordinates.
    bool Translate(const SDL_Event& in, const Rect& shown, host::Event* out);

private:
    bool TranslateMouse(const SDL_Event& in, const Rect& shown, host::Event* out);
    bool TranslateKey(const SDL_KeyboardEvent& key, host::Event* out);
    bool TranslateWindow(const SDL_WindowEvent& window, host::Event* out);
    bool Close(host::Event* out);
    host::Event StylusAt(host::EventKind kind, ScreenPoint point) const;

    bool stylusHeld_ = false;
    bool mayQuit_ = false;  // the held touch began in the quit corner
    bool closeSent_ = false;
    std::map<SDL_Scancode, uint16_t> heldKeys_;  // the code each held key went down with
};

}  // namespace desktop
