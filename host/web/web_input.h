// Browser input as the device's: a pressed pointer is the stylus, keys are
// the game buttons (as on the desktop), the tab shown or hidden is focus.
// Plain C++: the page calls it with what the DOM events carry.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "host/host.h"

namespace web {

// The codes key messages carry for the buttons, in the key list's order
// Up Down Left Right A B C Start: the desktop's codes.
constexpr uint16_t kButtonCodes[8] = {0x26, 0x28, 0x25, 0x27, 0xC3, 0xC4, 0xC5, 0x86};
enum Button { kUp, kDown, kLeft, kRight, kA, kB, kC, kStart, kNoButton = -1 };

// The button for a DOM KeyboardEvent.key: arrows, A on Space and Enter, C
// (menu) on Escape and M, B on B, Start (quits at once) on Ctrl+Q only.
Button ButtonForKey(const std::string& key, bool ctrl);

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
    // A key going down or up; `code` names the physical key. Returns true
    // when the key is the game's (the page then keeps it from the browser);
    // *out is filled and *changed set when the game hears of it (a key
    // held down repeating is no change).
    bool Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool* changed, host::Event* out);

private:
    host::Event StylusAt(host::EventKind kind, int x, int y) const;

    bool stylusHeld_ = false;
    bool mayQuit_ = false;  // the held touch began in the quit corner
    std::map<std::string, uint16_t> heldKeys_;  // the code each held key went down with
};

// Input waiting for the game, handed over in order with at most one change
// of the stylus and of each key per step, so that a press and its release
// that arrive together are both seen: the press by one step, the release by
// the next. Nothing is dropped or invented.
class StepQueue {
public:
    void Push(const host::Event& event);
    // The next event for this step; false when the step should run first
    // (which also begins a new step).
    bool Next(host::Event* event);
    bool Empty() const { return waiting_.empty(); }

private:
    std::deque<host::Event> waiting_;
    bool stylusChanged_ = false;
    std::set<uint32_t> keysChanged_;
};

}  // namespace web
