// Draws the game's RGB565 frame straight into a window's pixels, nearest
// pixel scaled to where the screen is shown. It needs a pixel format, not a
// window, so it runs without a display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/common/screen_fit.h"

namespace desktop {

class FrameScaler {
public:
    // Draws the frame (rows host::kFramePitchPixels apart) over `shown` in
    // the picture at `pixels`, whose rows are `pitch` bytes apart.
    void Draw(const uint16_t* frame, const SDL_PixelFormat* format, void* pixels, int pitch, const Rect& shown);

private:
    void MapColours(const SDL_PixelFormat* format);
    template <typename Pixel>
    void DrawPacked(const uint16_t* frame, uint8_t* topLeft, int pitch, const Rect& shown) const;
    void DrawAnyFormat(const uint16_t* frame, const SDL_PixelFormat* format, uint8_t* topLeft, int pitch,
                       const Rect& shown) const;

    // Each 565 channel, widened to eight bits, as the target's bits; in a
    // packed format the three OR together into the pixel.
    uint32_t mappedFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    uint32_t red_[32] = {}, green_[64] = {}, blue_[32] = {};
    std::vector<uint16_t> columns_;  // the frame column under each column shown
};

}  // namespace desktop
