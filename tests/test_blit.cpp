// Picture blits (placement, drawing window, the three pixel rules, short
// pictures) and the translucency tables with the mix they give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/surface.h"
#include "tests/support/test_support.h"

namespace {

// A picture whose pixel block holds exactly pixelCount pixels, so that a read
// past it is caught by the address sanitizer.
struct Picture {
    int width, height;
    std::unique_ptr<uint16_t[]> block;
    Image image;

    // Builds a picture with a heap block of exactly pixelCount pixels, w * h by default, and
    // points the image at it; a smaller pixelCount gives a picture shorter than the size later
    // passed to a blit. Moving a Picture, as PatternPicture's return does, moves only the
    // unique_ptr, so the image's pointer still names the same block.
    Picture(int w, int h, int pixelCount = -1) : width(w), height(h) {
        if (pixelCount < 0) pixelCount = w * h;
        block.reset(new uint16_t[pixelCount]);
        image = Image{block.get(), pixelCount};
    }
    // Reads stored rows in width-sized runs, so (1, 0) of a 2-wide picture is block[2]; nothing
    // checks that the index lies inside the held pixels.
    uint16_t& At(int storedRow, int column) { return block[storedRow * width + column]; }
};

// Non-zero and varied, so that a misplaced pixel shows.
uint16_t PatternPixel(int storedRow, int column) {
    // The value is (storedRow * 331 + column * 17) % 65535 + 1, which always lies in 1..65535;
    // since it is never 0, the keyed blit never skips a pattern pixel.
    return static_cast<uint16_t>((storedRow * 331 + column * 17) % 65535 + 1);
}

Picture PatternPicture(int w, int h, int pixelCount = -1) {
    Picture picture(w, h, pixelCount);
    // Fills only the held pixels, taking row and column from the flat index, so a short picture
    // still matches PatternPixel wherever it has data.
    for (int p = 0; p < picture.image.pixelCount; ++p) picture.block[p] = PatternPixel(p / w, p % w);
    return picture;
}

enum class Kind { Opaque, Keyed, Blended };
const char* Name(Kind kind) { return kind == Kind::Opaque ? "opaque" : kind == Kind::Keyed ? "keyed" : "blended"; }

// Exactly one branch runs for each Kind, so the table-driven tests can run the same cases through
// all three blits.
void Blit(Kind kind, const Image* image, int x, int y, int w, int h) {
    if (kind == Kind::Opaque) surface.BlitOpaque(image, x, y, w, h);
    if (kind == Kind::Keyed) surface.BlitKeyed(image, x, y, w, h);
    if (kind == Kind::Blended) surface.BlitBlended(image, x, y, w, h);
}

// What the rule of each blit leaves at a pixel with source s over d.
uint16_t Rule(Kind kind, uint16_t s, uint16_t d) {
    // Gives the expected pixel for the window and short-picture tests: opaque always writes, keyed
    // keeps d under a 0 source, blended keeps d whenever the mix comes out as 0.
    if (kind == Kind::Opaque) return s;
    if (kind == Kind::Keyed) return s == 0 ? d : s;
    const uint16_t m = surface.Mix(s, d);
    return m == 0 ? d : m;
}

// Pixels are addressed as x + BACK_BUFFER_PITCH * y, the layout every expected index in these
// tests uses.
uint16_t& Pixel(int x, int y) { return surface.backBuffer[x + BACK_BUFFER_PITCH * y]; }

// Fills the whole buffer (all 82160 pixels) with a varied pattern.
std::vector<uint16_t> FillBuffer() {
    // p * 13 + 5 is cut to 16 bits, so neighbouring pixels differ and a stray write shows; the
    // returned copy is the reference for what must stay unchanged.
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) surface.backBuffer[p] = static_cast<uint16_t>(p * 13 + 5);
    return std::vector<uint16_t>(surface.backBuffer, surface.backBuffer + BACK_BUFFER_PIXELS);
}

bool BufferEquals(const std::vector<uint16_t>& before) {
    return std::memcmp(before.data(), surface.backBuffer, BACK_BUFFER_BYTES) == 0;
}

class BlitTest : public ::testing::Test {
protected:
    // Each test starts from a reset state with tables built at BLEND_ALPHA, so Mix and the blended
    // blit give the values the tests expect.
    void SetUp() override {
        testing_support::ResetAll();
        surface.BuildBlendTables(BLEND_ALPHA);
    }
};

