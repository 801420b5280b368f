// Start-up: one instance, the full-screen window, display access in the
// 16-bit RGB565 format, the loading screen, then the main loop.
#pragma once

#include "gfx/surface.h"
#include "platform/system.h"

extern const WCHAR* const WINDOW_CLASS;  // class and title of the game window

// 1 when the window and display are ready, 0 to end at once.
BOOL InitInstance(HINSTANCE instance, int showCommand);
void RegisterWindowClass(HINSTANCE instance, LPCWSTR className);
// Non-zero when display access and input are open in the one format the game draws.
int OpenDisplay(Surface* target, HWND window);
