// The one display object: the back buffer every frame is drawn into, the
// game window, the device's button list and held buttons, and the two
// translucency tables. All drawing of the game goes through it.
#pragma once

#include <cstdint>

#include "platform/gapi.h"
#include "platform/system.h"

constexpr int BACK_BUFFER_PITCH = 256;        // pixels from one row to the next
constexpr int BACK_BUFFER_PIXELS = 82160;     // 320 rows and 240 pixels of row 320
constexpr int BACK_BUFFER_BYTES = BACK_BUFFER_PIXELS * 2;
constexpr int BLEND_ALPHA = 225;
constexpr int BLEND_ROW = 255;                // entries per row of a blend table
constexpr int KEY_SLOTS = 10;

constexpr uint16_t BACKGROUND = 0x0293;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t RED = 0xF800;

// The index of Surface::keyStates: the key list's eight buttons in its
// order, then the two fixed extra codes.
enum class KeySlot : int32_t { Up = 0, Down = 1, Left = 2, Right = 3, A = 4, B = 5, C = 6, Start = 7, ExtraC0 = 8, ExtraC1 = 9 };
constexpr int SlotIndex(KeySlot slot) { return static_cast<int>(slot); }
static_assert(SlotIndex(KeySlot::ExtraC1) == KEY_SLOTS - 1, "one key state per slot");

// A decoded picture: RGB565 pixels, rows bottom-up, no header. Its size is
// passed by every caller; pixelCount bounds what a blit may read.
struct Image {
    uint16_t* pixels;
    int32_t pixelCount;
};

typedef uint8_t FontGlyphs[16384];

class Surface {
public:
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void ClearBackBuffer();
    void PlotPixel(int32_t x, int32_t y, uint32_t colour);
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    void Present();

    void BlitOpaque(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void BlitKeyed(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void BlitBlended(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void BuildBlendTables(int32_t alpha);
    uint16_t Mix(uint16_t source, uint16_t destination) const;

    void DrawText(const FontGlyphs* font, int32_t x, int32_t y, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void DrawNumber(int32_t x, int32_t y, int32_t width, int32_t height, const char* format, ...)
        __attribute__((format(printf, 6, 7)));

    HWND window = nullptr;
    uint16_t* backBuffer = nullptr;
    GXKeyList keyList{};
    int16_t keyStates[KEY_SLOTS] = {};
    // Zero until BuildBlendTables fills them, as the one Surface's storage is
    // (it is a global). No initializer: it would write half a megabyte
    // before the program's main, and every page of it again after start-up.
    int32_t blendRedBlue[BLEND_ROW * BLEND_ROW];
    int32_t blendGreen[BLEND_ROW * BLEND_ROW];
};

// The one Surface, constructed before WinMain runs.
extern Surface surface;
