// A small world for game tests: plain one-colour pictures in every catalogue
// place (so positions can be read back from the frame), the game's records
// at power-on, and helpers to set the stylus and read the status numbers.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "gfx/surface.h"

namespace game_fixture {

uint16_t CardColour(int cardId);
uint16_t DigitColour(int digit);
constexpr uint16_t ADD_COLOUR = 0x8010;
constexpr uint16_t BAR_COLOUR = 0x4208;
constexpr uint16_t STAR_COLOUR = 0xFFE0;
constexpr uint16_t MENU_COLOUR = 0x07E0;
constexpr uint16_t TITLE_COLOUR = 0x001F;
constexpr uint16_t SHUFFLE_COLOUR = 0xF81F;

// Power-on records, the device reset with display and input open, plain
// pictures installed and the blend tables built.
void ResetWorld();
void InstallPlainPictures();
void ReleasePlainPictures();

void SetStylus(int x, int y, bool down);
void SetKey(KeySlot slot, bool held);

// Deals the given seed as a replayed deal does.
void DealSeed(int seed);

// Reads a number drawn with the plain digit pictures at (x, y) from the back
// buffer (or, with fromScreen, from the device's shown frame).
std::string ReadNumber(int x, int y, bool fromScreen = false);

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ReleasePlainPictures(); }
};

}  // namespace game_fixture
