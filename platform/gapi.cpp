#include "platform/gapi.h"

#include "host/host.h"
#include "platform/unsupported.h"

namespace {
constexpr DWORD kfDirect = 0x20;  // direct pixels of some other layout
}

GXKeyList GXGetDefaultKeys(int options) {
    if (options != GX_NORMALKEYS) Unsupported("GXGetDefaultKeys", options);
    uint16_t codes[8];
    host::DefaultKeyCodes(codes);
    GXKeyList keys{};
    int16_t* slots[8] = {&keys.vkUp, &keys.vkDown, &keys.vkLeft, &keys.vkRight,
                         &keys.vkA,  &keys.vkB,    &keys.vkC,    &keys.vkStart};
    for (int i = 0; i < 8; ++i) *slots[i] = static_cast<int16_t>(codes[i]);
    return keys;
}

int GXOpenDisplay(HWND window, DWORD flags) {
    if (flags != GX_FULLSCREEN) Unsupported("GXOpenDisplay", static_cast<long>(flags));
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
