#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/device.h"
#include "host/sdl/frame_scaler.h"

namespace desktop {
namespace {

constexpr uint8_t kUntouched = 0xAB;

// A window's pixels in a given format, every byte marked untouched.
struct Picture {
    Picture(uint32_t formatName, int width, int height)
        : format(SDL_AllocFormat(formatName)), w(width), h(height), pitch(width * format->BytesPerPixel + 8),
          bytes(static_cast<size_t>(pitch) * height, kUntouched) {}
    ~Picture() { SDL_FreeFormat(format); }

    uint32_t At(int x, int y) const {
        uint32_t pixel = 0;
        const uint8_t* p = bytes.data() + y * pitch + x * format->BytesPerPixel;
        if (format->BytesPerPixel == 4) std::memcpy(&pixel, p, 4);
        if (format->BytesPerPixel == 2) {
            uint16_t narrow;
            std::memcpy(&narrow, p, 2);
            pixel = narrow;
        }
        return pixel;
    }
    bool Untouched(int x, int y) const {
        for (int i = 0; i < format->BytesPerPixel; ++i)
            if (bytes[y * pitch + x * format->BytesPerPixel + i] != kUntouched) return false;
        return true;
    }

    SDL_PixelFormat* format;
    int w, h, pitch;
    std::vector<uint8_t> bytes;
};

// Every frame pixel differs from its neighbours, and the gap between rows
// holds a colour that must never be drawn.
std::vector<uint16_t> PatternFrame() {
    std::vector<uint16_t> frame(host::kFrameBytes / 2, 0xDEAD);
    for (int y = 0; y < host::kScreenHeight; ++y)
        for (int x = 0; x < host::kScreenWidth; ++x)
            frame[y * host::kFramePitchPixels + x] = static_cast<uint16_t>(x * 131 + y * 977 + 1);
    return frame;
}

struct Sample {
    int dx, dy;  // in the picture shown
    int sx, sy;  // the frame pixel it must show
};

struct ScaleCase {
    const char* name;
    Rect shown;
    std::vector<Sample> samples;
};

// An RGB565 window shows each frame pixel as it is, so every sample can be
// checked against the frame exactly; a 32-bit window checks the other path.
TEST(FrameScaler, ShowsTheNearestFramePixel) {
    const std::vector<ScaleCase> cases = {
        {"2x, off the origin",
         {3, 2, 480, 640},
         {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 1, 1}, {479, 0, 239, 0}, {0, 639, 0, 319}, {479, 639, 239, 319}}},
        {"3x",
         {1, 1, 720, 960},
         {{2, 2, 0, 0}, {3, 3, 1, 1}, {362, 5, 120, 1}, {363, 6, 121, 2}, {719, 959, 239, 319}}},
        {"1.5x",
         {1, 1, 360, 480},
         {{1, 1, 0, 0}, {2, 2, 1, 1}, {3, 3, 2, 2}, {4, 5, 2, 3}, {358, 478, 238, 318}, {359, 479, 239, 319}}},
        {"half size", {1, 80, 120, 160}, {{0, 0, 0, 0}, {1, 1, 2, 2}, {119, 159, 238, 318}}},
    };
    const std::vector<uint16_t> frame = PatternFrame();
    for (const uint32_t formatName : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888}) {
        for (const ScaleCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + SDL_GetPixelFormatName(formatName));
            Picture picture(formatName, c.shown.x + c.shown.w + 2, c.shown.y + c.shown.h + 2);
            FrameScaler scaler;
            scaler.Draw(frame.data(), picture.format, picture.bytes.data(), picture.pitch, c.shown);
            for (const Sample& s : c.samples) {
                const uint16_t p = frame[s.sy * host::kFramePitchPixels + s.sx];
                const uint32_t expected = formatName == SDL_PIXELFORMAT_RGB565
                                              ? p
                                              : SDL_MapRGB(picture.format, (p >> 11) << 3, ((p >> 5) & 63) << 2,
                                                           (p & 31) << 3);
                const uint32_t got = picture.At(c.shown.x + s.dx, c.shown.y + s.dy);
                // Compared at 565 precision: the widening has its own test.
                const uint32_t mask = formatName == SDL_PIXELFORMAT_RGB565 ? 0xFFFF : 0xF8FCF8;
                EXPECT_EQ(got & mask, expected & mask) << "at " << s.dx << "," << s.dy;
            }
            // Nothing outside the picture shown.
            const int right = c.shown.x + c.shown.w, bottom = c.shown.y + c.shown.h;
            EXPECT_TRUE(picture.Untouched(c.shown.x - 1, c.shown.y));
            EXPECT_TRUE(picture.Untouched(c.shown.x, c.shown.y - 1));
            EXPECT_TRUE(picture.Untouched(right, bottom - 1));
            EXPECT_TRUE(picture.Untouched(right - 1, bottom));
        }
    }
}

