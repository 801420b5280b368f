#include "host/common/screen_fit.h"

#include <algorithm>

#include "host/device.h"

namespace desktop {

namespace {

constexpr int kWidth = host::kScreenWidth;
constexpr int kHeight = host::kScreenHeight;

int Clamp(long value, int high) { return static_cast<int>(std::clamp(value, 0L, static_cast<long>(high))); }

}  // namespace

Rect FitScreen(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    const int scale = std::min(windowWidth / kWidth, windowHeight / kHeight);
    int w = scale * kWidth, h = scale * kHeight;
    if (scale == 0) {  // compare windowWidth / windowHeight with the screen's 3 / 4
        if (windowWidth * kHeight <= windowHeight * kWidth) {
            w = windowWidth;
            h = std::max(1, windowWidth * kHeight / kWidth);
        } else {
            h = windowHeight;
            w = std::max(1, windowHeight * kWidth / kHeight);
        }
    }
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

ScreenPoint ToScreen(const Rect& shown, int windowX, int windowY) {
    // Floor division, so that points left of or above the picture clamp to 0.
    const long dx = static_cast<long>(windowX) - shown.x, dy = static_cast<long>(windowY) - shown.y;
    const long x = dx < 0 ? -1 : dx * kWidth / std::max(shown.w, 1);
    const long y = dy < 0 ? -1 : dy * kHeight / std::max(shown.h, 1);
    return {static_cast<uint16_t>(Clamp(x, kWidth - 1)), static_cast<uint16_t>(Clamp(y, kHeight - 1))};
}

int LargestScaleWithin(int roomWidth, int roomHeight, int preferred) {
    const int fits = std::min(roomWidth / kWidth, roomHeight / kHeight);
    return std::max(1, std::min(preferred, fits));
}

}  // namespace desktop
