/*
 * Converts RGB565 to opaque RGBA bytes; ToRgba reads each frame row at its pitch and writes rows
 * packed tightly, kScreenWidth pixels each.
 */
#include "host/web/rgba_frame.h"

namespace web {

void PixelsToRgba(const uint16_t* pixels, int count, uint8_t* rgba) {
    for (int i = 0; i < count; ++i, rgba += 4) {
        const unsigned r = (pixels[i] >> 11) & 0x1F, g = (pixels[i] >> 5) & 0x3F, b = pixels[i] & 0x1F;
        // Repeating top bits stretches the channel to the full byte range: red 31 gives 248 | 7 =
        // 255, and 0 stays 0.
        rgba[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
        rgba[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        rgba[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
        rgba[3] = 0xFF;
    }
}

void ToRgba(const uint16_t* frame, uint8_t* rgba) {
    for (int y = 0; y < host::kScreenHeight; ++y)
        PixelsToRgba(frame + y * host::kFramePitchPixels, host::kScreenWidth, rgba + y * host::kScreenWidth * 4);
}

}  // namespace web
