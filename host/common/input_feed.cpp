#include "host/common/input_feed.h"

#include <vector>

namespace host {

void InputFeed::Push(const Event& event) { Push(DeviceInput(event)); }
void InputFeed::PushPlayerKey(uint32_t code) { Push(PlayerKeyInput(code)); }
void InputFeed::Push(const Input& input) { held_.push_back(input); }

bool InputFeed::Next(Event* event) {
    const Companion* companion = CurrentCompanion();
    if (companion != nullptr && !companion->GameReadsInput()) return false;
    while (!held_.empty() && held_.front().kind == Input::Kind::PlayerKey) {
        const uint32_t playerKey = held_.front().playerKey;
        held_.pop_front();
        HandToCompanion(playerKey);
    }
    if (held_.empty() || MustWait(held_.front().event)) return false;
    *event = held_.front().event;
    held_.pop_front();
    Note(*event);
    return true;
}

void InputFeed::StepBoundary() {
    stylusChanged_ = false;
    keysChanged_.clear();
    released_ = false;
    if (Companion* companion = CurrentCompanion()) companion->BetweenSteps();
}

// A second change of the same thing waits for the next step; so does a press
// after a release, since the game frees its latch only in a step that sees
// the stylus and the buttons up.
bool InputFeed::MustWait(const Event& event) const {
    switch (event.kind) {
        case EventKind::StylusDown: return !stylusDown_ && (stylusChanged_ || released_);
        case EventKind::StylusUp: return stylusChanged_ && stylusDown_;
        case EventKind::KeyDown:
            return keysDown_.count(event.key) == 0 && (keysChanged_.count(event.key) != 0 || released_);
        case EventKind::KeyUp: return keysChanged_.count(event.key) != 0 && keysDown_.count(event.key) != 0;
        default: return false;  // moves, focus and close change no held state
    }
}

// Only a real change counts: a key repeat or a release of a key the game
// never saw pressed passes through.
void InputFeed::Note(const Event& event) {
    const bool down = event.kind == EventKind::StylusDown || event.kind == EventKind::KeyDown;
    switch (event.kind) {
        case EventKind::StylusDown:
        case EventKind::StylusUp:
            if (stylusDown_ != down) stylusChanged_ = true;
            if (stylusDown_ && !down) released_ = true;
            stylusDown_ = down;
            break;
        case EventKind::KeyDown:
        case EventKind::KeyUp:
            if ((keysDown_.count(event.key) != 0) != down) keysChanged_.insert(event.key);
            if (keysDown_.count(event.key) != 0 && !down) released_ = true;
            if (down) keysDown_.insert(event.key);
            else keysDown_.erase(event.key);
            break;
        default: break;
    }
}

// The companion's events go first, in its order; without a companion the key
// means nothing and is dropped.
void InputFeed::HandToCompanion(uint32_t playerKey) {
    Companion* companion = CurrentCompanion();
    if (companion == nullptr) return;
    const std::vector<Event> instead = companion->OnPlayerKey(playerKey, stylusDown_);
    std::vector<Input> first;
    for (const Event& event : instead) first.push_back(DeviceInput(event));
    held_.insert(held_.begin(), first.begin(), first.end());
}

}  // namespace host
