#include "host/common/overlay_geometry.h"

#include <algorithm>

#include "host/device.h"

namespace desktop {

namespace {

// A screen edge (pixel coordinate 0..size) where the picture shows it in the window.
int ToWindow(int screenPixel, int shownStart, int shownSize, int screenSize) {
    return shownStart + screenPixel * shownSize / screenSize;
}

}  // namespace

Rect ScreenRectInWindow(const Rect& r, const Rect& shown) {
    const int left = ToWindow(r.x, shown.x, shown.w, host::kScreenWidth);
    const int top = ToWindow(r.y, shown.y, shown.h, host::kScreenHeight);
    const int right = ToWindow(r.x + r.w, shown.x, shown.w, host::kScreenWidth);
    const int bottom = ToWindow(r.y + r.h, shown.y, shown.h, host::kScreenHeight);
    return {left, top, right - left, bottom - top};
}

std::array<Rect, 4> MarkBands(const Rect& mark, const Rect& shown) {
    const int t = std::min({kMarkThickness, mark.w / 2, mark.h / 2});
    const Rect bands[4] = {{mark.x, mark.y, mark.w, t},
                           {mark.x, mark.y + mark.h - t, mark.w, t},
                           {mark.x, mark.y, t, mark.h},
                           {mark.x + mark.w - t, mark.y, t, mark.h}};
    std::array<Rect, 4> inWindow{};
    for (int i = 0; i < 4; ++i) inWindow[i] = ScreenRectInWindow(bands[i], shown);
    return inWindow;
}

Rgb Widen565(unsigned short pixel) {
    return {static_cast<unsigned char>((pixel >> 11) << 3), static_cast<unsigned char>(((pixel >> 5) & 0x3F) << 2),
            static_cast<unsigned char>((pixel & 0x1F) << 3)};
}

}  // namespace desktop