TEST_F(BlitTest, StoredRowsLandBottomUpBelowTheGivenRow) {
    // Stored row 0 is the bottom of the picture: at (10, 20) with height 3 it
    // lands on row 23, and the top stored row on row 21.
    Picture picture(2, 3);
    const uint16_t rows[3][2] = {{0x1111, 0x1112}, {0x2221, 0x2222}, {0x3331, 0x3332}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) picture.At(i, j) = rows[i][j];
    const std::vector<uint16_t> before = FillBuffer();
    // Stored row i lands on row y + h - i: with y 20 and h 3, stored row 0 goes to row 23 and
    // stored row 2 to row 21.
    surface.BlitOpaque(&picture.image, 10, 20, 2, 3);
    EXPECT_EQ(Pixel(10, 23), 0x1111);
    EXPECT_EQ(Pixel(11, 23), 0x1112);
    EXPECT_EQ(Pixel(10, 22), 0x2221);
    EXPECT_EQ(Pixel(11, 22), 0x2222);
    EXPECT_EQ(Pixel(10, 21), 0x3331);
    EXPECT_EQ(Pixel(11, 21), 0x3332);
    // Row 20 itself and the neighbours keep what they had.
    int changed = 0;
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) changed += surface.backBuffer[p] != before[p];
    // Six is the picture's 2 x 3 pixels, so any write outside them raises the count.
    EXPECT_EQ(changed, 6);
}

// Each case: a picture at (x, y) and the rectangle it must cover once clipped
// to columns 1..239 and rows 1..319 (empty when c0 > c1). Every pixel inside
// gets the picture's own pixel through the blit's rule; no other pixel of the
// buffer changes. Far-off placements would write outside the buffer without
// clipping, which the address sanitizer reports.
struct WindowCase {
    const char* what;
    int x, y, w, h;
    int c0, c1, r0, r1;
};

const WindowCase kWindowCases[] = {
    {"card inside", 206, 130, 32, 48, 206, 237, 131, 178},
    {"title fills the window", 0, 0, 240, 320, 1, 239, 1, 319},
    {"top bar", 0, 0, 240, 26, 1, 239, 1, 26},
    {"past column 239", 220, 100, 32, 48, 220, 239, 101, 148},
    {"past row 319", 100, 300, 32, 48, 100, 131, 301, 319},
    {"bottom row would be row 320", 50, 272, 32, 48, 50, 81, 273, 319},
    {"bottom right corner", 230, 310, 32, 48, 230, 239, 311, 319},
    {"over the top left corner", -10, -20, 32, 48, 1, 21, 1, 28},
    {"only column 1", -30, 100, 32, 48, 1, 1, 101, 148},
    {"only row 1", 100, -47, 32, 48, 100, 131, 1, 1},
    {"all in column 0", -31, 100, 32, 48, 1, 0, 1, 0},
    {"all in row 0 and above", 100, -48, 32, 48, 1, 0, 1, 0},
    {"starts at column 240", 240, 100, 32, 48, 1, 0, 1, 0},
    {"starts below row 319", 100, 319, 32, 48, 1, 0, 1, 0},
    {"far below the buffer", 100, 5000, 32, 48, 1, 0, 1, 0},
    {"far left and above", -5000, -5000, 32, 48, 1, 0, 1, 0},
    {"far right", 100000, 10, 32, 48, 1, 0, 1, 0},
    {"huge coordinates", 2147483600, 2147483600, 32, 48, 1, 0, 1, 0},
};

