// The game's RGB565 frame as the canvas takes it: RGBA bytes, each channel
// widened by repeating its top bits (as the simulator's PNG frames are), opaque.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace web {

constexpr int kRgbaBytes = host::kScreenWidth * host::kScreenHeight * 4;

// frame: the game's frame, rows kFramePitchPixels apart; rgba: kRgbaBytes.
void ToRgba(const uint16_t* frame, uint8_t* rgba);

}  // namespace web
