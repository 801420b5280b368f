// Where the players' overlays land in a window: the hint mark's four bands
// and each panel pixel's block, for any host that shows the screen scaled
// into a window (host/common/screen_fit.h).
#pragma once

#include <array>

#include "host/common/screen_fit.h"

namespace desktop {

// The mark's outline thickness, in screen pixels, and its colour.
constexpr int kMarkThickness = 2;
constexpr unsigned char kMarkRed = 255, kMarkGreen = 221, kMarkBlue = 0;

// The window rectangle that a rectangle of screen pixels covers, for the
// picture shown at `shown`.
Rect ScreenRectInWindow(const Rect& screenRect, const Rect& shown);

// The mark's outline as four window rectangles (top, bottom, left, right);
// thinner than kMarkThickness only where the mark is smaller than two bands.
std::array<Rect, 4> MarkBands(const Rect& mark, const Rect& shown);

// An RGB565 pixel widened to 8 bits a channel.
struct Rgb {
    unsigned char r, g, b;
};
Rgb Widen565(unsigned short pixel);

}  // namespace desktop
