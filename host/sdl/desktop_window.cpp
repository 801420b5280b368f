#include "host/sdl/desktop_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/device.h"
#include "host/common/frame_pacer.h"
#include "host/common/overlay_geometry.h"
#include "host/sdl/window_manager.h"

namespace desktop {

namespace {

constexpr int kPreferredScale = 2;

// Drivers that draw where nobody can see: running on them would leave the
// player with an invisible game.
bool DriverIsVisible(const char* driver) {
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The display the environment names, if any.
std::string NamedDisplay() {
    if (!Environment("DISPLAY").empty()) return "DISPLAY " + Environment("DISPLAY");
    if (!Environment("WAYLAND_DISPLAY").empty()) return "WAYLAND_DISPLAY " + Environment("WAYLAND_DISPLAY");
    return "";
}

int InitialScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kPreferredScale;
    return LargestScaleWithin(usable.w, usable.h, kPreferredScale);
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    AwaitFirstPaint();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void DesktopWindow::AwaitFirstPaint() const {
    if (!firstPaint_.joinable()) return;
    firstPaint_.join();
    if (titleAfterPaint_) SDL_SetWindowTitle(window_, titleAfterPaint_->c_str());
    titleAfterPaint_.reset();
}

DesktopWindow::Opened DesktopWindow::Open(const char* title) {
    const Opened video = StartVideo();
    if (video != Opened::kYes) return video;
    if (!CreateWithSurface(title)) return Opened::kFailed;
    refreshMs_ = DisplayRefreshMs();
    SDL_ShowWindow(window_);
    firstPaint_ = std::thread([this] {
        Paint();  // black until the first frame
        firstPaintDone_.store(true, std::memory_order_release);
    });
    return Opened::kYes;
}

bool DesktopWindow::CreateWithSurface(const char* title) {
    if (!Create(title)) return false;
    if (SDL_GetWindowSurface(window_) != nullptr) return true;
    // A display of colours SDL cannot draw (30 or 8 bits): a visual it can.
    const unsigned long visual = DrawableVisualFor(window_);
    if (visual != 0) {
        SDL_DestroyWindow(window_);
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
        if (!Create(title)) return false;
        if (SDL_GetWindowSurface(window_) != nullptr) return true;
    }
    // Backends without a plain surface (some Wayland set-ups) get SDL's own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    return SDL_GetWindowSurface(window_) != nullptr;
}

bool DesktopWindow::Create(const char* title) {
    const int scale = InitialScale();
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host::kScreenWidth * scale,
                               host::kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, host::kScreenWidth, host::kScreenHeight);
    return true;
}

DesktopWindow::Opened DesktopWindow::StartVideo() {
    // The plain window surface: no OpenGL, no Mesa and LLVM loaded for a
    // 240 x 320 picture (about a tenth of the memory, and a quicker start).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger is the stylus, as the mouse is
    const std::string named = NamedDisplay();
    // Nothing named and no driver asked for: SDL's attempts would only print noise.
    if (named.empty() && Environment("SDL_VIDEODRIVER").empty()) {
        SDL_SetError("DISPLAY and WAYLAND_DISPLAY are unset");
        return Opened::kNoDisplay;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Opened::kNoDisplay;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DriverIsVisible(driver)) return Opened::kYes;
    SDL_SetError("cannot reach %s, and SDL's '%s' video driver shows nothing",
                 named.empty() ? "a display" : named.c_str(), driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Opened::kNoDisplay;
}

void DesktopWindow::Show(const uint16_t* frame) {
    AwaitFirstPaint();  // the paint reads what this changes
    frame_ = frame;
    Repaint();
}

void DesktopWindow::Repaint() {
    AwaitFirstPaint();
    Paint();
}

void DesktopWindow::Paint() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    const Rect shown = FitScreen(target->w, target->h);
    if (frame_ == nullptr) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
        PaintBars(target, shown);
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        scaler_.Draw(frame_, target->format, target->pixels, target->pitch, shown);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        PaintPanel(target, shown);
        PaintMark(target, shown);
    }
    SDL_UpdateWindowSurface(window_);
}

// Each panel pixel becomes the block of window pixels the screen pixel covers.
void DesktopWindow::PaintPanel(SDL_Surface* target, const Rect& shown) const {
    if (panel_ == nullptr) return;
    for (int y = 0; y < panelPlace_.h; ++y) {
        for (int x = 0; x < panelPlace_.w; ++x) {
            const Rect block = ScreenRectInWindow({panelPlace_.x + x, panelPlace_.y + y, 1, 1}, shown);
            const Rgb c = Widen565(panel_[y * panelPlace_.w + x]);
            const SDL_Rect pixels{block.x, block.y, block.w, block.h};
            SDL_FillRect(target, &pixels, SDL_MapRGB(target->format, c.r, c.g, c.b));
        }
    }
}

void DesktopWindow::SetPanel(const uint16_t* pixels, const Rect& place) {
    AwaitFirstPaint();  // the paint reads what this changes
    panel_ = pixels;
    panelPlace_ = place;
    if (IsOpen()) Repaint();
}

void DesktopWindow::ClearPanel() {
    AwaitFirstPaint();  // the paint reads what this changes
    if (panel_ == nullptr) return;
    panel_ = nullptr;
    if (IsOpen()) Repaint();
}

void DesktopWindow::PaintBars(SDL_Surface* target, const Rect& shown) {
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const int right = shown.x + shown.w, bottom = shown.y + shown.h;
    const SDL_Rect bars[4] = {{0, 0, target->w, shown.y},
                              {0, bottom, target->w, target->h - bottom},
                              {0, shown.y, shown.x, shown.h},
                              {right, shown.y, target->w - right, shown.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
}

void DesktopWindow::PaintMark(SDL_Surface* target, const Rect& shown) const {
    if (!HasMark()) return;
    const Uint32 colour = SDL_MapRGB(target->format, kMarkRed, kMarkGreen, kMarkBlue);
    for (const Rect& band : MarkBands(mark_, shown)) {
        const SDL_Rect pixels{band.x, band.y, band.w, band.h};
        SDL_FillRect(target, &pixels, colour);
    }
}

void DesktopWindow::SetMark(const Rect& screenRect) {
    AwaitFirstPaint();  // the paint reads what this changes
    mark_ = screenRect;
    if (IsOpen()) Repaint();
}

void DesktopWindow::ClearMark() {
    AwaitFirstPaint();  // the paint reads what this changes
    if (!HasMark()) return;
    mark_ = {0, 0, 0, 0};
    if (IsOpen()) Repaint();
}

void DesktopWindow::SetTitle(const char* utf8) {
    if (!FirstPaintDone()) {  // the game does not wait for the paint to set it
        titleAfterPaint_ = utf8;
        return;
    }
    AwaitFirstPaint();
    SDL_SetWindowTitle(window_, utf8);
}

void DesktopWindow::ToggleFullscreen() {
    AwaitFirstPaint();
    if (coveringDisplay_) return Uncover();
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
    } else if (WindowManagerRuns(window_)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        CoverDisplay();  // SDL would take a request nobody carries out for done
    }
}

void DesktopWindow::CoverDisplay() {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    coveringDisplay_ = true;
}

void DesktopWindow::Uncover() {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    coveringDisplay_ = false;
}

void DesktopWindow::Raise() {
    AwaitFirstPaint();
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void DesktopWindow::SetIcon(const std::string& bmpFile) {
    AwaitFirstPaint();
    SDL_Surface* icon = bmpFile.empty() ? nullptr : SDL_LoadBMP(bmpFile.c_str());
    if (icon == nullptr) return;
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0x00, 0x52, 0x9C));  // the table colour
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// Focus comes with the events, and none is read before the first paint ends.
bool DesktopWindow::HasFocus() const {
    if (!FirstPaintDone()) return false;
    AwaitFirstPaint();
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

uint32_t DesktopWindow::DisplayRefreshMs() const {
    SDL_DisplayMode mode;
    const int reported = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    return desktop::RefreshMs(PacedRefreshHz(reported));
}

Rect DesktopWindow::ShownInWindow() const {
    AwaitFirstPaint();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return FitScreen(w, h);
}

}  // namespace desktop
