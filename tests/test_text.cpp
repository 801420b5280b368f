// Text: the built-in font's contents, DrawText's cells and clipping, and
// DrawNumber's overlapping digit pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "assets/catalogue.h"
#include "gfx/font_table.h"
#include "gfx/surface.h"
#include "tests/support/test_support.h"

namespace {

const uint8_t* Glyph(int code) { return FontTable + code * 64; }

int GlyphPixels(int code) {
    int count = 0;
    for (int i = 0; i < 64; ++i) count += Glyph(code)[i];
    return count;
}

// Pixels of the colour anywhere in the buffer, unseen columns and row 320 included.
int CountEverywhere(uint16_t colour) {
    int count = 0;
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) count += surface.backBuffer[p] == colour;
    return count;
}

std::vector<uint16_t> Snapshot() { return {surface.backBuffer, surface.backBuffer + BACK_BUFFER_PIXELS}; }

// Which of the 8 x 8 pixels at (x, y) hold the colour, in the font's byte order.
std::vector<uint8_t> Cell(int x, int y, uint16_t colour) {
    std::vector<uint8_t> cell(64);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            cell[col + row * 8] = surface.backBuffer[x + col + BACK_BUFFER_PITCH * (y + row)] == colour;
    return cell;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetAll(); }
};

TEST(FontTableTest, TheThreeGivenGlyphsAreExact) {
    const std::pair<int, const char*> glyphs[] = {
        {'A', "..####.." ".#....#." ".#....#." ".######." ".#....#." ".#....#." ".#....#." ".#....#."},
        {'0', "..###..." ".#...#.." ".#...#.." ".#.#.#.." ".#.#.#.." ".#...#.." ".#...#.." "..###..."},
        {'.', "........" "........" "........" "........" "........" "..##...." "..##...." "........"},
    };
    for (const auto& [code, art] : glyphs)
        for (int i = 0; i < 64; ++i) EXPECT_EQ(Glyph(code)[i], art[i] == '#' ? 1 : 0) << char(code) << " byte " << i;
}

// Exactly the printable codes but "=" and ">" have glyphs; each is made of
// 0 and 1 bytes and keeps off columns 0 and 7, so neighbours never touch.
TEST(FontTableTest, WhichCodesHaveGlyphs) {
    for (int code = 0; code < 256; ++code) {
        const bool blank = code <= 32 || code >= 127 || code == '=' || code == '>';
        if (blank) {
            EXPECT_EQ(GlyphPixels(code), 0) << "code " << code;
        } else {
            EXPECT_GT(GlyphPixels(code), 0) << "code " << code;
        }
        for (int i = 0; i < 64; ++i) {
            ASSERT_LE(Glyph(code)[i], 1) << "code " << code << " byte " << i;
            if (i % 8 == 0 || i % 8 == 7) {
                EXPECT_EQ(Glyph(code)[i], 0) << "code " << code << " byte " << i;
            }
        }
    }
}

// Small letters are drawn apart from the capitals, and no two glyphs are the same.
TEST(FontTableTest, EveryGlyphIsDistinct) {
    for (int a = 33; a <= 126; ++a)
        for (int b = a + 1; b <= 126; ++b)
            if (GlyphPixels(a) > 0) {
                EXPECT_NE(std::memcmp(Glyph(a), Glyph(b), 64), 0) << char(a) << " and " << char(b);
            }
}

TEST_F(TextTest, EachCharacterTakesAnEightPixelCellFromRowY) {
    struct Case {
        const char* text;
        int x, y;
        std::vector<std::pair<char, int>> cells;  // each drawn character and its cell's left edge
    } cases[] = {
        {"SCORE", 1, 214, {{'S', 1}, {'C', 9}, {'O', 17}, {'R', 25}, {'E', 33}}},
        {"A B", 50, 30, {{'A', 50}, {'B', 66}}},
        {"A=B", 50, 30, {{'A', 50}, {'B', 66}}},
        {">Q", 50, 30, {{'Q', 58}}},
        {"gjpqy.", 100, 312, {{'g', 100}, {'j', 108}, {'p', 116}, {'q', 124}, {'y', 132}, {'.', 140}}},
    };
    for (const Case& c : cases) {
        surface.ClearBackBuffer();
        surface.DrawText(&FontTable, c.x, c.y, WHITE, "%s", c.text);
        int expected = 0;
        for (const auto& [ch, cellX] : c.cells) {
            const uint8_t* glyph = Glyph(static_cast<unsigned char>(ch));
            EXPECT_EQ(Cell(cellX, c.y, WHITE), std::vector<uint8_t>(glyph, glyph + 64)) << c.text << " '" << ch << "'";
            expected += GlyphPixels(static_cast<unsigned char>(ch));
        }
        EXPECT_EQ(CountEverywhere(WHITE), expected) << c.text;  // nothing outside the cells
    }
    // "SCORE" spans rows 214 to 221: its S has pixels in its top and bottom rows.
    surface.ClearBackBuffer();
    surface.DrawText(&FontTable, 1, 214, WHITE, "SCORE");
    EXPECT_GT(testing_support::CountPixels(1, 214, 40, 214, WHITE), 0);
    EXPECT_GT(testing_support::CountPixels(1, 221, 40, 221, WHITE), 0);
    EXPECT_EQ(testing_support::CountPixels(1, 214, 40, 221, WHITE), CountEverywhere(WHITE));
}

