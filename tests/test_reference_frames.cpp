// The game's drawing against the plain per-pixel versions kept as the
// yardstick (gfx/reference): whole frames of the board in the states a game
// passes through, overlays and the waste fan, random blits and lines, and the
// blend tables at many alphas must all come out equal, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "gfx/font_table.h"
#include "gfx/reference/plain_drawing.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "tests/support/test_support.h"

namespace {

// The first pixel where the game's back buffer and the plain canvas differ.
::testing::AssertionResult SameFrame(const plain::Canvas& canvas) {
    for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) {
        if (surface.backBuffer[p] != canvas.pixels[p]) {
            return ::testing::AssertionFailure() << "first difference at (" << p % BACK_BUFFER_PITCH << ", "
                                                 << p / BACK_BUFFER_PITCH << "): game " << std::hex
                                                 << surface.backBuffer[p] << ", plain " << canvas.pixels[p];
        }
    }
    return ::testing::AssertionSuccess();
}

class ReferenceFrames : public ::testing::Test {
protected:
    // The build's art, as the game draws it.
    static void SetUpTestSuite() {
        testing_support::ResetAll();
        vdev::SetRoot(testing_support::ArtRoot());
        LoadAllImages();
    }
    static void TearDownTestSuite() { ReleaseAllImages(); }

    void SetUp() override {
        vdev::Reset();
        vdev::SetRoot(testing_support::ArtRoot());
        host::DisplayOpen();
        host::InputOpen();
        surface.BuildBlendTables(BLEND_ALPHA);
        plain::BuildBlendTables(canvas, BLEND_ALPHA);
        gameRecord = GameRecord{};
    }

    // Both buffers start from the same picture.
    void Share() { std::memcpy(canvas.pixels.data(), surface.backBuffer, BACK_BUFFER_BYTES); }
    void Noise(uint32_t seed) {
        std::mt19937 random(seed);
        for (int p = 0; p < BACK_BUFFER_PIXELS; ++p) surface.backBuffer[p] = static_cast<uint16_t>(random());
        Share();
    }
    void Deal(int seed) {
        gameRecord.dealSeed = seed;
        gameRecord.replayDeal = 1;
        StartDeal();
    }
    // RedrawBoard over whatever the buffer holds, and the plain repaint over the same.
    void ExpectRedrawEqual(const std::string& what) {
        Share();
        const int cards = plain::RedrawBoard(canvas, gameRecord);
        const GameState before = gameRecord.gameState;
        RedrawBoard();
        EXPECT_TRUE(SameFrame(canvas)) << what;
        EXPECT_EQ(gameRecord.gameState, cards == 0 ? GameState::Cleared : before) << what;
    }

    plain::Canvas canvas;
};

TEST_F(ReferenceFrames, BoardFramesThroughWholeGames) {
    for (const int seed : {0, 2024, 41234, 64999}) {
        Deal(seed);
        ExpectRedrawEqual("fresh deal " + std::to_string(seed));
        // Mid-game: tap every column and draw, as a player would, checking
        // the board after each round until the stock is spent.
        for (int round = 0; round < 17 && gameRecord.gameState == GameState::Play; ++round) {
            for (int col = 1; col <= COLUMNS; ++col) PlayColumn(ColumnX(col) + 16);
            if (gameRecord.gameState == GameState::Play && gameRecord.cardsDealt < 52) DrawFromStock();
            if (gameRecord.gameState == GameState::Play) ExpectRedrawEqual("seed " + std::to_string(seed) + " round " + std::to_string(round));
        }
    }
}

