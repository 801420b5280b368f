// Input capture: the window procedure of the game window records the stylus
// and the buttons into InputState, and handles focus, paint and destroy.
#pragma once

#include <cstdint>

#include "gfx/surface.h"
#include "platform/system.h"

// InputState: the stylus part; the buttons are surface.keyStates. Written
// only while a message is dispatched, read by the game steps.
extern int32_t stylusX;     // last stylus x, kept after the stylus is lifted
extern int32_t stylusY;     // last stylus y
extern int32_t stylusDown;  // 1 from stylus down to stylus up

// The key code that sets a slot of keyStates: the key list's code for the
// eight buttons, 0xC0 and 0xC1 for the two extra slots. Used by RecordKeyDown
// and RecordKeyUp, and by every tool that presses keys.
uint16_t KeySlotCode(const GXKeyList& keys, KeySlot slot);

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RecordKeyDown(Surface* target, uint32_t keyCode);
LRESULT RecordKeyUp(Surface* target, uint32_t keyCode);
void CloseDisplay();
void SuspendDisplay();
void ResumeDisplay();
void PaintWindow(Surface* target);
