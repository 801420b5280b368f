// A long press on a touch screen: a finger held still for kHoldMs opens the
// controls, as the right button does. Its press and its release still reach
// the game as a touch (the game acts when the stylus goes down); the
// controls only come on top. The SDL host feeds it the finger's events.
#pragma once

#include <cstdint>

namespace desktop {

class LongPress {
public:
    static constexpr uint32_t kHoldMs = 600;
    static constexpr int kSlop = 12;  // window pixels a finger may wander

    // A finger went down at (x, y), in window pixels, at nowMs.
    void Down(int x, int y, uint32_t nowMs);
    // The finger is at (x, y): further than kSlop either way, it is no long press.
    void Moved(int x, int y);
    // The finger went up, or the press was taken over.
    void Up() { held_ = false; }
    // True once, when the finger has been held still for kHoldMs by nowMs.
    bool Due(uint32_t nowMs);
    // A finger is down and may still become a long press: the host polls
    // often enough to notice it in time.
    bool Watching() const { return held_; }

private:
    bool held_ = false;
    uint32_t since_ = 0;
    int x_ = 0, y_ = 0;
};

}  // namespace desktop
