/*
 * Implements the game's display and input calls over the host device contract. The static_asserts
 * make a frame and the back buffer one and the same block, with equal row pitch and screen size,
 * and tie the key-slot count to the host's buttons. Display and input calls pass straight through
 * to the host and report success as 1. GXGetDisplayProperties builds its answer from
 * host::GetDisplayFormat, and OpenDisplay at start-up reads it.
 */
#include "platform/gapi.h"

#include "gfx/surface.h"
#include "host/device.h"
#include "platform/unsupported.h"

// Where the game's layers meet the host's: a frame is the back buffer, copied
// whole; the key list is the host's buttons, then the two extra slots.
static_assert(host::kFrameBytes == static_cast<std::size_t>(BACK_BUFFER_BYTES), "a frame is the whole back buffer");
static_assert(host::kFramePitchPixels == BACK_BUFFER_PITCH, "frame rows lie as back buffer rows");
static_assert(host::kScreenWidth == 240 && host::kScreenHeight == 320, "the game draws a 240 x 320 screen");
static_assert(KEY_SLOTS == host::kButtonCount + 2, "a key slot per button, then the two extra slots");

namespace {
constexpr DWORD kfDirect = 0x20;  // direct pixels of some other layout
}

GXKeyList GXGetDefaultKeys(int options) {
    if (options != GX_NORMALKEYS) Unsupported("GXGetDefaultKeys", options);
    uint16_t codes[host::kButtonCount];
    host::DefaultKeyCodes(codes);
    GXKeyList keys{};
    // codes[i] lands in the i-th slot here, so the host's button order is taken as up, down, left,
    // right, A, B, C, Start.
    int16_t* slots[host::kButtonCount] = {&keys.vkUp, &keys.vkDown, &keys.vkLeft, &keys.vkRight,
                         &keys.vkA,  &keys.vkB,    &keys.vkC,    &keys.vkStart};
    for (int i = 0; i < host::kButtonCount; ++i) *slots[i] = static_cast<int16_t>(codes[i]);
    return keys;
}

int GXOpenDisplay(HWND window, DWORD flags) {
    if (flags != GX_FULLSCREEN) Unsupported("GXOpenDisplay", static_cast<long>(flags));
    // Returns 1 only when a window is given and the host opens the display.
    return window != nullptr && host::DisplayOpen() ? 1 : 0;
}

GXDisplayProperties GXGetDisplayProperties() {
    const host::DisplayFormat format = host::GetDisplayFormat();
    GXDisplayProperties properties{};
    properties.cxWidth = host::kScreenWidth;
    properties.cyHeight = host::kScreenHeight;
    properties.cbxPitch = 2;
    properties.cbyPitch = host::kFramePitchPixels * 2;
    properties.cBPP = format.bitsPerPixel;
    // The RGB565 flag is set only when the host reports that layout; OpenDisplay refuses any other
    // format.
    properties.ffFormat = format.directRgb565 ? (kfDirect | kfDirect565) : kfDirect;
    return properties;
}

int GXOpenInput() { return host::InputOpen() ? 1 : 0; }

int GXCloseDisplay() {
    host::DisplayClose();
    return 1;
}

int GXCloseInput() {
    host::InputClose();
    return 1;
}

int GXSuspend() {
    host::DisplaySuspend();
    return 1;
}

int GXResume() {
    host::DisplayResume();
    return 1;
}

void* GXBeginDraw() { return host::FrameBegin(); }

int GXEndDraw() {
    host::FrameEnd();
    return 1;
}
