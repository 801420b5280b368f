/*
 * Scales the game's RGB565 frame by nearest pixel into a caller's pixel buffer, over the rectangle
 * shown. Draw rebuilds the source column table when the shown width changes, then picks a path by
 * bytes per pixel. Two- and four-byte formats OR together per-channel lookup tables that
 * MapColours fills once per format. Other sizes map each pixel through SDL_MapRGB.
 */
#include "host/sdl/frame_scaler.h"

#include <cstring>

#include "host/device.h"

namespace desktop {

namespace {

// Bit replication: 0 stays 0 and the channel's top becomes 255.
Uint8 Widen5(unsigned v) { return static_cast<Uint8>(v << 3 | v >> 2); }
// Example: Widen5(31) is 248|7 = 255 and Widen5(16) is 128|4 = 132; Widen6(63) is 252|3 = 255 and
// Widen6(32) is 128|2 = 130.
Uint8 Widen6(unsigned v) { return static_cast<Uint8>(v << 2 | v >> 4); }

// Integer division floors. With a shown height twice the screen's, shown rows 0 and 1 both read
// frame row 0.
int SourceRow(int dy, int shownHeight) { return dy * host::kScreenHeight / shownHeight; }

}  // namespace

void FrameScaler::Draw(const uint16_t* frame, const SDL_PixelFormat* format, void* pixels, int pitch,
                       const Rect& shown) {
    if (shown.w <= 0 || shown.h <= 0) return;
    // The column table depends only on the shown width, so it is rebuilt only when that changes.
    if (static_cast<int>(columns_.size()) != shown.w) {
        columns_.resize(static_cast<size_t>(shown.w));
        for (int dx = 0; dx < shown.w; ++dx) columns_[dx] = static_cast<uint16_t>(dx * host::kScreenWidth / shown.w);
    }
    // Nothing here clips, so `shown` must lie inside the picture.
    uint8_t* topLeft = static_cast<uint8_t*>(pixels) + shown.y * pitch + shown.x * format->BytesPerPixel;
    switch (format->BytesPerPixel) {
        case 4:
            MapColours(format);
            DrawPacked<Uint32>(frame, topLeft, pitch, shown);
            break;
        case 2:
            MapColours(format);
            DrawPacked<Uint16>(frame, topLeft, pitch, shown);
            break;
        default:
            DrawAnyFormat(frame, format, topLeft, pitch, shown);
    }
}

void FrameScaler::MapColours(const SDL_PixelFormat* format) {
    // The tables are keyed by the format's enum value, so a later surface of the same format
    // reuses them unchanged.
    if (mappedFormat_ == format->format) return;
    mappedFormat_ = format->format;
    for (unsigned v = 0; v < 32; ++v) {
        red_[v] = SDL_MapRGB(format, Widen5(v), 0, 0);
        blue_[v] = SDL_MapRGB(format, 0, 0, Widen5(v));
    }
    for (unsigned v = 0; v < 64; ++v) green_[v] = SDL_MapRGB(format, 0, Widen6(v), 0);
}

template <typename Pixel>
void FrameScaler::DrawPacked(const uint16_t* frame, uint8_t* topLeft, int pitch, const Rect& shown) const {
    const size_t rowBytes = static_cast<size_t>(shown.w) * sizeof(Pixel);
    for (int dy = 0; dy < shown.h; ++dy) {
        uint8_t* row = topLeft + dy * pitch;
        const int sy = SourceRow(dy, shown.h);
        // Rows only repeat when the screen is enlarged. Row 0 has no row above, so it is always
        // drawn in full.
        if (dy > 0 && sy == SourceRow(dy - 1, shown.h)) {  // enlarged: the row above again
            std::memcpy(row, row - pitch, rowBytes);
            continue;
        }
        const uint16_t* source = frame + sy * host::kFramePitchPixels;
        Pixel mapped[host::kScreenWidth];  // each frame pixel mapped once, then spread over its columns
        for (int sx = 0; sx < host::kScreenWidth; ++sx) {
            const unsigned p = source[sx];
            // In a packed format the three tables hold separate bit ranges, so OR builds the whole
            // pixel. p fits in 16 bits, so p >> 11 is at most 31.
            mapped[sx] = static_cast<Pixel>(red_[p >> 11] | green_[(p >> 5) & 63] | blue_[p & 31]);
        }
        Pixel* out = reinterpret_cast<Pixel*>(row);
        // A shown column past the frame's width cannot occur, because columns_ entries are below
        // host::kScreenWidth.
        for (int dx = 0; dx < shown.w; ++dx) out[dx] = mapped[columns_[dx]];
    }
}

// Palettes and three-byte pixels: rare enough to take the slow way.
void FrameScaler::DrawAnyFormat(const uint16_t* frame, const SDL_PixelFormat* format, uint8_t* topLeft, int pitch,
                                const Rect& shown) const {
    const int bytes = format->BytesPerPixel;
    for (int dy = 0; dy < shown.h; ++dy) {
        const uint16_t* source = frame + SourceRow(dy, shown.h) * host::kFramePitchPixels;
        for (int dx = 0; dx < shown.w; ++dx) {
            const unsigned p = source[columns_[dx]];
            const Uint32 pixel = SDL_MapRGB(format, Widen5(p >> 11), Widen6((p >> 5) & 63), Widen5(p & 31));
            uint8_t* out = topLeft + dy * pitch + dx * bytes;
            // A palette format keeps the index that SDL_MapRGB chose in the one byte.
            if (bytes == 1) {
                *out = static_cast<uint8_t>(pixel);
            } else {  // three bytes, in the order SDL keeps them
                const uint8_t b[3] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                                      static_cast<uint8_t>(pixel >> 16)};
                const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
                out[0] = little ? b[0] : b[2];
                out[1] = b[1];
                out[2] = little ? b[2] : b[0];
            }
        }
    }
}

}  // namespace desktop
