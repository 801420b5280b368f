// The game's window on the desktop: the 240 x 320 screen at whole multiples,
// centred with black bars, drawn through SDL's plain window surface (no 3D
// stack). It keeps the last frame it showed and shows it again whenever the
// window needs repainting.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/sdl/screen_fit.h"

namespace desktop {

class DesktopWindow {
public:
    ~DesktopWindow();

    enum class Opened { kYes, kNoDisplay, kFailed };
    // Opens SDL's video on a display someone can see and the window at twice
    // the screen (or the largest whole multiple that fits). The reason for a
    // failure is in SDL_GetError().
    Opened Open(const char* title);
    bool IsOpen() const { return window_ != nullptr; }

    // Shows a frame of the screen: RGB565, rows 256 pixels apart.
    void Show(const uint16_t* frame);
    // Shows the last frame again, as the window now is.
    void Repaint();
    void ToggleFullscreen();
    void Raise();

    bool HasFocus() const;
    uint32_t RefreshMs() const;
    // Where the screen sits, in the window's coordinates (those of mouse events).
    Rect ShownInWindow() const;

private:
    static Opened StartVideo();
    SDL_Surface* Source(const uint16_t* frame);
    SDL_Surface* Staging(const SDL_PixelFormat* format);
    static void PaintBars(SDL_Surface* target, const Rect& shown);

    SDL_Window* window_ = nullptr;
    SDL_Surface* source_ = nullptr;   // wraps the frame last passed to Show
    SDL_Surface* staging_ = nullptr;  // the last frame shown, in the window surface's format
};

}  // namespace desktop
