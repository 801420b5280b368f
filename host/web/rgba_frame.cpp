#include "host/web/rgba_frame.h"

namespace web {

void ToRgba(const uint16_t* frame, uint8_t* rgba) {
    for (int y = 0; y < host::kScreenHeight; ++y) {
        const uint16_t* row = frame + y * host::kFramePitchPixels;
        for (int x = 0; x < host::kScreenWidth; ++x, rgba += 4) {
            const unsigned r = (row[x] >> 11) & 0x1F, g = (row[x] >> 5) & 0x3F, b = row[x] & 0x1F;
            rgba[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
            rgba[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
            rgba[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
            rgba[3] = 0xFF;
        }
    }
}

}  // namespace web
