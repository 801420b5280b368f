#include "host/web/web_input.h"

#include <algorithm>

namespace web {
namespace {

struct Point {
    int x, y;
};

Point OnScreen(int x, int y) {
    return {std::clamp(x, 0, host::kScreenWidth - 1), std::clamp(y, 0, host::kScreenHeight - 1)};
}

bool InQuitCorner(Point point) { return point.x >= kQuitCornerLeft && point.y <= kQuitCornerBottom; }

// The nearest point outside the quit corner.
Point OutsideQuitCorner(Point point) {
    if (!InQuitCorner(point)) return point;
    const int toLeftRim = point.x - (kQuitCornerLeft - 1), toLowerRim = kQuitCornerBottom + 1 - point.y;
    if (toLeftRim <= toLowerRim)
        point.x = kQuitCornerLeft - 1;
    else
        point.y = kQuitCornerBottom + 1;
    return point;
}

bool IsStylusChange(const host::Event& event) {
    return event.kind == host::EventKind::StylusDown || event.kind == host::EventKind::StylusUp;
}

bool IsKeyChange(const host::Event& event) {
    return event.kind == host::EventKind::KeyDown || event.kind == host::EventKind::KeyUp;
}

}  // namespace

Button ButtonForKey(const std::string& key, bool ctrl) {
    if (key == "ArrowUp") return kUp;
    if (key == "ArrowDown") return kDown;
    if (key == "ArrowLeft") return kLeft;
    if (key == "ArrowRight") return kRight;
    if (key == " " || key == "Enter") return kA;
    if (key == "b" || key == "B") return kB;
    if (key == "Escape" || key == "m" || key == "M") return kC;
    if (key == "q" || key == "Q") return ctrl ? kStart : kNoButton;
    return kNoButton;
}

host::Event InputTranslator::StylusAt(host::EventKind kind, int x, int y) const {
    const Point at = mayQuit_ ? OnScreen(x, y) : OutsideQuitCorner(OnScreen(x, y));
    return {kind, static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y), 0};
}

// Only a pressed pointer is the stylus: a pointer that merely hovers must
// not move the game's stylus position, which alone can quit or pick a menu item.
bool InputTranslator::Pointer(PointerAction action, int x, int y, host::Event* out) {
    switch (action) {
        case PointerAction::Down:
            if (stylusHeld_) return false;  // a second finger
            stylusHeld_ = true;
            mayQuit_ = InQuitCorner(OnScreen(x, y));
            *out = StylusAt(host::EventKind::StylusDown, x, y);
            return true;
        case PointerAction::Move:
            if (!stylusHeld_) return false;
            *out = StylusAt(host::EventKind::StylusMove, x, y);
            return true;
        case PointerAction::Up:
            if (!stylusHeld_) return false;
            stylusHeld_ = false;
            *out = StylusAt(host::EventKind::StylusUp, x, y);
            return true;
    }
    return false;
}

// A key goes up with the code it went down with, so Ctrl let go before Q
// still releases Start.
bool InputTranslator::Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool* changed,
                          host::Event* out) {
    *changed = false;
    const auto held = heldKeys_.find(code);
    if (!down) {
        if (held == heldKeys_.end()) return ButtonForKey(key, ctrl) != kNoButton;
        *out = {host::EventKind::KeyUp, 0, 0, held->second};
        *changed = true;
        heldKeys_.erase(held);
        return true;
    }
    if (held != heldKeys_.end()) return true;  // repeating while held
    const Button button = ButtonForKey(key, ctrl);
    if (button == kNoButton) return false;
    heldKeys_[code] = kButtonCodes[button];
    *out = {host::EventKind::KeyDown, 0, 0, kButtonCodes[button]};
    *changed = true;
    return true;
}

void StepQueue::Push(const host::Event& event) { waiting_.push_back(event); }

bool StepQueue::Next(host::Event* event) {
    const bool waitsForStep = !waiting_.empty() &&
                              ((IsStylusChange(waiting_.front()) && stylusChanged_) ||
                               (IsKeyChange(waiting_.front()) && keysChanged_.count(waiting_.front().key) > 0));
    if (waiting_.empty() || waitsForStep) {
        stylusChanged_ = false;
        keysChanged_.clear();
        return false;
    }
    *event = waiting_.front();
    waiting_.pop_front();
    if (IsStylusChange(*event)) stylusChanged_ = true;
    if (IsKeyChange(*event)) keysChanged_.insert(event->key);
    return true;
}

}  // namespace web