// A resized window, or one moved to a screen of another depth, is drawn as
// if it were new.
TEST(FrameScaler, FollowsChangesOfSizeAndFormat) {
    const std::vector<uint16_t> frame = PatternFrame();
    FrameScaler scaler;
    Picture big(SDL_PIXELFORMAT_RGB888, 720, 960), small(SDL_PIXELFORMAT_RGB565, 480, 640);
    scaler.Draw(frame.data(), big.format, big.bytes.data(), big.pitch, {0, 0, 720, 960});
    scaler.Draw(frame.data(), small.format, small.bytes.data(), small.pitch, {0, 0, 480, 640});
    EXPECT_EQ(small.At(479, 639), frame[319 * host::kFramePitchPixels + 239]);
    EXPECT_EQ(small.At(2, 0), frame[1]);
}

struct WideningCase {
    uint16_t rgb565;
    uint32_t xrgb8888, argb8888, bgr565;
};

TEST(FrameScaler, WidensEachChannelByRepeatingItsTopBits) {
    const WideningCase cases[] = {
        {0x001F, 0x000000FF, 0xFF0000FF, 0xF800},  // blue
        {0x07E0, 0x0000FF00, 0xFF00FF00, 0x07E0},  // green
        {0xF800, 0x00FF0000, 0xFFFF0000, 0x001F},  // red
        {0xFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0xFFFF},  // white
        {0x0000, 0x00000000, 0xFF000000, 0x0000},  // black
        {0x8410, 0x00848284, 0xFF848284, 0x8410},  // the middle grey: the top bits repeated below
    };
    for (const WideningCase& c : cases) {
        SCOPED_TRACE(c.rgb565);
        const std::vector<uint16_t> frame(host::kFrameBytes / 2, c.rgb565);
        for (const auto& [formatName, expected] : {std::pair{SDL_PIXELFORMAT_RGB888, c.xrgb8888},
                                                   std::pair{SDL_PIXELFORMAT_ARGB8888, c.argb8888},
                                                   std::pair{SDL_PIXELFORMAT_BGR565, c.bgr565}}) {
            Picture picture(formatName, 240, 320);
            FrameScaler scaler;
            scaler.Draw(frame.data(), picture.format, picture.bytes.data(), picture.pitch, {0, 0, 240, 320});
            EXPECT_EQ(picture.At(17, 33), expected) << SDL_GetPixelFormatName(formatName);
        }
        // Three-byte pixels go by the slower way, byte by byte in memory order.
        Picture rgb24(SDL_PIXELFORMAT_RGB24, 240, 320);
        FrameScaler scaler;
        scaler.Draw(frame.data(), rgb24.format, rgb24.bytes.data(), rgb24.pitch, {0, 0, 240, 320});
        const uint8_t* p = rgb24.bytes.data() + 5 * rgb24.pitch + 7 * 3;
        EXPECT_EQ((p[0] << 16 | p[1] << 8 | p[2]), static_cast<int>(c.xrgb8888));
    }
}

}  // namespace
}  // namespace desktop
