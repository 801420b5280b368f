#include "platform/window_proc.h"

#include <cstdlib>

#include "platform/gapi.h"

int32_t stylusX = 0;
int32_t stylusY = 0;
int32_t stylusDown = 0;

namespace {

void RecordPosition(LPARAM position) {
    stylusX = LOWORD(static_cast<uintptr_t>(position));
    stylusY = HIWORD(static_cast<uintptr_t>(position));
}

// Stores value in the slot of the first matching code: the key list in its
// order, then the two fixed extra codes.
LRESULT RecordKey(Surface* target, uint32_t keyCode, int16_t value) {
    const uint16_t code = static_cast<uint16_t>(keyCode & 0xFFFF);
    for (int slot = 0; slot < KEY_SLOTS; ++slot) {
        if (KeySlotCode(target->keyList, static_cast<KeySlot>(slot)) == code) {
            target->keyStates[slot] = value;
            break;
        }
    }
    return 0;
}

}  // namespace

uint16_t KeySlotCode(const GXKeyList& keys, KeySlot slot) {
    if (SlotIndex(slot) < 0 || SlotIndex(slot) >= KEY_SLOTS) std::abort();  // not a slot: no tool may ask
    const int16_t codes[KEY_SLOTS] = {keys.vkUp, keys.vkDown, keys.vkLeft, keys.vkRight, keys.vkA,
                                      keys.vkB,  keys.vkC,    keys.vkStart, 0xC0,       0xC1};
    return static_cast<uint16_t>(codes[SlotIndex(slot)]);
}

LRESULT RecordKeyDown(Surface* target, uint32_t keyCode) { return RecordKey(target, keyCode, 1); }
LRESULT RecordKeyUp(Surface* target, uint32_t keyCode) { return RecordKey(target, keyCode, 0); }

void CloseDisplay() {
    GXCloseDisplay();
    GXCloseInput();
}

// Focus messages may come before the display is opened or after it is
// closed; the display library takes them harmlessly then.
void SuspendDisplay() { GXSuspend(); }
void ResumeDisplay() { GXResume(); }

// The screen only ever changes through Present: a repaint is acknowledged.
void PaintWindow(Surface* target) {
    PAINTSTRUCT paint;
    BeginPaint(target->window, &paint);
    EndPaint(target->window, &paint);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            CloseDisplay();
            PostQuitMessage(0);
            return 0;
        case WM_SETFOCUS:
            ResumeDisplay();
            return 0;
        case WM_KILLFOCUS:
            SuspendDisplay();
            return 0;
        case WM_PAINT:
            PaintWindow(&surface);
            return 0;
        case WM_KEYDOWN:
            return RecordKeyDown(&surface, LOWORD(wParam));
        case WM_KEYUP:
            return RecordKeyUp(&surface, LOWORD(wParam));
        case WM_LBUTTONDOWN:
            stylusDown = 1;
            RecordPosition(lParam);
            return 0;
        case WM_LBUTTONUP:
            stylusDown = 0;
            RecordPosition(lParam);
            return 0;
        case WM_MOUSEMOVE:
            RecordPosition(lParam);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
