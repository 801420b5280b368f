// The drawing primitives and the board repaint written the plain way, one
// pixel and three table look-ups at a time, on a buffer of their own. They
// are the yardstick the game's faster versions must equal bit for bit, and
// the "before" of the benchmarks. Only tests and benchmarks include this;
// the game never does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_record.h"
#include "gfx/font_table.h"
#include "gfx/surface.h"

namespace plain {

// A back buffer and blend tables of its own, laid out as the Surface's.
struct Canvas {
    // Positions are x + BACK_BUFFER_PITCH * y, the same arithmetic PlotPixel, DrawLine and
    // ForEachPixel use.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(BACK_BUFFER_PIXELS);
    // Each table has BLEND_ROW entries per row. Only indexes 0..248 (red and blue) or 0..252
    // (green) are filled; the other entries stay zero.
    std::vector<int32_t> redBlue = std::vector<int32_t>(BLEND_ROW * BLEND_ROW);
    std::vector<int32_t> green = std::vector<int32_t>(BLEND_ROW * BLEND_ROW);
    // Converts the signed position to an index with no range test, so callers keep it within
    // 0..BACK_BUFFER_PIXELS - 1.
    uint16_t& At(int64_t position) { return pixels[static_cast<std::size_t>(position)]; }
};

// Entry [s][d] is (s/n)*a + (d/n)*(1-a), scaled by 255 and truncated, with a = alpha/255. Each
// float step passes through a volatile, so it is rounded to single precision before the next step.
inline void FillBlendTable(int32_t* table, int32_t n, int32_t alpha) {
    for (int32_t s = 0; s <= n; ++s) {
        for (int32_t d = 0; d <= n; ++d) {
            const volatile float a = static_cast<float>(alpha) / 255.0f;
            const volatile float sf = static_cast<float>(s) / static_cast<float>(n);
            const volatile float df = static_cast<float>(d) / static_cast<float>(n);
            const volatile float p = sf * a;
            const volatile float w = 1.0f - a;
            const volatile float q = df * w;
            const volatile float t = q + p;
            const volatile float v = t * 255.0f;
            // With alpha 255 and n 248, a is 1 and w is 0. So s 124 gives 0.5 * 255 = 127.5,
            // stored as 127 whatever d is.
            table[s * BLEND_ROW + d] = static_cast<int32_t>(v);
        }
    }
}

// The limits 252 and 248 match Mix's indexes: the 6-bit green channel lands on multiples of 4 up
// to 252, and the 5-bit channels on multiples of 8 up to 248.
inline void BuildBlendTables(Canvas& c, int32_t alpha) {
    FillBlendTable(c.green.data(), 252, alpha);
    FillBlendTable(c.redBlue.data(), 248, alpha);
}

inline void PlotPixel(Canvas& c, int32_t x, int32_t y, uint32_t colour) {
    // Drops any pixel outside x 1..240 and y 1..320, and the corner (240, 320), so text running
    // past an edge is clipped one pixel at a time.
    if (x < 1 || x > 240 || y < 1 || y > 320 || (x == 240 && y == 320)) return;
    c.At(x + int64_t{BACK_BUFFER_PITCH} * y) = static_cast<uint16_t>(colour);
}

// Bresenham on buffer positions; a position outside the buffer is dropped.
inline void DrawLine(Canvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t columnStep = dx >= 0 ? 1 : -1, rowStep = dy >= 0 ? BACK_BUFFER_PITCH : -BACK_BUFFER_PITCH;
    const int64_t ax = dx >= 0 ? dx : -dx, ay = dy >= 0 ? dy : -dy;
    const bool xMajor = ay < ax;
    const int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    const int64_t majorStep = xMajor ? columnStep : rowStep, minorStep = xMajor ? rowStep : columnStep;
    // From (0,0) to (4,2): major is 4, minor is 2 and e starts at 0. The pixels come out as (0,0),
    // (1,1), (2,1), (3,2) and (4,2), which is major + 1 of them.
    int64_t e = 2 * minor - major;
    int64_t p = x0 + int64_t{BACK_BUFFER_PITCH} * y0;
    for (int64_t i = 0; i <= major; ++i) {
        // Only the linear position is tested, not x and y apart. Any position inside the buffer is
        // written.
        if (p >= 0 && p < BACK_BUFFER_PIXELS) c.At(p) = static_cast<uint16_t>(colour);
        if (e >= 0) {
            p += minorStep;
            e -= 2 * major;
        }
        e += 2 * minor;
        p += majorStep;
    }
}

// Each channel is widened to 8 bits by its bit position, looked up, and its top bits repacked as
// 5-6-5. For example, s 0xF800 and d 0 read redBlue[248 * BLEND_ROW + 0].
inline uint16_t Mix(const Canvas& c, uint16_t s, uint16_t d) {
    const int red = c.redBlue[((s >> 8) & 0xF8) * BLEND_ROW + ((d >> 8) & 0xF8)];
    const int green = c.green[((s >> 3) & 0xFC) * BLEND_ROW + ((d >> 3) & 0xFC)];
    const int blue = c.redBlue[((s << 3) & 0xF8) * BLEND_ROW + ((d << 3) & 0xF8)];
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
}

// Every picture pixel in turn, its window and the picture's own length
// tested one pixel at a time.
template <typename Plot>
void ForEachPixel(Canvas& c, const Image* image, int32_t x, int32_t y, int32_t width, int32_t height, Plot plot) {
    if (image == nullptr || image->pixels == nullptr || width <= 0 || height <= 0) return;
    // Stored row i lands on screen row y + height - i. So stored row height - 1 is drawn first, at
    // y + 1, and row 0 last, at y + height.
    for (int32_t i = height - 1; i >= 0; --i) {
        for (int32_t j = 0; j < width; ++j) {
            const int64_t row = int64_t{y} + height - i, column = int64_t{x} + j;
            const int64_t source = int64_t{i} * width + j;
            // The window is columns 1..239 and rows 1..319, narrower than PlotPixel's. A picture
            // with fewer than width * height pixels is drawn only where source is below
            // pixelCount.
            if (row < 1 || row > 319 || column < 1 || column > 239 || source >= image->pixelCount) continue;
            plot(image->pixels[source], c.At(column + BACK_BUFFER_PITCH * row));
        }
    }
}

inline void BlitOpaque(Canvas& c, const Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    ForEachPixel(c, image, x, y, w, h, [](uint16_t s, uint16_t& d) { d = s; });
}

inline void BlitKeyed(Canvas& c, const Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    ForEachPixel(c, image, x, y, w, h, [](uint16_t s, uint16_t& d) {
        if (s != 0) d = s;
    });
}

inline void BlitBlended(Canvas& c, const Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    ForEachPixel(c, image, x, y, w, h, [&c](uint16_t s, uint16_t& d) {
        const uint16_t m = Mix(c, s, d);
        // A mix of 0 (black) leaves the destination, the same choice the Surface's blended blit
        // makes.
        if (m != 0) d = m;
    });
}

// Text already formatted: spaces are skipped, glyph pixels of 1 plotted.
inline void DrawText(Canvas& c, int32_t x, int32_t y, uint32_t colour, const char* text,
                     const FontGlyphs& font = FontTable) {
    // Each character moves 8 pixels right whether drawn or skipped, so a space still leaves its
    // gap.
    for (int k = 0; text[k] != '\0'; ++k) {
        const int code = static_cast<unsigned char>(text[k]);
        if (code == ' ') continue;
        const uint8_t* glyph = font + code * 64;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[col + row * 8] == 1) PlotPixel(c, x + 8 * k + col, y + row, colour);
    }
}