TEST_F(ReferenceFrames, BoardFramesOfEmptyAndPartTables) {
    struct Case {
        const char* name;
        int keepRows[COLUMNS];  // cards left in columns 1..7
        uint32_t score, superBonus;
        int32_t stockLeft;
    } cases[] = {{"empty table", {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
                 {"one card each", {1, 1, 1, 1, 1, 1, 1}, 7, 1, 16},
                 {"ragged", {5, 0, 3, 1, 0, 4, 2}, 98765, 4096, 9},
                 {"numbers past the edge", {0, 5, 5, 0, 5, 5, 0}, 4294967295u, 4294967295u, 16}};
    for (const Case& c : cases) {
        Deal(2024);
        for (int col = 1; col <= COLUMNS; ++col)
            for (int row = c.keepRows[col - 1] + 1; row <= ROWS; ++row) gameRecord.Tableau[col][row] = 0;
        gameRecord.score = c.score;
        gameRecord.superBonus = c.superBonus;
        gameRecord.stockLeft = c.stockLeft;
        Noise(7);  // the repaint must cover the board and leave the rest as it was
        ExpectRedrawEqual(c.name);
    }
}

TEST_F(ReferenceFrames, BoardFramesAfterTheTablesAreRebuilt) {
    // What the blended blit remembers of one alpha must not leak into the next.
    Deal(4242);
    ExpectRedrawEqual("alpha 225");
    for (const int alpha : {100, BLEND_ALPHA}) {
        surface.BuildBlendTables(alpha);
        plain::BuildBlendTables(canvas, alpha);
        ExpectRedrawEqual("rebuilt at alpha " + std::to_string(alpha));
    }
}

TEST_F(ReferenceFrames, OverlaysAndTheWasteFan) {
    Deal(31337);
    Share();
    // The menu panel with the bar over its top rows, the shuffle notice, the
    // whole deck fanned on the waste (the first card opaque), the stock
    // cross, the version banner drawn and erased, then the title over it all.
    surface.BlitBlended(menuImage, 0, 17, 64, 68);
    plain::BlitBlended(canvas, menuImage, 0, 17, 64, 68);
    surface.BlitKeyed(barImage, 0, 0, 240, 26);
    plain::BlitKeyed(canvas, barImage, 0, 0, 240, 26);
    EXPECT_TRUE(SameFrame(canvas)) << "menu";
    surface.BlitKeyed(shuffleImage, 60, 195, 120, 16);
    plain::BlitKeyed(canvas, shuffleImage, 60, 195, 120, 16);
    EXPECT_TRUE(SameFrame(canvas)) << "shuffle notice";
    for (int card = 1; card <= DECK_CARDS; ++card) {
        const int x = WASTE_X + WASTE_STEP * (card - 1);
        if (card == 1) {
            surface.BlitOpaque(ImageTable[CardSlot(card)], x, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
            plain::BlitOpaque(canvas, ImageTable[CardSlot(card)], x, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
        } else {
            surface.BlitBlended(ImageTable[CardSlot(card)], x, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
            plain::BlitBlended(canvas, ImageTable[CardSlot(card)], x, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
        }
    }
    EXPECT_TRUE(SameFrame(canvas)) << "waste fan";
    surface.DrawLine(6, 312, 30, 275, RED);
    surface.DrawLine(6, 275, 30, 312, RED);
    plain::DrawLine(canvas, 6, 312, 30, 275, RED);
    plain::DrawLine(canvas, 6, 275, 30, 312, RED);
    EXPECT_TRUE(SameFrame(canvas)) << "stock cross";
    for (const uint32_t colour : {uint32_t{WHITE}, uint32_t{BACKGROUND}}) {
        surface.DrawText(&FontTable, 1, 190, colour, "%s", VERSION_BANNER);
        plain::DrawText(canvas, 1, 190, colour, VERSION_BANNER);
    }
    EXPECT_TRUE(SameFrame(canvas)) << "banner";
    surface.BlitKeyed(titleImage, 0, 0, 240, 320);
    plain::BlitKeyed(canvas, titleImage, 0, 0, 240, 320);
    EXPECT_TRUE(SameFrame(canvas)) << "title";
}

// A picture of random size and content, its pixel block sometimes shorter
// than its size says; black comes often, so the keyed and black-result
// rules are met.
struct RandomPicture {
    std::vector<uint16_t> block;
    Image image{};
    RandomPicture(std::mt19937& random, int width, int height) {
        const int full = width * height;
        const int count = random() % 4 == 0 ? static_cast<int>(random() % (full + 1)) : full;
        block.resize(static_cast<size_t>(count) + 1);  // never empty, so data() is a real block
        for (int k = 0; k < count; ++k) block[k] = random() % 3 == 0 ? 0 : static_cast<uint16_t>(random());
        image = Image{block.data(), count};
    }
};

TEST_F(ReferenceFrames, RandomBlitsAtTwoAlphas) {
    std::mt19937 random(20240601);
    for (const int alpha : {BLEND_ALPHA, 77}) {
        surface.BuildBlendTables(alpha);
        plain::BuildBlendTables(canvas, alpha);
        Noise(alpha);
        for (int k = 0; k < 600; ++k) {
            const int width = static_cast<int>(random() % 90) - 5, height = static_cast<int>(random() % 90) - 5;
            const int x = static_cast<int>(random() % 360) - 80, y = static_cast<int>(random() % 440) - 80;
            RandomPicture picture(random, std::max(width, 1), std::max(height, 1));
            const Image* image = random() % 40 == 0 ? nullptr : &picture.image;
            switch (k % 3) {
                case 0:
                    surface.BlitOpaque(image, x, y, width, height);
                    plain::BlitOpaque(canvas, image, x, y, width, height);
                    break;
                case 1:
                    surface.BlitKeyed(image, x, y, width, height);
                    plain::BlitKeyed(canvas, image, x, y, width, height);
                    break;
                default:
                    surface.BlitBlended(image, x, y, width, height);
                    plain::BlitBlended(canvas, image, x, y, width, height);
                    break;
            }
            ASSERT_TRUE(SameFrame(canvas)) << "alpha " << alpha << " blit " << k << " kind " << k % 3 << " " << width
                                           << "x" << height << " at " << x << "," << y;
        }
    }
}

TEST_F(ReferenceFrames, BlendedBlitMeetsEveryChannelPairing) {
    // 64 x 64 picture pixels over as many destination pixels: every pairing of
    // a picture channel value with a destination one, for all three channels.
    std::vector<uint16_t> block(64 * 64);
    Noise(3);
    for (int k = 0; k < 64 * 64; ++k) {
        const int high = k >> 6, low = k & 63;  // green pairs (high, low); red and blue pairs from their low bits
        block[k] = static_cast<uint16_t>((high & 31) << 11 | high << 5 | (high & 31));
        const int i = k / 64, j = k % 64;
        const int at = (20 + j) + BACK_BUFFER_PITCH * (20 + 64 - i);
        surface.backBuffer[at] = static_cast<uint16_t>((low & 31) << 11 | low << 5 | (low & 31));
    }
    Share();
    Image image{block.data(), 64 * 64};
    surface.BlitBlended(&image, 20, 20, 64, 64);
    plain::BlitBlended(canvas, &image, 20, 20, 64, 64);
    EXPECT_TRUE(SameFrame(canvas));
}

TEST_F(ReferenceFrames, RandomLines) {
    std::mt19937 random(77);
    Noise(11);
    for (int k = 0; k < 3000; ++k) {
        const int x0 = static_cast<int>(random() % 300) - 30, y0 = static_cast<int>(random() % 400) - 40;
        int x1 = static_cast<int>(random() % 300) - 30, y1 = static_cast<int>(random() % 400) - 40;
        if (k % 3 == 0) y1 = y0;  // rows: the board's own lines
        if (k % 7 == 0) x1 = x0;
        const uint32_t colour = random();
        surface.DrawLine(x0, y0, x1, y1, colour);
        plain::DrawLine(canvas, x0, y0, x1, y1, colour);
        ASSERT_TRUE(SameFrame(canvas)) << "line " << k << ": (" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")";
    }
    // Rows far outside the buffer, or reaching past either end of it.
    const int rows[][3] = {{-100000, 5, 100000}, {0, -1, 300}, {200, 320, 300}, {-300, 0, 10}, {5, 1000, 9}};
    for (const auto& r : rows) {
        surface.DrawLine(r[0], r[1], r[2], r[1], 0x1357);
        plain::DrawLine(canvas, r[0], r[1], r[2], r[1], 0x1357);
        EXPECT_TRUE(SameFrame(canvas)) << "row " << r[1] << " from " << r[0] << " to " << r[2];
    }
}

TEST_F(ReferenceFrames, RandomText) {
    // The game's font, a font inked in every cell (the game's never uses a
    // glyph's last column) and one of random bytes (only a 1 is ink); cells
    // wholly inside PlotPixel's window and across each of its edges, column
    // 240, row 320 and the pixel (240, 320) it refuses.
    static FontGlyphs inked, scattered;
    std::mt19937 random(5);
    for (int k = 0; k < 16384; ++k) {
        inked[k] = 1;
        scattered[k] = static_cast<uint8_t>(random() % 3);
    }
    const FontGlyphs* fonts[] = {&FontTable, &inked, &scattered};
    const char* const texts[] = {"SCORE", "LEFT", "SUPER", "700", "v1.0 KESTREL", "~!@#$%^&*()_+{}|:<>?", "a b  c"};
    Noise(13);
    for (int k = 0; k < 600; ++k) {
        const int x = static_cast<int>(random() % 280) - 20, y = static_cast<int>(random() % 350) - 15;
        const FontGlyphs& font = *fonts[k % 3];
        const char* text = texts[k % 7];
        const uint32_t colour = random();
        surface.DrawText(&font, x, y, colour, "%s", text);
        plain::DrawText(canvas, x, y, colour, text, font);
        ASSERT_TRUE(SameFrame(canvas)) << "font " << k % 3 << ", \"" << text << "\" at " << x << "," << y;
    }
    const std::pair<int, int> edges[] = {{233, 313}, {232, 313}, {233, 312}, {232, 312}, {234, 100}, {100, 314}, {0, 0}, {1, 1}};
    for (const auto& at : edges) {
        surface.DrawText(&inked, at.first, at.second, WHITE, "%s", "#");
        plain::DrawText(canvas, at.first, at.second, WHITE, "#", inked);
        EXPECT_TRUE(SameFrame(canvas)) << "inked cell at " << at.first << "," << at.second;
    }
}

TEST_F(ReferenceFrames, BlendTablesAtManyAlphas) {
    for (const int alpha : {0, 1, 2, 30, 64, 127, 128, 200, 224, 225, 226, 254, 255}) {
        surface.BuildBlendTables(alpha);
        plain::BuildBlendTables(canvas, alpha);
        EXPECT_EQ(std::memcmp(surface.blendRedBlue, canvas.redBlue.data(), sizeof surface.blendRedBlue), 0)
            << "red/blue at alpha " << alpha;
        EXPECT_EQ(std::memcmp(surface.blendGreen, canvas.green.data(), sizeof surface.blendGreen), 0)
            << "green at alpha " << alpha;
    }
}

}  // namespace
