#include "gfx/surface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Surface surface;

namespace {

typedef uint16_t EightPixels __attribute__((vector_size(16)));

// Eight pixels per store, four stores a turn: at -O2 a plain fill of 16-bit
// values is left as one store per pixel, a quarter of this speed.
void FillPixels(uint16_t* pixels, int64_t count, uint16_t colour) {
    const EightPixels eight = EightPixels{} + colour;
    int64_t k = 0;
    for (; k + 32 <= count; k += 32) {
        std::memcpy(pixels + k, &eight, sizeof eight);
        std::memcpy(pixels + k + 8, &eight, sizeof eight);
        std::memcpy(pixels + k + 16, &eight, sizeof eight);
        std::memcpy(pixels + k + 24, &eight, sizeof eight);
    }
    for (; k + 8 <= count; k += 8) std::memcpy(pixels + k, &eight, sizeof eight);
    for (; k < count; ++k) pixels[k] = colour;
}

}  // namespace

// The back buffer is aligned to half a page (and, from glibc, a block this
// large then starts half a page in). Present copies it to a frame buffer the
// host placed, and a destination that starts a little past the source's
// place within a page makes the copy's loads wait on its own stores (4K
// aliasing): a third slower. Frame buffers, like heap blocks, tend to start
// near the beginning of a page, so half a page away is clear of that.
constexpr std::size_t BACK_BUFFER_ALIGNMENT = 2048;

Surface::Surface() {
    void* block = nullptr;
    if (posix_memalign(&block, BACK_BUFFER_ALIGNMENT, BACK_BUFFER_BYTES) != 0) {
        // Nothing can be shown without it; end quietly like any start-up failure.
        std::fputs("kestrel: no memory for the back buffer\n", stderr);
        std::exit(0);
    }
    backBuffer = static_cast<uint16_t*>(block);
    std::memset(backBuffer, 0, BACK_BUFFER_BYTES);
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
    if (y0 == y1) {
        // A row (the board's background is 259 of them): Bresenham never takes
        // a minor step, so its pixels are exactly the run between the ends.
        const int64_t row = int64_t{BACK_BUFFER_PITCH} * y0;
        const int64_t first = std::max<int64_t>(0, row + std::min(x0, x1));
        const int64_t last = std::min<int64_t>(BACK_BUFFER_PIXELS - 1, row + std::max(x0, x1));
        if (first <= last) FillPixels(backBuffer + first, last - first + 1, static_cast<uint16_t>(colour));
        return;
    }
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
