// The soak's random player: beats of device input planned from what the
// game's record shows (read only): taps biased toward playable columns, the
// stock, the menu and the banner, button presses, stylus drags, focus
// changes and waits, and now and then a quit.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "host/device.h"

namespace soak {

// One beat of the player: events handled together, a wait on the clock, then
// some game steps with no new input.
struct Beat {
    std::vector<host::Event> events;
    uint32_t waitMs = 0;
    int steps = 1;
};

class RandomPlayer {
public:
    // The same seed plays the same beats against the same game.
    explicit RandomPlayer(uint64_t seed);

    // Called at each start of the program: forgets planned beats and held keys.
    void Restart();
    // Whether the quit planned since Restart was a window close (which ends
    // the program without the quit gesture's release of the pictures).
    bool CloseSent() const { return closeSent_; }
    // Whether a quit was planned since Restart.
    bool QuitAsked() const { return quitAsked_; }

    // The next beat, planned from the game's record when the plan is used
    // up; wantQuit asks for a quit (by Start, the quit corner or a close).
    Beat Next(bool wantQuit);

private:
    int Uniform(int low, int high);
    bool Chance(double p);
    uint32_t KeyCode(KeySlot slot);
    void Add(std::vector<host::Event> events, int steps = 1, uint32_t waitMs = 0);
    void Tap(int x, int y);
    void TapIn(const TouchZone& zone);
    void Press(KeySlot slot, int holdSteps = 1);
    std::vector<int> PlayableColumns() const;
    int BestColumn(const std::vector<int>& playable) const;
    void Quit();
    void MenuChoice();
    void Plan(bool wantQuit);

    std::mt19937_64 rng_;
    std::deque<Beat> plan_;
    std::vector<uint32_t> held_;
    bool closeSent_ = false;
    bool quitAsked_ = false;
};

}  // namespace soak
