#include "gfx/surface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Surface surface;

Surface::Surface() {
    backBuffer = static_cast<uint16_t*>(std::calloc(BACK_BUFFER_PIXELS, sizeof(uint16_t)));
    if (backBuffer == nullptr) {
        // Nothing can be shown without it; end quietly like any start-up failure.
        std::fputs("kestrel: no memory for the back buffer\n", stderr);
        std::exit(0);
    }
    keyList = GXGetDefaultKeys(GX_NORMALKEYS);
}

// Runs at process end, after the main loop: the back buffer is freed once.
Surface::~Surface() {
    std::free(backBuffer);
    backBuffer = nullptr;
}

void Surface::ClearBackBuffer() { std::memset(backBuffer, 0, BACK_BUFFER_BYTES); }

void Surface::PlotPixel(int32_t x, int32_t y, uint32_t colour) {
    if (x < 1 || x > 240 || y < 1 || y > 320) return;
    if (x == 240 && y == 320) return;  // one past the end of the buffer
    backBuffer[x + BACK_BUFFER_PITCH * y] = static_cast<uint16_t>(colour);
}

// Bresenham on buffer positions. Bounded: a position outside the buffer is
// dropped instead of written (the game's own lines always lie inside).
void Surface::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t columnStep = dx >= 0 ? 1 : -1, rowStep = dy >= 0 ? BACK_BUFFER_PITCH : -BACK_BUFFER_PITCH;
    const int64_t ax = dx >= 0 ? dx : -dx, ay = dy >= 0 ? dy : -dy;
    const bool xMajor = ay < ax;
    const int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const int64_t majorStep = xMajor ? columnStep : rowStep, minorStep = xMajor ? rowStep : columnStep;
    int64_t e = 2 * minor - major;
    int64_t p = x0 + int64_t{BACK_BUFFER_PITCH} * y0;
    for (int64_t i = 0; i <= major; ++i) {
        if (p >= 0 && p < BACK_BUFFER_PIXELS) backBuffer[p] = static_cast<uint16_t>(colour);
        if (e >= 0) {
            p += minorStep;
            e -= 2 * major;
        }
        e += 2 * minor;
        p += majorStep;
    }
}

void Surface::Present() {
    void* frame = GXBeginDraw();
    if (frame == nullptr) return;  // suspended: the frame is skipped, the buffer kept
    std::memcpy(frame, backBuffer, BACK_BUFFER_BYTES);
    GXEndDraw();
}
