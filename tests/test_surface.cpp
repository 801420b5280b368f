// The back buffer's primitives: plotting windows, Bresenham's pixel sets, and
// presenting to the device.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "gfx/surface.h"
#include "tests/support/test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Draws a line in a colour nothing else has and returns the pixels it set.
Pixels LinePixels(int x0, int y0, int x1, int y1) {
    // Clearing first means only this line's pixels can hold 0x1234, so the set is exactly what
    // DrawLine wrote.
    surface.ClearBackBuffer();
    surface.DrawLine(x0, y0, x1, y1, 0x1234);
    Pixels set;
    // Every index is scanned, unseen columns included, and maps to column p % pitch and row p /
    // pitch, so a stray write anywhere lands in the set.
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p)
        if (surface.backBuffer[p] == 0x1234) set.insert({p % BACK_BUFFER_PITCH, p / BACK_BUFFER_PITCH});
    return set;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetAll(); }
};

// The cases show the accepted window: x 1..240 and y 1..320, except (240, 320); row 0, column 0, x
// 241 and y 321 are dropped.
TEST_F(SurfaceTest, PlotPixelWritesOnlyInsideItsWindow) {
    struct Case {
        int x, y;
        bool written;
    } cases[] = {{0, 10, false},  {10, 0, false},   {241, 10, false}, {10, 321, false}, {1, 1, true},
                 {240, 10, true}, {239, 320, true}, {240, 320, false}, {-5, -5, false}};
    for (const Case& c : cases) {
        surface.ClearBackBuffer();
        surface.PlotPixel(c.x, c.y, 0xABCD);
        // Together the two counts take in rows 0 to 319 at full pitch plus row 320, so a write
        // outside the expected pixel makes the total wrong.
        const int written = testing_support::CountPixels(0, 0, 255, 319, 0xABCD) +
                            testing_support::CountPixels(0, 320, 239, 320, 0xABCD);
        EXPECT_EQ(written, c.written ? 1 : 0) << c.x << "," << c.y;
        if (c.written) {
            EXPECT_EQ(surface.backBuffer[c.x + 256 * c.y], 0xABCD);
        }
    }
}

TEST_F(SurfaceTest, PlotPixelStoresTheLow16BitsOfTheColour) {
    // 0x7FFFF keeps only its low 16 bits, 0xFFFF.
    surface.PlotPixel(5, 5, 0x7FFFF);
    EXPECT_EQ(surface.backBuffer[5 + 256 * 5], 0xFFFF);
}

TEST_F(SurfaceTest, FullScreenFillLeavesColumnZeroAndRowZero) {
    surface.ClearBackBuffer();
    // Plotting x 0..240 and y 0..320 still leaves row 0 and column 0 zero, because the window
    // starts at 1.
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 240; ++x) surface.PlotPixel(x, y, BACKGROUND);
    EXPECT_EQ(testing_support::CountPixels(0, 0, 239, 0, 0), 240);
    EXPECT_EQ(testing_support::CountPixels(0, 0, 0, 319, 0), 320);
    EXPECT_EQ(testing_support::CountPixels(1, 1, 240, 319, BACKGROUND), 240 * 319);
}

TEST_F(SurfaceTest, BresenhamPixelSetsDependOnDirection) {
    // Reversing the endpoints moves the middle pixel from (1, 1) to (1, 0), so a line redrawn the
    // other way does not erase the same pixels.
    EXPECT_EQ(LinePixels(0, 0, 2, 1), (Pixels{{0, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(LinePixels(2, 1, 0, 0), (Pixels{{2, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(LinePixels(0, 0, 3, 3), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(LinePixels(7, 9, 7, 9), (Pixels{{7, 9}}));
    // 241 pixels, (0, 5) among them: DrawLine writes column 0, which PlotPixel would drop.
    EXPECT_EQ(LinePixels(0, 5, 240, 5).size(), 241u);
    EXPECT_EQ(LinePixels(0, 5, 240, 5).count({0, 5}), 1u);
}

TEST_F(SurfaceTest, TheStockCrossLinesHaveOnePixelPerRow) {
    // From (6, 312) to (30, 275), dy is 37 against dx 24, so the line steps a row each pixel: 38
    // pixels in 38 distinct rows.
    const Pixels up = LinePixels(6, 312, 30, 275);
    EXPECT_EQ(up.size(), 38u);
    for (auto p : {std::make_pair(6, 312), {7, 311}, {7, 310}, {8, 309}, {29, 276}, {30, 275}})
        EXPECT_EQ(up.count(p), 1u) << p.first << "," << p.second;
    std::set<int> rows;
    for (auto p : up) rows.insert(p.second);
    EXPECT_EQ(rows.size(), 38u);
    const Pixels down = LinePixels(6, 275, 30, 312);
    EXPECT_EQ(down.size(), 38u);
}

TEST_F(SurfaceTest, LinesLeavingTheBufferAreDroppedNotWritten) {
    // The buffer is compared whole before and after, so any pixel written by the lines wholly
    // outside shows.
    std::vector<uint16_t> before(surface.backBuffer, surface.backBuffer + BACK_BUFFER_PIXELS);
    surface.DrawLine(-50, -50, -10, -300, 0xFFFF);
    surface.DrawLine(0, 400, 239, 500, 0xFFFF);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface.backBuffer));
    // A line crossing the end writes only its part inside.
    surface.DrawLine(100, 318, 100, 330, 0xFFFF);
    // Of x 100, y 318..330, only rows 318 and 319 are counted here.
    EXPECT_EQ(testing_support::CountPixels(100, 318, 100, 319, 0xFFFF), 2);
}

TEST_F(SurfaceTest, PresentCopiesTheWholeBufferUnchanged) {
    vdev::SetDisplayRefused(false);
    ASSERT_TRUE(host::DisplayOpen());
    // p * 7 gives neighbouring pixels different values, so a shifted or reordered copy fails the
    // memcmp.
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) surface.backBuffer[p] = static_cast<uint16_t>(p * 7);
    surface.Present();
    EXPECT_EQ(std::memcmp(vdev::Screen(), surface.backBuffer, BACK_BUFFER_BYTES), 0);
    EXPECT_EQ(vdev::FramesShown(), 1u);
}

TEST_F(SurfaceTest, PresentWhileSuspendedLeavesScreenAndBuffer) {
    ASSERT_TRUE(host::DisplayOpen());
    surface.PlotPixel(10, 10, WHITE);
    surface.Present();
    // While suspended, Present neither changes the screen nor counts a frame, but the back buffer
    // keeps RED, and the next Present after resuming shows it.
    host::DisplaySuspend();
    surface.PlotPixel(20, 20, RED);
    surface.Present();
    EXPECT_EQ(vdev::ScreenPixel(20, 20), 0);
    EXPECT_EQ(vdev::ScreenPixel(10, 10), WHITE);
    EXPECT_EQ(surface.backBuffer[20 + 256 * 20], RED);
    EXPECT_EQ(vdev::FramesShown(), 1u);
    host::DisplayResume();
    surface.Present();
    EXPECT_EQ(vdev::ScreenPixel(20, 20), RED);
}

TEST_F(SurfaceTest, ClearThenPresentShowsBlack) {
    ASSERT_TRUE(host::DisplayOpen());
    // Filling with 0xFFFF first makes any pixel the clear skipped show as nonzero on screen.
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) surface.backBuffer[p] = 0xFFFF;
    surface.ClearBackBuffer();
    surface.Present();
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) ASSERT_EQ(vdev::Screen()[p], 0) << p;
}

}  // namespace
