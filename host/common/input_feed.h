// The input a host has translated, on its way to the game: held in order and
// handed out at most one change of the stylus and of each key per game step,
// so that every press is seen by at least one step while down and every
// release by one while up, with nothing dropped and nothing invented. A press
// never shares a step with a release before it (the game frees its latch only
// in a step that sees everything up). Moves while the stylus is down only
// update its position, in order. Player keys wait in the same queue and are
// handed to the companion (host/players.h) when they reach its front.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "host/device.h"
#include "host/players.h"

namespace host {

// What a host's translator makes of one input: a device event for the game,
// or a player key for the players' layer.
struct Input {
    enum class Kind { Device, PlayerKey };
    Kind kind = Kind::Device;
    Event event{};           // Kind::Device
    uint32_t playerKey = 0;  // Kind::PlayerKey: its code (host/players.h)
};
inline Input DeviceInput(const Event& event) { return {Input::Kind::Device, event, 0}; }
inline Input PlayerKeyInput(uint32_t code) { return {Input::Kind::PlayerKey, Event{}, code}; }

class InputFeed {
public:
    // The host, for each input it translated, in the order they came: a
    // device event, a player key, or either as its translator gave it. All
    // three join one queue.
    void Push(const Event& event);
    void PushPlayerKey(uint32_t code);
    void Push(const Input& input);

    // The host's PollEvent: the next event for the game, or false when there
    // is none to give before the game's next step (none held, or the next one
    // must wait for the next step, or the game's step ignores input).
    bool Next(Event* event);

    // The host, right before PollEvent answers "none": the step boundary. The
    // companion hears of it here.
    void StepBoundary();

    // True when nothing is held: the host may wait for new input.
    bool Empty() const { return held_.empty(); }

private:
    bool MustWait(const Event& event) const;
    void Note(const Event& event);
    void HandToCompanion(uint32_t playerKey);

    std::deque<Input> held_;
    bool stylusDown_ = false;      // as the game was last told
    std::set<uint32_t> keysDown_;  // codes the game was last told are down
    bool stylusChanged_ = false;   // since the last step boundary
    std::set<uint32_t> keysChanged_;
    bool released_ = false;        // something was let go since the last step boundary
};

}  // namespace host
