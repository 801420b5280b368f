/*
 * Starts the game. InitInstance refuses to run when another copy's window is found, then registers
 * the class, creates a window the size of the screen and opens display access. After that, WinMain
 * draws the loading lines, loads the images, builds the blend tables and hands over to
 * RunMainLoop.
 */
#include "platform/startup.h"

#include "assets/catalogue.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/font_table.h"
#include "platform/gapi.h"
#include "platform/window_proc.h"

const WCHAR* const WINDOW_CLASS = u"Project";

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
    // The carried score is reset before any other start-up step.
    gameRecord.carryScore = 0;
    if (!InitInstance(instance, showCommand)) return 0;
    surface.ClearBackBuffer();
    surface.DrawText(&FontTable, 1, 1, WHITE, "LOADING CARDS....");
    surface.Present();
    LoadAllImages();
    surface.DrawText(&FontTable, 1, 20, WHITE, "SETTING ALPHA LEVEL....");
    surface.Present();
    surface.BuildBlendTables(BLEND_ALPHA);
    surface.ClearBackBuffer();  // not presented: the loading lines stay until the first frame
    return RunMainLoop();
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
    // The class name and the title are both WINDOW_CLASS, matching what CreateWindowExW below
    // gives the game's own window.
    HWND running = FindWindowW(WINDOW_CLASS, WINDOW_CLASS);
    if (running != nullptr) {
        // SetForegroundWindow in system.cpp clears the low bit set here before comparing the
        // handle.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
        return FALSE;
    }
    RegisterWindowClass(instance, WINDOW_CLASS);
    // The window covers the screen's reported size, the area GX_FULLSCREEN takes over.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExW(0, WINDOW_CLASS, WINDOW_CLASS, WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return FALSE;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return OpenDisplay(&surface, window) != 0 ? TRUE : FALSE;
}

void RegisterWindowClass(HINSTANCE instance, LPCWSTR className) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
}

int OpenDisplay(Surface* target, HWND window) {
    target->window = window;
    if (GXOpenDisplay(window, GX_FULLSCREEN) == 0) return 0;
    const GXDisplayProperties properties = GXGetDisplayProperties();
    // Only 16-bit RGB565 is accepted; any other format closes the display again, and start-up
    // ends.
    if (properties.cBPP == 16 && (properties.ffFormat & kfDirect565) != 0) return GXOpenInput();
    GXCloseDisplay();
    return 0;
}
