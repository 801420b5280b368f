#include <cstdarg>
#include <cstdio>

#include "assets/catalogue.h"
#include "gfx/surface.h"

namespace {

constexpr int FORMAT_BUFFER_SIZE = 264;

}  // namespace

void Surface::DrawText(const FontGlyphs* font, int32_t x, int32_t y, uint32_t colour, const char* format, ...) {
    if (font == nullptr || format == nullptr) return;
    char text[FORMAT_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // Bounded: a text longer than the buffer is cut, never written past it.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    for (int k = 0; text[k] != '\0'; ++k) {
        const int code = static_cast<unsigned char>(text[k]);
        if (code == ' ') continue;
        const uint8_t* glyph = *font + code * 64;
        const int64_t left = int64_t{x} + 8 * k;
        if (left >= 1 && left + 7 <= 240 && y >= 1 && int64_t{y} + 7 <= 319) {
            // The whole cell lies in PlotPixel's window: no pixel needs its test.
            uint16_t* cell = backBuffer + left + int64_t{BACK_BUFFER_PITCH} * y;
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    if (glyph[col + row * 8] == 1) cell[col + BACK_BUFFER_PITCH * row] = static_cast<uint16_t>(colour);
            continue;
        }
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[col + row * 8] == 1) PlotPixel(x + 8 * k + col, y + row, colour);
    }
}

void Surface::DrawNumber(int32_t x, int32_t y, int32_t width, int32_t height, const char* format, ...) {
    if (format == nullptr) return;
    char text[FORMAT_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    for (int k = 0; text[k] != '\0'; ++k) {
        // Only the ten digits have pictures; anything else leaves its cell empty.
        if (text[k] < '0' || text[k] > '9') continue;
        BlitKeyed(ImageTable[DigitSlot(text[k])], x + k * (width - 3), y, width, height);
    }
}
