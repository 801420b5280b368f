// The game display and input library: full-screen access to the 16-bit
// display and the device's game buttons. Declared from what the game needs of
// each call; provided over the device contract (host/device.h).
#pragma once

#include <cstdint>

#include "platform/system.h"

struct GXKeyList {
    int16_t vkUp;  // key codes as key messages carry them; the points are never read
    POINT ptUp;
    int16_t vkDown;
    POINT ptDown;
    int16_t vkLeft;
    POINT ptLeft;
    int16_t vkRight;
    POINT ptRight;
    int16_t vkA;
    POINT ptA;
    int16_t vkB;
    POINT ptB;
    int16_t vkC;
    POINT ptC;
    int16_t vkStart;
    POINT ptStart;
};

struct GXDisplayProperties {
    DWORD cxWidth;
    DWORD cyHeight;
    LONG cbxPitch;
    LONG cbyPitch;
    LONG cBPP;       // bits per pixel
    DWORD ffFormat;  // format flags
};

static_assert(sizeof(int16_t) == 2, "key codes are 16-bit");

constexpr int GX_NORMALKEYS = 2;
constexpr DWORD GX_FULLSCREEN = 1;
constexpr DWORD kfDirect565 = 0x80;  // direct RGB565 pixels

// Surface construction, before any other call: the device's button list.
// Only GX_NORMALKEYS is supported.
GXKeyList GXGetDefaultKeys(int options);
// Start-up: takes the whole screen for the window; 0 when refused.
int GXOpenDisplay(HWND window, DWORD flags);
// Start-up: the display's format; the game reads cBPP and ffFormat.
GXDisplayProperties GXGetDisplayProperties();
// Start-up: the buttons now arrive as key messages; 0 when refused.
int GXOpenInput();
// Refused format and WM_DESTROY: gives the screen back. Harmless when not open.
int GXCloseDisplay();
// WM_DESTROY: gives the buttons back.
int GXCloseInput();
// Focus lost / regained: frames are not shown while suspended. Harmless at
// any time, also before the display is opened and after it is closed.
int GXSuspend();
int GXResume();
// Present: the frame buffer (16-bit pixels, rows 512 bytes apart, at least
// 164320 bytes), or none while display access is suspended or not open.
void* GXBeginDraw();
// Present, after the copy: the copied frame is shown.
int GXEndDraw();