TEST_F(TextTest, FormatsBeforeDrawing) {
    auto drawn = [](auto draw) {
        surface.ClearBackBuffer();
        draw();
        EXPECT_GT(CountEverywhere(RED), 0);
        return Snapshot();
    };
    auto literal = [&](const char* text) { return drawn([&] { surface.DrawText(&FontTable, 20, 40, RED, "%s", text); }); };
    EXPECT_EQ(drawn([] { surface.DrawText(&FontTable, 20, 40, RED, "%u", 4294967295u); }), literal("4294967295"));
    EXPECT_EQ(drawn([] { surface.DrawText(&FontTable, 20, 40, RED, "%d", -5); }), literal("-5"));
    EXPECT_EQ(drawn([] { surface.DrawText(&FontTable, 20, 40, RED, "LEFT %d", 16); }), literal("LEFT 16"));
}

// A font whose "#" is a solid block shows exactly which pixels a cell may reach.
TEST_F(TextTest, CellsAreClippedByPlotPixelsWindow) {
    static FontGlyphs block{};
    std::memset(block + '#' * 64, 1, 64);
    struct Case {
        int x, y;
        int left, top, right, bottom;  // the pixels expected, inclusive; none when left > right
        int count;
    } cases[] = {
        {233, 10, 233, 10, 240, 17, 64},    // column 240 is written though never seen
        {241, 10, 1, 1, 0, 0, 0},
        {-3, 10, 1, 10, 4, 17, 32},
        {10, -3, 10, 1, 17, 4, 32},
        {0, 0, 1, 1, 7, 7, 49},             // nothing in column 0 or row 0
        {233, 313, 233, 313, 240, 320, 63}, // (240, 320) would be past the buffer
        {10, 321, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        surface.ClearBackBuffer();
        surface.DrawText(&block, c.x, c.y, WHITE, "#");
        EXPECT_EQ(CountEverywhere(WHITE), c.count) << c.x << "," << c.y;
        if (c.count > 0) {
            EXPECT_EQ(testing_support::CountPixels(c.left, c.top, c.right, std::min(c.bottom, 319), WHITE) +
                          (c.bottom == 320 ? testing_support::CountPixels(c.left, 320, std::min(c.right, 239), 320, WHITE) : 0),
                      c.count)
                << c.x << "," << c.y;
        }
    }
    // The real font clips the same way: "W" at 233 keeps to 233..240.
    surface.ClearBackBuffer();
    surface.DrawText(&FontTable, 233, 50, WHITE, "W");
    EXPECT_EQ(testing_support::CountPixels(233, 50, 240, 57, WHITE), GlyphPixels('W'));
    EXPECT_EQ(CountEverywhere(WHITE), GlyphPixels('W'));
}

// A text longer than the 264-byte buffer keeps its first 263 characters.
// Shifted left so that character 262 lands at x 100, the cut is on screen.
TEST_F(TextTest, LongTextIsCutAt263Characters) {
    static FontGlyphs block{};
    std::memset(block + '#' * 64, 1, 64);
    const std::string text(400, '#');
    surface.DrawText(&block, 100 - 8 * 262, 10, WHITE, "%s", text.c_str());
    EXPECT_EQ(testing_support::CountPixels(1, 10, 107, 17, WHITE), 107 * 8);
    EXPECT_EQ(CountEverywhere(WHITE), 107 * 8);
}

TEST_F(TextTest, RedrawingInBackgroundErasesExactly) {
    for (int y = 1; y <= 320; ++y)
        for (int x = 1; x <= 240; ++x) surface.PlotPixel(x, y, BACKGROUND);
    const std::vector<uint16_t> before = Snapshot();
    std::string all;
    for (int code = 33; code <= 126; ++code) all += static_cast<char>(code);
    const std::string lines[] = {all.substr(0, 30), all.substr(30, 30), all.substr(60), "SCORE LEFT SUPER"};
    auto drawAll = [&](uint16_t colour) {
        int y = 100;
        for (const std::string& line : lines) surface.DrawText(&FontTable, 0, y += 10, colour, "%s", line.c_str());
    };
    drawAll(WHITE);
    const int white = CountEverywhere(WHITE);
    EXPECT_GT(white, 0);
    drawAll(RED);  // exactly the same pixels, in the new colour
    EXPECT_EQ(CountEverywhere(WHITE), 0);
    EXPECT_EQ(CountEverywhere(RED), white);
    drawAll(BACKGROUND);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TextTest, MissingFormatDrawsNothing) {
    const char* none = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    surface.DrawText(&FontTable, 10, 10, WHITE, none);
    surface.DrawNumber(10, 10, 16, 16, none);
#pragma GCC diagnostic pop
    EXPECT_EQ(CountEverywhere(0), BACK_BUFFER_PIXELS);
}

// ---- DrawNumber ----

constexpr int DIGIT = 16;

uint16_t DigitColour(int digit) { return static_cast<uint16_t>(0x1000 + digit); }

// Synthetic 16 x 16 digit pictures in their own colours, rows bottom-up as
// blits read them. The top half of the three left columns is black, so
// where pictures overlap the earlier one shows through there.
class DrawNumberTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        for (int digit = 0; digit < 10; ++digit) {
            std::vector<uint16_t>& pixels = pixels_[digit];
            pixels.assign(DIGIT * DIGIT, DigitColour(digit));
            for (int stored = 8; stored < DIGIT; ++stored)  // stored rows 8..15 are the top half on screen
                for (int col = 0; col < 3; ++col) pixels[stored * DIGIT + col] = 0;
            images_[digit] = Image{pixels.data(), DIGIT * DIGIT};
            ImageTable[DigitSlot(static_cast<char>('0' + digit))] = &images_[digit];
        }
    }
    void TearDown() override {
        for (int digit = 0; digit < 10; ++digit) ImageTable[DigitSlot(static_cast<char>('0' + digit))] = nullptr;
    }

    // cells: one character per advance, the digit whose picture lands there
    // or ' ' for none. Probes each picture's edges and counts every pixel.
    static void ExpectPictures(int x, int y, const std::string& cells, const std::string& label) {
        int expected = 0;
        for (size_t k = 0; k < cells.size(); ++k) {
            if (cells[k] == ' ') continue;
            const int left = x + static_cast<int>(k) * (DIGIT - 3);
            const uint16_t own = DigitColour(cells[k] - '0');
            const bool afterPicture = k > 0 && cells[k - 1] != ' ';
            const uint16_t under = afterPicture ? DigitColour(cells[k - 1] - '0') : 0;
            EXPECT_EQ(surface.backBuffer[left + 256 * (y + 16)], own) << label << " cell " << k << " bottom-left";
            EXPECT_EQ(surface.backBuffer[left + 3 + 256 * (y + 1)], own) << label << " cell " << k << " top";
            EXPECT_EQ(surface.backBuffer[left + 2 + 256 * (y + 1)], under) << label << " cell " << k << " black shows through";
            EXPECT_EQ(surface.backBuffer[left + 15 + 256 * (y + 8)], own) << label << " cell " << k << " right";
            EXPECT_EQ(surface.backBuffer[left + 3 + 256 * y], 0) << label << " cell " << k << " row y untouched";
            EXPECT_EQ(surface.backBuffer[left + 3 + 256 * (y + 17)], 0) << label << " cell " << k << " row y+17 untouched";
            expected += DIGIT * DIGIT - 24 - (afterPicture ? 24 : 0);
        }
        EXPECT_EQ(BACK_BUFFER_PIXELS - CountEverywhere(0), expected) << label;
    }

    std::vector<uint16_t> pixels_[10];
    Image images_[10];
};

