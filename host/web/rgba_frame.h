// The game's RGB565 pixels as the canvas takes them: RGBA bytes, each channel
// widened by repeating its top bits (as the simulator's PNG frames are), opaque.
#pragma once

#include <cstdint>

#include "host/device.h"

namespace web {

constexpr int kRgbaBytes = host::kScreenWidth * host::kScreenHeight * 4;

// frame: the game's frame, rows kFramePitchPixels apart; rgba: kRgbaBytes.
void ToRgba(const uint16_t* frame, uint8_t* rgba);
// count pixels in a row (a panel of the players' layer); rgba: 4 * count bytes.
void PixelsToRgba(const uint16_t* pixels, int count, uint8_t* rgba);

}  // namespace web