inline void DrawNumber(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text) {
    // Only digits are drawn, each w - 3 to the right of the last. With w 16, "205" puts the 2 at
    // x, the 0 at x + 13 and the 5 at x + 26.
    for (int k = 0; text[k] != '\0'; ++k)
        if (text[k] >= '0' && text[k] <= '9') BlitKeyed(c, ImageTable[DigitSlot(text[k])], x + k * (w - 3), y, w, h);
}

// The board repaint from the game record; gives the number of table cards.
inline int RedrawBoard(Canvas& c, const GameRecord& g) {
    // Each row up to BOARD_LAST_ROW is cleared with one line before anything is drawn, so cards
    // played since the last repaint vanish.
    for (int r = 0; r <= BOARD_LAST_ROW; ++r) DrawLine(c, 0, r, 240, r, BACKGROUND);
    int cards = 0;
    // Rows run 1 to 5 as the outer loop, so where cards overlap, the higher row is blended on top.
    for (int row = 1; row <= ROWS; ++row) {
        for (int col = 1; col <= COLUMNS; ++col) {
            if (g.Tableau[col][row] == 0) continue;
            BlitBlended(c, ImageTable[CardSlot(g.Tableau[col][row])], ColumnX(col), RowY(row), CARD_WIDTH, CARD_HEIGHT);
            ++cards;
        }
    }
    char text[16];
    for (int col = 1; col <= COLUMNS; ++col) {
        // A column with no row-1 card shows a star and col * 100, the same bonus PlayColumn adds:
        // column 3 shows 300.
        if (g.Tableau[col][1] != 0) continue;
        BlitKeyed(c, starImage, ColumnX(col), 36, 32, 32);
        std::snprintf(text, sizeof text, "%d", col * 100);
        DrawText(c, ColumnX(col) + 5, 48, WHITE, text);
    }
    BlitKeyed(c, barImage, 0, 0, 240, 26);
    DrawText(c, 1, 214, WHITE, "SCORE");
    DrawText(c, 104, 214, WHITE, "LEFT");
    DrawText(c, 146, 214, WHITE, "SUPER");
    // score and superBonus are unsigned, hence %u. The 16-byte buffer holds any 32-bit value.
    std::snprintf(text, sizeof text, "%u", g.score);
    DrawNumber(c, 1, 225, 16, 16, text);
    std::snprintf(text, sizeof text, "%d", g.stockLeft);
    DrawNumber(c, 104, 225, 16, 16, text);
    std::snprintf(text, sizeof text, "%u", g.superBonus);
    DrawNumber(c, 144, 225, 16, 16, text);
    // Counts only cards still in the Tableau, not the stock or the waste.
    return cards;
}

}  // namespace plain