TEST_F(BlitTest, EachBlitDrawsOnlyInsideTheDrawingWindow) {
    for (Kind kind : {Kind::Opaque, Kind::Keyed, Kind::Blended}) {
        for (const WindowCase& c : kWindowCases) {
            SCOPED_TRACE(std::string(Name(kind)) + ": " + c.what);
            const Picture picture = PatternPicture(c.w, c.h);
            const std::vector<uint16_t> before = FillBuffer();
            Blit(kind, &picture.image, c.x, c.y, c.w, c.h);
            int wrong = 0;
            for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) {
                // The row and column are recovered from the flat index with the pitch, the same
                // layout Pixel uses.
                const int col = p % BACK_BUFFER_PITCH, row = p / BACK_BUFFER_PITCH;
                uint16_t expected = before[p];
                if (col >= c.c0 && col <= c.c1 && row >= c.r0 && row <= c.r1) {
                    // Inverts the bottom-up placement: for the card inside (y 130, h 48), row 131
                    // reads stored row 47 and row 178 reads stored row 0, and column 206 reads
                    // column 0.
                    const int storedRow = c.y + c.h - row, column = col - c.x;
                    expected = Rule(kind, PatternPixel(storedRow, column), before[p]);
                }
                // Only the first three wrong pixels are reported so a bad case does not flood the
                // log; the count still covers every pixel.
                if (surface.backBuffer[p] != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << col << "," << row << ") is " << surface.backBuffer[p]
                                  << ", expected " << expected;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(BlitTest, NothingIsDrawnForAnAbsentOrEmptyPicture) {
    Picture picture = PatternPicture(4, 4);
    // The block is null while the count claims 16 pixels, so a blit must check the pointer itself,
    // not only the count.
    const Image noPixels{nullptr, 16};
    struct Case {
        const char* what;
        const Image* image;
        int w, h;
    } cases[] = {{"absent", nullptr, 4, 4},    {"no pixel block", &noPixels, 4, 4}, {"width 0", &picture.image, 0, 4},
                 {"height 0", &picture.image, 4, 0}, {"negative width", &picture.image, -4, 4},
                 {"negative height", &picture.image, 4, -4}};
    for (Kind kind : {Kind::Opaque, Kind::Keyed, Kind::Blended}) {
        for (const Case& c : cases) {
            const std::vector<uint16_t> before = FillBuffer();
            Blit(kind, c.image, 50, 50, c.w, c.h);
            EXPECT_TRUE(BufferEquals(before)) << Name(kind) << ": " << c.what;
        }
    }
}

TEST_F(BlitTest, APictureShorterThanItsSizeIsDrawnOnlyAsFarAsItGoes) {
    // 4 x 4 passed, 10 pixels held: stored rows 0 and 1 and the first two
    // pixels of stored row 2 are drawn; the rest of the area is untouched.
    for (Kind kind : {Kind::Opaque, Kind::Keyed, Kind::Blended}) {
        const Picture picture = PatternPicture(4, 4, 10);
        const std::vector<uint16_t> before = FillBuffer();
        Blit(kind, &picture.image, 50, 50, 4, 4);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Stored row i of a picture at y 50 with height 4 lands on row 54 - i.
                const int at = 50 + j + BACK_BUFFER_PITCH * (54 - i);
                // Pixel i * 4 + j is held only when it is below 10: stored row 2 column 1 is index
                // 9 and drawn, column 2 is index 10 and left as it was.
                const uint16_t expected = i * 4 + j < 10 ? Rule(kind, PatternPixel(i, j), before[at]) : before[at];
                EXPECT_EQ(surface.backBuffer[at], expected) << Name(kind) << " stored row " << i << " column " << j;
            }
        }
    }
    // Nothing held at all.
    const Picture none = PatternPicture(4, 4, 0);
    const std::vector<uint16_t> before = FillBuffer();
    // A count of 0 must draw nothing even though the size given is 4 x 4.
    surface.BlitOpaque(&none.image, 50, 50, 4, 4);
    EXPECT_TRUE(BufferEquals(before));
}

TEST_F(BlitTest, KeyedBlitSkipsBlackAndWritesEveryOtherColour) {
    Picture picture(8, 2);
    for (int p = 0; p < 16; ++p) picture.block[p] = p % 2 == 0 ? 0 : static_cast<uint16_t>(0x0100 + p);
    // The last pixel is 1 rather than 0, so it must be written; this checks that the key is
    // exactly 0 and not a dark range.
    picture.block[15] = 0x0001;  // the darkest colour is not black
    const std::vector<uint16_t> before = FillBuffer();
    surface.BlitKeyed(&picture.image, 30, 40, 8, 2);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 8; ++j) {
            const int at = 30 + j + BACK_BUFFER_PITCH * (42 - i);
            const uint16_t s = picture.At(i, j);
            EXPECT_EQ(surface.backBuffer[at], s == 0 ? before[at] : s) << i << "," << j;
        }
    }
}

