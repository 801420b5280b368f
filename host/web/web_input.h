// Browser input as the device's: a pressed pointer is the stylus, keys are
// the game buttons and the player keys (as on the desktop), the tab shown or
// hidden is focus. Plain C++: the page calls it with what the DOM events carry.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/host.h"

namespace web {

// The codes key messages carry for the buttons, in the key list's order
// Up Down Left Right A B C Start: the desktop's codes.
constexpr uint16_t kButtonCodes[8] = {0x26, 0x28, 0x25, 0x27, 0xC3, 0xC4, 0xC5, 0x86};
enum Button { kUp, kDown, kLeft, kRight, kA, kB, kC, kStart, kNoButton = -1 };

// The button for a DOM KeyboardEvent.key: the arrows, B, and Start (quits
// at once) on Ctrl+Q only. Space, Enter, Escape and M are player keys.
Button ButtonForKey(const std::string& key, bool ctrl);

// The player key (host/host.h's codes) for a DOM key, or 0: 1 to 7 on the
// top row or the keypad (by the physical key, whatever the layout), Space,
// Enter (either), Escape, and M N R W H V S (by the letter the layout gives;
// on a layout of another script, by the physical key). With Ctrl, digits and letters are the
// browser's; the keypad, Space, Enter and Escape are the game's still.
uint32_t PlayerKeyFor(const std::string& key, const std::string& code, bool ctrl);

// The game quits whenever the last stylus position lies in its quit corner,
// touching or not: only a touch that went down there may end there.
constexpr int kQuitCornerLeft = 181;
constexpr int kQuitCornerBottom = 19;

enum class PointerAction { Down, Move, Up };

class InputTranslator {
public:
    // A pointer at (x, y) in picture pixels, which may lie outside the
    // picture (a press there counts at the nearest edge). Only a pressed
    // pointer is the stylus; false when the game hears nothing of it. A drag
    // begun outside the quit corner stops at its rim.
    bool Pointer(PointerAction action, int x, int y, host::Event* out);
    // A key going down or up; `code` names the physical key, `repeat` says
    // the browser repeats a held key. Returns true when the key is the game's
    // (the page then keeps it from the browser); *out is filled and *changed
    // set when the game hears of it: a button's press and release, a player
    // key's press (once; holding it does not repeat it).
    bool Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool repeat, bool* changed,
             host::Event* out);

private:
    host::Event StylusAt(host::EventKind kind, int x, int y) const;

    bool stylusHeld_ = false;
    bool mayQuit_ = false;  // the held touch began in the quit corner
    std::map<std::string, uint16_t> heldKeys_;  // the code each held button went down with
};

}  // namespace web
