/*
 * Checks the overlay's arithmetic for a 240 x 320 screen: ScreenRectInWindow scales a screen
 * rectangle by the shown picture's scale and adds the picture's offset, MarkBands outlines that
 * mapped rectangle from inside, and Widen565 spreads RGB565 into 8-bit channels.
 */
#include <gtest/gtest.h>

#include "host/common/overlay_geometry.h"

namespace {

using desktop::Rect;

bool Same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(OverlayGeometry, ScreenRectsScaleWithThePictureAndItsOffset) {
    struct Case {
        Rect screen, shown, expected;
    } cases[] = {
        {{0, 0, 240, 320}, {0, 0, 240, 320}, {0, 0, 240, 320}},
        {{10, 20, 30, 40}, {0, 0, 480, 640}, {20, 40, 60, 80}},
        {{10, 20, 30, 40}, {100, 7, 720, 960}, {130, 67, 90, 120}},
        {{239, 319, 1, 1}, {5, 5, 480, 640}, {483, 643, 2, 2}},
    };
    // In the third case, a width of 720 over 240 gives a scale of 3, so x is 100 + 10 * 3 = 130
    // and y is 7 + 20 * 3 = 67.
    for (const Case& c : cases) {
        const Rect got = desktop::ScreenRectInWindow(c.screen, c.shown);
        EXPECT_TRUE(Same(got, c.expected)) << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
}

TEST(OverlayGeometry, MarkBandsOutlineTheMarkInsideIt) {
    const auto bands = desktop::MarkBands({10, 20, 30, 40}, {0, 0, 480, 640});
    // At 2x the mark becomes {20, 40, 60, 80}, so the bottom band starts at 40 + 80 - 4 = 116 and
    // the right band at 20 + 60 - 4 = 76.
    EXPECT_TRUE(Same(bands[0], {20, 40, 60, 4}));    // top
    EXPECT_TRUE(Same(bands[1], {20, 116, 60, 4}));   // bottom
    EXPECT_TRUE(Same(bands[2], {20, 40, 4, 80}));    // left
    EXPECT_TRUE(Same(bands[3], {76, 40, 4, 80}));    // right
}

TEST(OverlayGeometry, ASmallMarkGetsThinnerBandsNeverCrossing) {
    const auto bands = desktop::MarkBands({10, 10, 3, 2}, {0, 0, 240, 320});
    EXPECT_EQ(bands[0].h, 1);
    EXPECT_EQ(bands[2].w, 1);
    EXPECT_LE(bands[2].x + bands[2].w, bands[3].x);
}

TEST(OverlayGeometry, Widen565FillsEachChannelFromItsTopBits) {
    const desktop::Rgb white = desktop::Widen565(0xFFFF), red = desktop::Widen565(0xF800);
    EXPECT_EQ(white.r, 0xF8);
    EXPECT_EQ(white.g, 0xFC);
    EXPECT_EQ(white.b, 0xF8);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

}  // namespace
