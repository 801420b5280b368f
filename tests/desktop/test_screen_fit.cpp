#include <gtest/gtest.h>

#include "host/common/screen_fit.h"

namespace desktop {
namespace {

void ExpectRect(const Rect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

TEST(FitScreen, TakesTheLargestWholeMultipleCentred) {
    ExpectRect(FitScreen(480, 640), 0, 0, 480, 640);
    ExpectRect(FitScreen(760, 1000), 20, 20, 720, 960);
    ExpectRect(FitScreen(1920, 1080), 600, 60, 720, 960);  // a wide screen: the height decides
    ExpectRect(FitScreen(479, 639), 119, 159, 240, 320);  // one pixel short of 2x stays at 1x
}

TEST(FitScreen, BelowOneTimesKeepsTheProportions) {
    ExpectRect(FitScreen(120, 320), 0, 80, 120, 160);
    ExpectRect(FitScreen(240, 160), 60, 0, 120, 160);
    const Rect degenerate = FitScreen(0, 0);
    EXPECT_GE(degenerate.w, 1);
    EXPECT_GE(degenerate.h, 1);
}

TEST(ToScreen, MapsWholePixelBlocks) {
    const Rect shown = FitScreen(760, 1000);  // 3x at (20, 20)
    EXPECT_EQ(ToScreen(shown, 20, 20).x, 0);
    EXPECT_EQ(ToScreen(shown, 22, 22).y, 0);
    EXPECT_EQ(ToScreen(shown, 23, 23).x, 1);
    EXPECT_EQ(ToScreen(shown, 20 + 120 * 3 + 2, 20).x, 120);
    EXPECT_EQ(ToScreen(shown, 20 + 719, 20 + 959).x, 239);
    EXPECT_EQ(ToScreen(shown, 20 + 719, 20 + 959).y, 319);
}

TEST(ToScreen, PointsOutsideThePictureGoToTheNearestEdgePixel) {
    const Rect shown = FitScreen(760, 1000);
    EXPECT_EQ(ToScreen(shown, 5, 890).x, 0);      // left bar
    EXPECT_EQ(ToScreen(shown, 5, 890).y, 290);
    EXPECT_EQ(ToScreen(shown, 755, 500).x, 239);  // right bar
    EXPECT_EQ(ToScreen(shown, 400, 3).y, 0);      // above
    EXPECT_EQ(ToScreen(shown, 400, 995).y, 319);  // below
    // The mouse is captured while held, so it can report points beyond the window.
    EXPECT_EQ(ToScreen(shown, -500, -7).x, 0);
    EXPECT_EQ(ToScreen(shown, -500, -7).y, 0);
    EXPECT_EQ(ToScreen(shown, 100000, 100000).x, 239);
    EXPECT_EQ(ToScreen(shown, 100000, 100000).y, 319);
}

TEST(LargestScaleWithin, PrefersTheGivenScaleWhenItFits) {
    EXPECT_EQ(LargestScaleWithin(1920, 1050, 2), 2);
    EXPECT_EQ(LargestScaleWithin(1366, 700, 2), 2);
    EXPECT_EQ(LargestScaleWithin(800, 600, 2), 1);
    EXPECT_EQ(LargestScaleWithin(200, 200, 2), 1);  // never below 1x
}

}  // namespace
}  // namespace desktop
