// The stylus as every interactive host makes it from a pointer: only a
// pressed pointer is the stylus, so one that merely hovers never moves the
// game's stylus position (which alone can quit or pick a menu item); a second
// press while one is held is ignored; a press outside the screen counts at the
// nearest edge. The game quits whenever the last stylus position lies in its
// quit corner (QUIT_ZONE, game/touch_zones.h), touching or not, so only a
// touch that went down there may end there: any other drag stops at its rim.
#pragma once

#include "host/device.h"

namespace host {

enum class PointerAction { Down, Move, Up };

class StylusGuard {
public:
    // A pointer at (x, y) in screen pixels, which may lie outside the screen;
    // Up also stands for a cancelled press. Fills *out and returns true when
    // the game hears of it.
    bool Pointer(PointerAction action, int x, int y, Event* out);

    bool Held() const { return held_; }

private:
    bool held_ = false;
    bool mayQuit_ = false;  // the held touch began in the quit corner
};

}  // namespace host
