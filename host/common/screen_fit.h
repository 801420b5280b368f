// Where the 240 x 320 screen sits in a window of any size, and which screen
// pixel a point of the window falls on.
#pragma once

#include <cstdint>

namespace desktop {

struct Rect {
    int x, y, w, h;
};

struct ScreenPoint {
    uint16_t x, y;
};

// The largest whole multiple of the screen that fits, centred; a window
// smaller than the screen gets the largest fit that keeps the proportions.
Rect FitScreen(int windowWidth, int windowHeight);

// The screen pixel under a window point; points outside the picture go to
// the nearest edge pixel.
ScreenPoint ToScreen(const Rect& shown, int windowX, int windowY);

// The largest whole multiple, at least 1, whose window fits in the given room.
int LargestScaleWithin(int roomWidth, int roomHeight, int preferred);

}  // namespace desktop
