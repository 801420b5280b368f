#include "host/common/stylus_guard.h"

#include <algorithm>

#include "game/touch_zones.h"

namespace host {

namespace {

static_assert(QUIT_ZONE.top == OPEN_EDGE_LOW && QUIT_ZONE.right == OPEN_EDGE_HIGH,
              "the quit corner is the screen's top-right corner: a drag is stopped at its left or lower rim");

struct Point {
    int x, y;
};

Point OnScreen(int x, int y) { return {std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1)}; }

bool InQuitCorner(Point point) { return QUIT_ZONE.Contains(point.x, point.y); }

// The nearest point outside the quit corner: its left rim or its lower one.
Point OutsideQuitCorner(Point point) {
    if (!InQuitCorner(point)) return point;
    const int toLeftRim = point.x - (QUIT_ZONE.left - 1), toLowerRim = QUIT_ZONE.bottom + 1 - point.y;
    if (toLeftRim <= toLowerRim)
        point.x = QUIT_ZONE.left - 1;
    else
        point.y = QUIT_ZONE.bottom + 1;
    return point;
}

}  // namespace

bool StylusGuard::Pointer(PointerAction action, int x, int y, Event* out) {
    const Point point = OnScreen(x, y);
    EventKind kind = EventKind::StylusMove;
    switch (action) {
        case PointerAction::Down:
            if (held_) return false;  // a second finger
            held_ = true;
            mayQuit_ = InQuitCorner(point);
            kind = EventKind::StylusDown;
            break;
        case PointerAction::Move:
            if (!held_) return false;  // hovering
            break;
        case PointerAction::Up:
            if (!held_) return false;  // pressed elsewhere
            held_ = false;
            kind = EventKind::StylusUp;
            break;
    }
    const Point at = mayQuit_ ? point : OutsideQuitCorner(point);
    *out = {kind, static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y), 0};
    return true;
}

}  // namespace host
