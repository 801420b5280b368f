// The input a host has translated, on its way to the game: held in order and
// handed out at most one change of the stylus and of each key per game step,
// so that every press is seen by at least one step while down and every
// release by one while up, with nothing dropped and nothing invented. A press
// never shares a step with a release before it (the game frees its latch only
// in a step that sees everything up). Moves while the stylus is down only
// update its position, in order. Player keys are handed to the companion
// (host/companion.h) at delivery time.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "host/host.h"

namespace host {

class InputFeed {
public:
    // The host, for each event it translated, in the order they came.
    void Push(const Event& event);

    // The host's PollEvent: the next event for the game, or false when there
    // is none to give before the game's next step (none held, or the next one
    // must wait for the next step, or the game's step ignores input).
    bool Next(Event* event);

    // The host, right before PollEvent answers "none": the step boundary. The
    // companion hears of it here.
    void StepBoundary();

    // True when no event is held: the host may wait for new input.
    bool Empty() const { return held_.empty(); }

private:
    bool MustWait(const Event& event) const;
    void Note(const Event& event);
    void HandToCompanion(const Event& playerKey);

    std::deque<Event> held_;
    bool stylusDown_ = false;      // as the game was last told
    std::set<uint32_t> keysDown_;  // codes the game was last told are down
    bool stylusChanged_ = false;   // since the last step boundary
    std::set<uint32_t> keysChanged_;
    bool released_ = false;        // something was let go since the last step boundary
};

}  // namespace host