TEST_F(BlitTest, BlendedBlitMixesAndSkipsABlackResult) {
    // Black darkens the table colour but leaves a pixel it would turn black.
    const uint16_t darkRed1Green2Blue1 = (1 << 11) | (2 << 5) | 1;
    // This case only means something if Mix really gives 0 here; the assertion makes sure the
    // blended blit's skip is the thing under test.
    ASSERT_EQ(surface.Mix(0x0000, darkRed1Green2Blue1), 0);
    struct Case {
        uint16_t s, d, after;
    } cases[] = {{0x0000, BACKGROUND, 0x0042},
                 {0xFFFF, BACKGROUND, 0xE75E},
                 {RED, BACKGROUND, 0xE042},
                 {0x0000, darkRed1Green2Blue1, darkRed1Green2Blue1},
                 {0x1234, 0x1234, 0x1234}};
    Picture picture(5, 1);
    for (int j = 0; j < 5; ++j) {
        // All five cases share stored row 0 at y 100, which lands on row 101, so each case gets
        // its own column.
        picture.block[j] = cases[j].s;
        Pixel(100 + j, 101) = cases[j].d;
    }
    surface.BlitBlended(&picture.image, 100, 100, 5, 1);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(Pixel(100 + j, 101), cases[j].after) << std::hex << cases[j].s << " over " << cases[j].d;
}

TEST_F(BlitTest, BlendTableEntriesAtAlpha225) {
    struct Entry {
        const int32_t* table;
        const char* name;
        int s, d, value;
    } entries[] = {{surface.blendRedBlue, "redBlue", 0, 248, 29},   {surface.blendGreen, "green", 0, 252, 29},
                   {surface.blendRedBlue, "redBlue", 248, 248, 255}, {surface.blendRedBlue, "redBlue", 248, 0, 225},
                   {surface.blendRedBlue, "redBlue", 8, 8, 8},       {surface.blendRedBlue, "redBlue", 128, 128, 131},
                   {surface.blendRedBlue, "redBlue", 0, 0, 0},       {surface.blendGreen, "green", 252, 252, 255},
                   {surface.blendGreen, "green", 252, 0, 225},       {surface.blendGreen, "green", 128, 128, 129}};
    for (const Entry& e : entries)
        EXPECT_EQ(e.table[e.s * BLEND_ROW + e.d], e.value) << e.name << "[" << e.s << "][" << e.d << "]";
}

TEST_F(BlitTest, BuildingTouchesOnlyTheFilledRanges) {
    // Every byte set to 0xFF makes each int32_t cell -1, a value the check below treats as never
    // written.
    std::memset(surface.blendRedBlue, 0xFF, sizeof surface.blendRedBlue);
    std::memset(surface.blendGreen, 0xFF, sizeof surface.blendGreen);
    surface.BuildBlendTables(BLEND_ALPHA);
    const struct {
        const int32_t* table;
        int last;
    } tables[] = {{surface.blendRedBlue, 248}, {surface.blendGreen, 252}};
    for (const auto& t : tables) {
        int outOfRange = 0, untouchedOutside = 0, cells = 0;
        for (int s = 0; s < BLEND_ROW; ++s) {
            for (int d = 0; d < BLEND_ROW; ++d) {
                const int32_t v = t.table[s * BLEND_ROW + d];
                // Cells with both indices up to the last filled value must hold 0..255; every cell
                // outside that square must still read -1 after the build.
                if (s <= t.last && d <= t.last) {
                    outOfRange += v < 0 || v > 255;
                } else {
                    ++cells;
                    untouchedOutside += v == -1;
                }
            }
        }
        EXPECT_EQ(outOfRange, 0) << "table up to " << t.last;
        EXPECT_EQ(untouchedOutside, cells) << "table up to " << t.last;
    }
}

TEST_F(BlitTest, MixAtAlpha225) {
    struct Case {
        uint16_t s, d, m;
    } cases[] = {{0xFFFF, 0x0293, 0xE75E}, {0x0000, 0x0293, 0x0042}, {0xF800, 0x0293, 0xE042},
                 {0xFFFF, 0x0000, 0xE71C}, {0x0000, 0xFFFF, 0x18E3}, {0x0000, 0x0841, 0x0000}};
    for (const Case& c : cases) EXPECT_EQ(surface.Mix(c.s, c.d), c.m) << std::hex << c.s << " over " << c.d;
    int changed = 0;
    // The counter is 32 bits because a uint16_t could never exceed 0xFFFF and the loop would not
    // end; every colour mixed over itself must come back unchanged.
    for (uint32_t colour = 0; colour <= 0xFFFF; ++colour) {
        const uint16_t c = static_cast<uint16_t>(colour);
        if (surface.Mix(c, c) != c && ++changed <= 3) ADD_FAILURE() << std::hex << colour << " over itself";
    }
    EXPECT_EQ(changed, 0);
}

}  // namespace
