/*
 * Builds a test world on the game's process-wide records. ResetWorld resets the virtual device,
 * opens display and input, resets game memory, clears the back buffer and installs one-colour
 * pictures. Each picture's pixels come from malloc and are freed by ReleasePlainPictures. Card and
 * digit colours are fixed per id, so tests and ReadNumber can tell which picture was drawn by
 * sampling a pixel.
 */
#include "tests/support/game_fixture.h"

#include <cstdlib>

#include "assets/catalogue.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/power_on.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/window_proc.h"

namespace game_fixture {
namespace {

Image* Plain(int width, int height, uint16_t colour) {
    Image* image = new Image{static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * width * height)), width * height};
    for (int i = 0; i < width * height; ++i) image->pixels[i] = colour;
    return image;
}

void Free(Image*& image) {
    if (image != nullptr) std::free(image->pixels);
    delete image;
    image = nullptr;
}

}  // namespace

// Distinct, never black, and distinct again once blended over the table.
uint16_t CardColour(int cardId) { return static_cast<uint16_t>(0x8000 | (cardId << 5) | 0x0A); }
// Digit d puts d + 1 in the top nibble over 0x0421: 0 gives 0x1421 and 9 gives 0xA421, so all ten
// differ.
uint16_t DigitColour(int digit) { return static_cast<uint16_t>(0x1000 * (digit + 1) | 0x0421); }

void InstallPlainPictures() {
    // Releasing first lets a second install replace the pictures without leaking the earlier ones.
    ReleasePlainPictures();
    addImage = Plain(32, 48, ADD_COLOUR);
    barImage = Plain(240, 26, BAR_COLOUR);
    shuffleImage = Plain(120, 16, SHUFFLE_COLOUR);
    titleImage = Plain(240, 320, TITLE_COLOUR);
    menuImage = Plain(64, 68, MENU_COLOUR);
    starImage = Plain(32, 32, STAR_COLOUR);
    for (int card = 1; card <= 52; ++card) ImageTable[CardSlot(card)] = Plain(32, 48, CardColour(card));
    for (int digit = 0; digit <= 9; ++digit) ImageTable[DigitSlot(static_cast<char>('0' + digit))] = Plain(16, 16, DigitColour(digit));
}

void ReleasePlainPictures() {
    for (Image** image : {&addImage, &barImage, &shuffleImage, &titleImage, &menuImage, &starImage}) Free(*image);
    // Table entries never installed are null, which Free skips.
    for (Image*& image : ImageTable) Free(image);
}

void ResetWorld() {
    vdev::Reset();
    host::DisplayOpen();
    host::InputOpen();
    ResetGameMemory();
    surface.ClearBackBuffer();
    // The blend tables are built once per process, not on every reset.
    static bool tablesBuilt = false;
    if (!tablesBuilt) surface.BuildBlendTables(BLEND_ALPHA);
    tablesBuilt = true;
    InstallPlainPictures();
}

void SetStylus(int x, int y, bool down) {
    stylusX = x;
    stylusY = y;
    stylusDown = down ? 1 : 0;
}

void SetKey(KeySlot slot, bool held) { surface.keyStates[SlotIndex(slot)] = held ? 1 : 0; }

void DealSeed(int seed) {
    gameRecord.dealSeed = seed;
    gameRecord.replayDeal = 1;
    StartDeal();
}

std::string ReadNumber(int x, int y, bool fromScreen) {
    std::string number;
    // Digits sit 13 columns apart, and one pixel per digit is sampled 5 right of its left edge and
    // 9 down, so from x = 10 the third digit is read at 41. The first sample that matches no digit
    // colour ends the number, and a miss on the first sample gives an empty string.
    for (int k = 0; k < 12; ++k) {
        const int px = x + 13 * k + 5, py = y + 9;
        const uint16_t pixel = fromScreen ? vdev::ScreenPixel(px, py) : surface.backBuffer[px + 256 * py];
        int digit = -1;
        for (int d = 0; d <= 9; ++d)
            if (pixel == DigitColour(d)) digit = d;
        if (digit < 0) break;
        number += static_cast<char>('0' + digit);
    }
    return number;
}

}  // namespace game_fixture