TEST_F(DrawNumberTest, DigitsStandThirteenPixelsApart) {
    surface.DrawNumber(20, 100, DIGIT, DIGIT, "%u", 0u);
    ExpectPictures(20, 100, "0", "%u of 0");

    surface.ClearBackBuffer();
    surface.DrawNumber(1, 40, DIGIT, DIGIT, "%u", 4294967295u);
    ExpectPictures(1, 40, "4294967295", "%u of 4294967295");
    EXPECT_EQ(surface.backBuffer[1 + 117 + 15 + 256 * 50], DigitColour(5));  // the last picture ends at x + 132
    EXPECT_EQ(surface.backBuffer[1 + 117 + 16 + 256 * 50], 0);

    surface.ClearBackBuffer();
    surface.DrawNumber(30, 200, DIGIT, DIGIT, "%d", 16);
    ExpectPictures(30, 200, "16", "%d of 16");
    // Over the last three columns of the "1": the "6" below, the "1" above.
    for (int col = 43; col <= 45; ++col) {
        EXPECT_EQ(surface.backBuffer[col + 256 * 201], DigitColour(1)) << col;
        EXPECT_EQ(surface.backBuffer[col + 256 * 216], DigitColour(6)) << col;
    }
}

TEST_F(DrawNumberTest, CellsWithoutAPictureStayEmpty) {
    surface.DrawNumber(30, 60, DIGIT, DIGIT, "%d", -5);
    ExpectPictures(30, 60, " 5", "%d of -5");

    surface.ClearBackBuffer();
    ImageTable[DigitSlot('7')] = nullptr;  // a digit picture that failed to load
    surface.DrawNumber(30, 60, DIGIT, DIGIT, "%u", 1779u);
    ExpectPictures(30, 60, "1  9", "1779 without a 7");
}

}  // namespace
