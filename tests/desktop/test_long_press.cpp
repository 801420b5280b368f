#include <gtest/gtest.h>

#include <cstdint>

#include "host/common/long_press.h"

namespace desktop {
namespace {

constexpr uint32_t kHold = LongPress::kHoldMs;
constexpr int kSlop = LongPress::kSlop;

// What happens after a finger goes down at (100, 200), and whether the
// controls open by the time the finger has been down for kHold.
TEST(LongPress, OnlyAFingerHeldStillLongEnoughOpensTheControls) {
    enum class Then { Nothing, MoveBy, Lift, LiftAndPressAgainLater };
    const struct {
        const char* what;
        Then then;
        int dx, dy;
        bool opens;
    } cases[] = {
        {"held still", Then::Nothing, 0, 0, true},
        {"wandering within the slop", Then::MoveBy, kSlop, -kSlop, true},
        {"moved past the slop sideways", Then::MoveBy, kSlop + 1, 0, false},
        {"moved past the slop downwards", Then::MoveBy, 0, kSlop + 1, false},
        {"moved past the slop upwards", Then::MoveBy, 0, -kSlop - 1, false},
        {"lifted", Then::Lift, 0, 0, false},
        {"lifted, then pressed again", Then::LiftAndPressAgainLater, 0, 0, false},
    };
    for (const auto& c : cases) {
        LongPress press;
        press.Down(100, 200, 1000);
        switch (c.then) {
        case Then::Nothing: break;
        case Then::MoveBy: press.Moved(100 + c.dx, 200 + c.dy); break;
        case Then::Lift: press.Up(); break;
        case Then::LiftAndPressAgainLater:
            press.Up();
            press.Down(100, 200, 1000 + kHold / 2);  // its own hold starts now
            break;
        }
        EXPECT_FALSE(press.Due(1000 + kHold - 1)) << c.what;
        EXPECT_EQ(press.Due(1000 + kHold), c.opens) << c.what;
    }
}

TEST(LongPress, OpensOnceAPressAndStopsBeingWatched) {
    LongPress press;
    EXPECT_FALSE(press.Watching());
    EXPECT_FALSE(press.Due(5000));  // no finger down
    press.Down(10, 10, 5000);
    EXPECT_TRUE(press.Watching());
    EXPECT_TRUE(press.Due(5000 + kHold + 300));  // noticed late, still once
    EXPECT_FALSE(press.Watching());
    EXPECT_FALSE(press.Due(5000 + 2 * kHold));
    press.Moved(10, 10);  // the same finger still down
    EXPECT_FALSE(press.Due(5000 + 3 * kHold));
}

// The millisecond clock wraps after 49 days; a press across the wrap holds as long.
TEST(LongPress, HoldsAcrossTheClockWrapping) {
    LongPress press;
    const uint32_t down = UINT32_MAX - 100;
    press.Down(0, 0, down);
    EXPECT_FALSE(press.Due(down + kHold - 1));
    EXPECT_TRUE(press.Due(down + kHold));
}

}  // namespace
}  // namespace desktop
