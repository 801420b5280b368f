#include "gfx/surface.h"

namespace {

// Calls plot(sourcePixel, destination) for every pixel of the picture that
// lies in the blits' window (columns 1..239, rows 1..319) and that the
// picture really holds: a short picture is drawn only in part.
template <typename Plot>
void ForEachPixel(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height, Plot plot) {
    if (image == nullptr || image->pixels == nullptr || width <= 0 || height <= 0) return;
    for (int32_t i = height - 1; i >= 0; --i) {
        const int64_t row = int64_t{y} + height - i;
        if (row < 1 || row > 319) continue;
        for (int32_t j = 0; j < width; ++j) {
            const int64_t column = int64_t{x} + j;
            const int64_t source = int64_t{i} * width + j;
            if (column < 1 || column > 239 || source >= image->pixelCount) continue;
            plot(image->pixels[source], &surface.backBuffer[column + BACK_BUFFER_PITCH * row]);
        }
    }
}

}  // namespace

void Surface::BlitOpaque(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ForEachPixel(image, x, y, width, height, [](uint16_t s, uint16_t* d) { *d = s; });
}

void Surface::BlitKeyed(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ForEachPixel(image, x, y, width, height, [](uint16_t s, uint16_t* d) {
        if (s != 0) *d = s;
    });
}

void Surface::BlitBlended(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ForEachPixel(image, x, y, width, height, [this](uint16_t s, uint16_t* d) {
        const uint16_t m = Mix(s, *d);
        if (m != 0) *d = m;
    });
}

uint16_t Surface::Mix(uint16_t s, uint16_t d) const {
    const int red = blendRedBlue[((s >> 8) & 0xF8) * BLEND_ROW + ((d >> 8) & 0xF8)];
    const int green = blendGreen[((s >> 3) & 0xFC) * BLEND_ROW + ((d >> 3) & 0xFC)];
    const int blue = blendRedBlue[((s << 3) & 0xF8) * BLEND_ROW + ((d << 3) & 0xF8)];
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
}

namespace {

// Every step in single precision, rounded before the next, as the tables
// have always been built: the rounding shows in the entries.
void FillBlendTable(int32_t* table, int32_t n, int32_t alpha) {
    const volatile float a = static_cast<float>(alpha) / 255.0f;
    for (int32_t s = 0; s <= n; ++s) {
        for (int32_t d = 0; d <= n; ++d) {
            const volatile float sf = static_cast<float>(s) / static_cast<float>(n);
            const volatile float df = static_cast<float>(d) / static_cast<float>(n);
            const volatile float p = sf * a;
            const volatile float w = 1.0f - a;
            const volatile float q = df * w;
            const volatile float t = q + p;
            const volatile float v = t * 255.0f;
            table[s * BLEND_ROW + d] = static_cast<int32_t>(v);
        }
    }
}

}  // namespace

void Surface::BuildBlendTables(int32_t alpha) {
    FillBlendTable(blendGreen, 252, alpha);
    FillBlendTable(blendRedBlue, 248, alpha);
}
