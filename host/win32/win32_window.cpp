/*
 * Turns Win32 window messages into the game's input and paints the game's frame, scaled, into the
 * client area. Open registers the class and creates the window with `this` as the creation
 * parameter; Procedure stores that pointer at WM_NCCREATE so later messages reach Handle. Mouse
 * and key messages go first to the panel callback through ForPanels, and only what the panels
 * decline goes through the InputTranslator to onInput. Paint fills the bars around the fitted
 * picture, stretches the remembered frame, then draws the panel and the mark over it. The setters
 * store pointers or rectangles and call Repaint, which draws at once through GetDC instead of
 * waiting for WM_PAINT.
 */
#include "host/win32/win32_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/utf16.h"
#include "host/common/frame_pacer.h"
#include "host/common/overlay_geometry.h"
#include "host/device.h"

namespace win32 {

namespace {

// The scale the window opens at when the work area has room for it; InitialScale may choose less.
constexpr int kPreferredScale = 2;
// OuterSize measures borders for this style, so it must match the style Open creates the window
// with, or the client area would not be a whole number of screens.
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;

// Copies each UTF-16 code unit into a wchar_t; this relies on wchar_t being 16 bits on Windows, so
// surrogate pairs carry over unchanged.
std::wstring Wide(const char* utf8) {
    const std::u16string wide = text::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

// The frame as a top-down 16-bit DIB in the game's own 565 layout.
struct FrameInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};
FrameInfo FrameFormat() {
    FrameInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    // The width is the row pitch, not the screen width, so GDI advances each source row by the
    // full pitch; StretchDIBits below reads only the first kScreenWidth pixels of each row.
    info.header.biWidth = host::kFramePitchPixels;
    // A negative height makes the DIB top-down, so row 0 of the frame is the top of the picture.
    info.header.biHeight = -host::kScreenHeight;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    // BI_BITFIELDS makes GDI take the red, green and blue bit positions of each 16-bit pixel from
    // the three masks that follow.
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    return info;
}

// A desktop::Rect is a corner plus a size, and a RECT is two corners with the far one exclusive;
// for example {10, 20, 240, 320} becomes {10, 20, 250, 340}.
RECT ToRect(const desktop::Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The outer size of a window whose client area is `scale` screens.
SIZE OuterSize(int scale) {
    RECT r{0, 0, host::kScreenWidth * scale, host::kScreenHeight * scale};
    // Grows the client rectangle by the border and caption of kWindowedStyle with no menu. With
    // scale 0 the result is the frame alone, which InitialScale subtracts from the work area.
    AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
    return {r.right - r.left, r.bottom - r.top};
}

int InitialScale() {
    RECT work;
    // When the work area cannot be read, the preferred scale is used unchecked.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return kPreferredScale;
    const SIZE frame = OuterSize(0);
    // Hands LargestScaleWithin the room left for the client area once the frame is taken off, with
    // kPreferredScale as the third argument.
    return desktop::LargestScaleWithin(work.right - work.left - frame.cx, work.bottom - work.top - frame.cy,
                                       kPreferredScale);
}

Modifiers HeldModifiers() {
    // The high bit of GetKeyState is set while the key is down, as of the message being handled.
    // The four values fill Modifiers in the order its members are declared.
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    return {down(VK_CONTROL), down(VK_MENU), down(VK_LWIN) || down(VK_RWIN), down(VK_SHIFT)};
}

}  // namespace

Window::~Window() {
    // Only the window is destroyed; the class stays registered for the process.
    if (window_ != nullptr) DestroyWindow(window_);
}

bool Window::Open(const char* utf8Title) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    // A class already registered, as after an earlier Open in this process, is accepted, so only a
    // real registration failure ends Open.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    const SIZE size = OuterSize(InitialScale());
    // Passing `this` as the creation parameter is what lets Procedure find this object at
    // WM_NCCREATE. window_ is set there too, before CreateWindowExW returns, so messages sent
    // during creation already use it.
    window_ = CreateWindowExW(0, kWindowClass, Wide(utf8Title).c_str(), kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              size.cx, size.cy, nullptr, nullptr, instance, this);
    if (window_ == nullptr) return false;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no pointer in
    // GWLP_USERDATA and go to DefWindowProcW instead of Handle.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Window*>(create->lpCreateParams)->window_ = hwnd;
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

void Window::Send(bool made, const host::Input& input) {
    // The translator reports whether it made an input; nothing is sent when it did not, or when no
    // handler is set.
    if (made && onInput) onInput(input);
}

LRESULT Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    using Kind = host::PanelInput::Kind;
    using Button = host::PanelInput::Button;
    host::Input input;
    switch (message) {
        // Key messages return 0 only when HandleKey takes them; otherwise DefWindowProcW sees
        // them, which keeps system keys such as Alt+F4 working.
        case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP:
            if (HandleKey(message, wParam, lParam)) return 0;
            break;
        case WM_CHAR: {
            // Bit 30 of lParam is the key's previous state, set when the character comes from
            // autorepeat.
            const bool repeat = (lParam & (1L << 30)) != 0;
            // Characters go only to the panels; when the panels decline, the message falls through
            // to DefWindowProcW.
            if (ForPanels(Kind::KeyDown, PanelKeyForCharacter(static_cast<unsigned>(wParam)), repeat)) return 0;
            break;
        }
        case WM_LBUTTONDOWN:
            // Capture keeps mouse messages coming while the button is held outside the client
            // area, so the release is seen here.
            SetCapture(window_);
            if (!ForPanels(Kind::Press, Button::Left, lParam)) HandlePointer(host::PointerAction::Down, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (!ForPanels(Kind::Move, Button::Other, lParam)) HandlePointer(host::PointerAction::Move, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (!ForPanels(Kind::Release, Button::Left, lParam)) HandlePointer(host::PointerAction::Up, lParam);
            ReleaseCapture();
            return 0;
        // The right button reaches only the panels; the pointer path never sees it.
        case WM_RBUTTONDOWN: ForPanels(Kind::Press, Button::Right, lParam); return 0;
        case WM_RBUTTONUP: ForPanels(Kind::Release, Button::Right, lParam); return 0;
        case WM_CAPTURECHANGED:  // the system took the press away: it ends where it was
            // ReleaseCapture in WM_LBUTTONUP also sends this message. An Up is made here only
            // while the translator still counts a press, and it uses lastX_ and lastY_ because
            // this message carries no position.
            if (input_.PointerHeld()) Send(input_.Pointer(host::PointerAction::Up, ShownInWindow(), lastX_, lastY_, &input), input);
            return 0;
        case WM_SETFOCUS: Send(true, InputTranslator::Focus(true)); return 0;
        case WM_KILLFOCUS: Send(true, InputTranslator::Focus(false)); return 0;
        case WM_CLOSE: Send(input_.Close(&input), input); return 0;
        // Reporting the background as erased stops Windows filling it between frames; Paint covers
        // the whole client area itself with the bars and the picture.
        case WM_ERASEBKGND: return 1;
        // Invalidating without erasing makes the next WM_PAINT refit the picture to the new size.
        case WM_SIZE: InvalidateRect(window_, nullptr, FALSE); return 0;
        case WM_GETMINMAXINFO: {
            // The smallest outer size is that of a scale-1 window, so the client area never
            // shrinks below one whole screen.
            const SIZE least = OuterSize(1);
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window_, &paint);
            Paint(dc);
            EndPaint(window_, &paint);
            return 0;
        }
        // Posted from outside this window procedure, so it goes through the message queue and
        // brings the window forward here.
        case kRaiseMessage: Raise(); return 0;
        default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// True when the key is taken here (system keys such as Alt+F4 go on to the system).
bool Window::HandleKey(UINT message, WPARAM wParam, LPARAM lParam) {
    const unsigned vk = static_cast<unsigned>(wParam);
    // Bits 16 to 23 of lParam hold the scan code and bit 24 the extended-key flag; the 0x1FF mask
    // keeps both, so a right-hand key differs from its left-hand twin.
    const unsigned scan = static_cast<unsigned>((lParam >> 16) & 0x1FF);
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool repeat = (lParam & (1L << 30)) != 0;
    // onKeyPressed fires for every first press, before F11, the panels or the game see the key.
    if (down && !repeat && onKeyPressed) onKeyPressed();
    // F11 is taken on both press and release so neither reaches the game; only a first press
    // toggles, so holding F11 does not flip back and forth.
    if (vk == VK_F11) {
        if (down && !repeat) ToggleFullscreen();
        return true;
    }
    if (ForPanels(down ? host::PanelInput::Kind::KeyDown : host::PanelInput::Kind::KeyUp, PanelKeyFor(vk), repeat))
        return true;
    host::Input input;
    const bool made = down ? input_.KeyDown(vk, scan, repeat, HeldModifiers(), &input) : input_.KeyUp(scan, &input);
    Send(made, input);
    // Plain keys are always taken, even when they make no input. Unmade system keys return false
    // so DefWindowProcW can act on them; for example, Alt+F4 makes no game input, comes as
    // WM_SYSKEYDOWN, and so reaches the system and closes the window.
    return made || (message != WM_SYSKEYDOWN && message != WM_SYSKEYUP);
}

void Window::HandlePointer(host::PointerAction action, LPARAM lParam) {
    // The position is kept for WM_CAPTURECHANGED. GET_X_LPARAM sign-extends, so while captured, a
    // pointer left of or above the client area gives negative values.
    lastX_ = GET_X_LPARAM(lParam);
    lastY_ = GET_Y_LPARAM(lParam);
    host::Input input;
    Send(input_.Pointer(action, ShownInWindow(), lastX_, lastY_, &input), input);
}

bool Window::ForPanels(host::PanelInput::Kind kind, host::PanelInput::Button button, LPARAM lParam) {
    // Without a panel callback nothing is taken, and every message goes on to the game.
    if (!onPanelInput) return false;
    host::PanelInput in;
    in.kind = kind;
    in.button = button;
    // Converts window pixels into game-screen pixels through the fitted picture rectangle, so
    // panels see the same coordinates they are placed in.
    const desktop::ScreenPoint at = desktop::ToScreen(ShownInWindow(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    in.x = at.x;
    in.y = at.y;
    return onPanelInput(in);
}

// Key input for the panels carries no position, only the key and whether it repeats.
bool Window::ForPanels(host::PanelInput::Kind kind, host::PanelInput::Key key, bool repeat) {
    if (!onPanelInput) return false;
    host::PanelInput in;
    in.kind = kind;
    in.key = key;
    in.repeat = repeat;
    return onPanelInput(in);
}

void Window::Paint(HDC dc) const {
    RECT client;
    GetClientRect(window_, &client);
    // The picture rectangle for the current client size; ShownInWindow computes the same fit, so
    // pointer mapping and drawing agree.
    const desktop::Rect shown = desktop::FitScreen(client.right, client.bottom);
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The bars lie above, below, left and right of the picture. The side bars span only the
    // picture's height, so the corners are filled once.
    const RECT bars[4] = {{0, 0, client.right, shown.y},
                          {0, shown.y + shown.h, client.right, client.bottom},
                          {0, shown.y, shown.x, shown.y + shown.h},
                          {shown.x + shown.w, shown.y, client.right, shown.y + shown.h}};
    // Empty bars are skipped, as when the picture fills the client width exactly.
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    // Until the first frame the picture area is black too, and neither the panel nor the mark is
    // drawn.
    if (frame_ == nullptr) {
        const RECT picture = ToRect(shown);
        FillRect(dc, &picture, black);
        return;
    }
    // Built once on the first paint and reused after that.
    static const FrameInfo format = FrameFormat();
    // COLORONCOLOR repeats or drops whole pixels without blending, which keeps the picture sharp
    // at whole multiples.
    SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel: sharp at whole multiples
    StretchDIBits(dc, shown.x, shown.y, shown.w, shown.h, 0, 0, host::kScreenWidth, host::kScreenHeight, frame_,
                  reinterpret_cast<const BITMAPINFO*>(&format), DIB_RGB_COLORS, SRCCOPY);
    // The panel is drawn before the mark, so the mark lies on top of it.
    PaintPanel(dc, shown);
    PaintMark(dc, shown);
}

// The panel's pixels widened to 32 bits (rows of any width stay aligned), stretched over its place.
void Window::PaintPanel(HDC dc, const desktop::Rect& shown) const {
    if (panel_ == nullptr) return;
    // Reads panelPlace_.w times panelPlace_.h pixels from panel_, row after row with no padding
    // between rows.
    std::vector<uint32_t> pixels(static_cast<size_t>(panelPlace_.w) * static_cast<size_t>(panelPlace_.h));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const desktop::Rgb c = desktop::Widen565(panel_[i]);
        // Packs each pixel as 0x00RRGGBB, the layout a 32-bit BI_RGB DIB expects.
        pixels[i] = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    }
    BITMAPINFO info{};
    // The negative height makes the panel top-down, like the frame.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), panelPlace_.w, -panelPlace_.h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Maps the panel's place from game-screen coordinates into the window, at the same scale and
    // offset as the picture.
    const desktop::Rect to = desktop::ScreenRectInWindow(panelPlace_, shown);
    StretchDIBits(dc, to.x, to.y, to.w, to.h, 0, 0, panelPlace_.w, panelPlace_.h, pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void Window::PaintMark(HDC dc, const desktop::Rect& shown) const {
    // An empty mark draws nothing.
    if (mark_.w <= 0 || mark_.h <= 0) return;
    // The brush is made for this paint only and is deleted after the bands are filled.
    const HBRUSH brush = CreateSolidBrush(RGB(desktop::kMarkRed, desktop::kMarkGreen, desktop::kMarkBlue));
    for (const desktop::Rect& band : desktop::MarkBands(mark_, shown)) {
        const RECT r = ToRect(band);
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

void Window::Show(const uint16_t* frame) {
    // Only the pointer is kept; every later repaint reads the frame through it again.
    frame_ = frame;
    Repaint();
}

void Window::Repaint() {
    // Before Open, or when creation failed, there is nothing to draw on.
    if (window_ == nullptr) return;
    const HDC dc = GetDC(window_);
    Paint(dc);
    ReleaseDC(window_, dc);
    // Everything was just drawn, so any WM_PAINT already pending is dropped instead of drawing the
    // same content again.
    ValidateRect(window_, nullptr);
}

void Window::ToggleFullscreen() {
    if (!fullscreen_) {
        MONITORINFO monitor{sizeof monitor, {}, {}, 0};
        // When the monitor cannot be read, the window stays as it is and fullscreen_ is left
        // unchanged.
        if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
        // The style and rectangle are saved so that leaving full screen puts the window back
        // exactly where it was.
        windowedStyle_ = GetWindowLongPtrW(window_, GWL_STYLE);
        GetWindowRect(window_, &windowedRect_);
        // Removes the caption and border bits and adds WS_POPUP, so the client area covers the
        // whole monitor.
        SetWindowLongPtrW(window_, GWL_STYLE, (windowedStyle_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& m = monitor.rcMonitor;
        // SWP_FRAMECHANGED makes Windows recompute the non-client area after the style change;
        // without it the old frame would stay.
        SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongPtrW(window_, GWL_STYLE, windowedStyle_);
        const RECT& r = windowedRect_;
        SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    // Reached only after either branch has finished, so the flag always matches the window's
    // state.
    fullscreen_ = !fullscreen_;
    Repaint();
}

void Window::SetMark(const desktop::Rect& screenRect) {
    mark_ = screenRect;
    Repaint();
}

void Window::ClearMark() {
    // Skipping an empty mark avoids a needless repaint.
    if (mark_.w <= 0 || mark_.h <= 0) return;
    mark_ = {0, 0, 0, 0};
    Repaint();
}

void Window::SetPanel(const uint16_t* pixels, const desktop::Rect& place) {
    // The pixels are kept by pointer and read again on every repaint.
    panel_ = pixels;
    panelPlace_ = place;
    Repaint();
}

void Window::ClearPanel() {
    // With no panel there is nothing to clear and no repaint.
    if (panel_ == nullptr) return;
    panel_ = nullptr;
    Repaint();
}

void Window::SetTitle(const char* utf8) {
    if (window_ != nullptr) SetWindowTextW(window_, Wide(utf8).c_str());
}

bool Window::CopyText(const char* utf8) const {
    const std::wstring text = Wide(utf8);
    // The byte count includes the terminating null, which text.c_str() supplies.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only movable global memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) return false;
    void* held = GlobalLock(block);
    if (held != nullptr) {
        std::memcpy(held, text.c_str(), bytes);
        GlobalUnlock(block);
    }
    // Until SetClipboardData succeeds, the block is still ours, so each failure path frees it.
    if (held == nullptr || !OpenClipboard(window_)) {
        GlobalFree(block);
        return false;
    }
    // Once set, the block belongs to the clipboard; otherwise it is ours to free.
    const bool copied = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!copied) GlobalFree(block);
    return copied;
}

void Window::Raise() {
    if (window_ == nullptr) return;
    // A minimized window is restored first; restacking alone would leave it minimized.
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    // Already first among the system's windows, HWND_TOP alone changes nothing, while
    // another program's window may cover it: on top of everything and back restacks it.
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
    SetForegroundWindow(window_);
}

// Compares with the foreground window instead of keyboard focus.
bool Window::HasFocus() const { return window_ != nullptr && GetForegroundWindow() == window_; }

uint32_t Window::RefreshMs() const {
    const HDC dc = GetDC(window_);
    // GetDeviceCaps reports 0 or 1 for VREFRESH when the rate is the hardware default, so only
    // values above 1 are passed on and the rest become 0.
    const int reported = dc != nullptr ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc != nullptr) ReleaseDC(window_, dc);
    return desktop::RefreshMs(desktop::PacedRefreshHz(reported > 1 ? reported : 0));
}

desktop::Rect Window::ShownInWindow() const {
    RECT client{};
    GetClientRect(window_, &client);
    return desktop::FitScreen(client.right, client.bottom);
}

}  // namespace win32
