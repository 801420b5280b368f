// The game's window on Windows: the 240 x 320 screen at whole multiples,
// centred on black bars, drawn with StretchDIBits; F11 full screen; the
// title bar as the status line; the hint mark and the panel drawn over the
// picture. It remembers the last frame and draws it again on every repaint.
// Messages are turned into the device's input and handed to `onInput`.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/common/input_feed.h"
#include "host/common/screen_fit.h"
#include "host/win32/win32_input.h"

namespace win32 {

// The window class, which a second start looks for to raise the first.
constexpr const wchar_t* kWindowClass = L"KestrelGameWindow";
// Posted by a second start: the running game comes forward.
constexpr UINT kRaiseMessage = WM_APP + 1;

class Window {
public:
    std::function<void(const host::Input&)> onInput;  // every input, in order
    std::function<void()> onKeyPressed;                // any key pressed, the game's or not
    // Every mouse and key input first: true when the players' panels take it,
    // and it never reaches onInput.
    std::function<bool(const host::PanelInput&)> onPanelInput;

    ~Window();
    bool Open(const char* utf8Title);
    bool IsOpen() const { return window_ != nullptr; }

    // Shows a frame (RGB565, rows 256 pixels apart) that outlives the window.
    void Show(const uint16_t* frame);
    void Repaint();
    void ToggleFullscreen();
    void SetMark(const desktop::Rect& screenRect);
    void ClearMark();
    void SetPanel(const uint16_t* pixels, const desktop::Rect& place);
    void ClearPanel();
    void SetTitle(const char* utf8);
    // Puts UTF-8 text on the system's clipboard as Unicode text; false when
    // the clipboard cannot be opened or refuses it.
    bool CopyText(const char* utf8) const;
    void Raise();
    bool HasFocus() const;
    uint32_t RefreshMs() const;
    desktop::Rect ShownInWindow() const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void HandlePointer(host::PointerAction action, LPARAM lParam);
    bool ForPanels(host::PanelInput::Kind kind, host::PanelInput::Button button, LPARAM lParam);
    bool ForPanels(host::PanelInput::Kind kind, host::PanelInput::Key key, bool repeat);
    void Paint(HDC dc) const;
    void PaintPanel(HDC dc, const desktop::Rect& shown) const;
    void PaintMark(HDC dc, const desktop::Rect& shown) const;
    void Send(bool made, const host::Input& input);

    HWND window_ = nullptr;
    InputTranslator input_;
    const uint16_t* frame_ = nullptr;
    const uint16_t* panel_ = nullptr;
    desktop::Rect panelPlace_{0, 0, 0, 0};
    desktop::Rect mark_{0, 0, 0, 0};
    bool fullscreen_ = false;
    LONG_PTR windowedStyle_ = 0;
    RECT windowedRect_{};
    int lastX_ = 0, lastY_ = 0;  // the pointer's last place, for a press the system cancels
};

}  // namespace win32
