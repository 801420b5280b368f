// The game's window on the desktop: the 240 x 320 screen at whole multiples,
// centred with black bars, drawn through SDL's plain window surface (no 3D
// stack). It remembers the last frame it was given and draws it again
// whenever the window needs repainting.
//
// Its first paint runs on a thread of its own: a new window's first picture
// waits on the display server (tens of milliseconds under X while it maps the
// window and its shared memory), and the game loads its pictures meanwhile.
// Every call into SDL here waits for that paint first (a title set meanwhile
// is kept and put on when it ends), and the host calls AwaitFirstPaint before
// SDL calls of its own, so SDL is only ever used by one thread at a time.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "host/sdl/frame_scaler.h"
#include "host/common/screen_fit.h"

namespace desktop {

class DesktopWindow {
public:
    ~DesktopWindow();

    enum class Opened { kYes, kNoDisplay, kFailed };
    // Opens SDL's video on a display someone can see and the window at twice
    // the screen (or the largest whole multiple that fits), on a visual whose
    // colours it can draw, and starts its first paint (black). The reason for
    // a failure is in SDL_GetError().
    Opened Open(const char* title);
    bool IsOpen() const { return window_ != nullptr; }
    // Whether the first paint has ended (then no call here waits for it).
    bool FirstPaintDone() const { return firstPaintDone_.load(std::memory_order_acquire); }
    // Waits for the first paint to end and puts on the title kept meanwhile;
    // the host calls it before using SDL itself.
    void AwaitFirstPaint() const;

    // Shows a frame of the screen: RGB565, rows 256 pixels apart. The frame
    // is drawn from again on every repaint, so it must outlive the window.
    void Show(const uint16_t* frame);
    // Shows the last frame again, as the window now is.
    void Repaint();
    // Full screen showing the whole picture, and back to the window as it was.
    void ToggleFullscreen();
    // Outlines a rectangle of the screen (screen pixels) over the picture
    // from the next repaint on, until ClearMark; the frame is left as it is.
    void SetMark(const Rect& screenRect);
    void ClearMark();
    bool HasMark() const { return mark_.w > 0 && mark_.h > 0; }
    void SetTitle(const char* utf8);
    void Raise();
    // A panel over the picture: w x h RGB565 pixels at `place` of the screen,
    // read on every repaint until cleared (so they must live as long).
    void SetPanel(const uint16_t* pixels, const Rect& place);
    void ClearPanel();
    // Sets the window's icon (task bars show it) from a 24-bit BMP picture,
    // its pixels of the table colour transparent; a file that cannot be read
    // leaves the window without one.
    void SetIcon(const std::string& bmpFile);

    bool HasFocus() const;
    // The display's refresh period, as found when the window opened.
    uint32_t RefreshMs() const { return refreshMs_; }
    // Where the screen sits, in the window's coordinates (those of mouse events).
    Rect ShownInWindow() const;

private:
    static Opened StartVideo();
    uint32_t DisplayRefreshMs() const;
    void Paint();
    // The window, not shown yet, with a surface to draw into, in a colour format SDL knows.
    bool CreateWithSurface(const char* title);
    bool Create(const char* title);
    static void PaintBars(SDL_Surface* target, const Rect& shown);
    void PaintPanel(SDL_Surface* target, const Rect& shown) const;
    // Without a window manager, full screen is the window moved over the
    // whole display by hand, and put back.
    void CoverDisplay();
    void Uncover();
    void PaintMark(SDL_Surface* target, const Rect& shown) const;

    SDL_Window* window_ = nullptr;
    const uint16_t* frame_ = nullptr;  // the last frame passed to Show
    FrameScaler scaler_;
    bool coveringDisplay_ = false;
    SDL_Rect windowed_{};  // where the window was before it covered the display
    const uint16_t* panel_ = nullptr;
    Rect panelPlace_{0, 0, 0, 0};
    Rect mark_{0, 0, 0, 0};  // screen pixels; empty when none
    uint32_t refreshMs_ = 17;
    mutable std::thread firstPaint_;
    std::atomic<bool> firstPaintDone_{false};
    mutable std::optional<std::string> titleAfterPaint_;  // set while the first paint ran
};

}  // namespace desktop
