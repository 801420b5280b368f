// The host interface: the few things a real device supplies to the platform
// layer (platform/). One backend is linked into each executable: the headless
// virtual device (host/virtual) or the desktop (host/sdl). Backends see only
// plain types here, never the platform's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace host {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kFramePitchPixels = 256;         // rows are 512 bytes apart
constexpr std::size_t kFrameBytes = 164320;    // 320 rows and 240 pixels of row 320

// ---- Clock ----
uint32_t TickMs();  // milliseconds, wrapping at 2^32

// ---- Input ----
// PlayerKey: a key that is no device button, for the players' layer
// (host/companion.h); the input feed hands it over and the game never sees it.
enum class EventKind { StylusDown, StylusUp, StylusMove, KeyDown, KeyUp, FocusLost, FocusGained, Close, PlayerKey };
struct Event {
    EventKind kind;
    uint16_t x;     // stylus events: screen pixels
    uint16_t y;
    uint32_t key;   // key events: the code, as the key list names it; PlayerKey: a player key's code
};
// A player key is pressed once, never held. Its code is its character:
// '0'-'9' (top row and keypad alike), 'A'-'Z', ' ' for Space, and these two.
constexpr uint32_t kPlayerKeyEnter = '\r';
constexpr uint32_t kPlayerKeyEscape = 0x1B;
// Takes the next input event; false when there is none. Called by the
// platform only when its own message queue is empty, so a false answer means
// the game is about to run a step.
bool PollEvent(Event* event);
void DefaultKeyCodes(uint16_t codes[8]);  // Up Down Left Right A B C Start

// ---- Window and display ----
bool CreateMainWindow(const char* title);  // the game's one full-screen window
bool WindowHasFocus();                      // focus the window gets when shown
bool DisplayOpen();
void DisplayClose();
struct DisplayFormat {
    int bitsPerPixel;
    bool directRgb565;
};
DisplayFormat GetDisplayFormat();
bool InputOpen();
void InputClose();
void DisplaySuspend();  // the game went to the background
void DisplayResume();   // and came back: the screen shows the last frame again
// kFrameBytes of pixels, or null while the display is not open, or suspended
// on a host whose screen the game shares with others (the desktop's is its own).
uint16_t* FrameBegin();
void FrameEnd();         // show what was copied

// ---- Files under the device root ----
// Device paths are 8-bit (UTF-8) absolute paths with backslashes, such as
// "\kestrel\images\add.bmp". A path that cannot be opened, or that would
// leave the device root, gives -1 / null.
int FileOpen(const char* devicePath);
bool FileSize(int file, uint64_t* size);
bool FileSeek(int file, uint64_t offset);
long FileRead(int file, void* buffer, std::size_t count);  // -1 on error
void FileClose(int file);
std::FILE* StreamOpen(const char* devicePath, const char* mode);

// ---- Sound ----
void PlaySoundAsync(const char* devicePath);

// ---- A panel of the players' layer (assist/) over the picture ----
struct PanelPlace {
    int x, y, w, h;  // screen pixels: the top-left corner and the size
};
// Called between steps. Shows w x h RGB565 pixels (rows top to bottom, read
// until hidden) at (x, y) over the shown picture, never in the game's frame,
// until the next key or stylus press reaches the host; null hides it. A place
// off the screen fails loudly.
void SetPanel(const uint16_t* pixels, const PanelPlace& place);
inline bool PanelOnScreen(const PanelPlace& p) {
    return p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= kScreenWidth && p.y + p.h <= kScreenHeight;
}

// ---- What the assistant (assist/) shows beside the game ----
// The assistant calls these on the game's thread, between steps.

// Shows one line for the player, UTF-8: the desktop's window title, the
// browser's line under the picture; the virtual device keeps every line.
void SetStatusText(const char* utf8);

struct MarkRect {
    int x, y, w, h;  // screen pixels: the top-left corner and the size
};
// Outlines the rectangle over the shown picture, drawing only inside it and
// never into the game's frame, until the next key or stylus press reaches
// the host; an empty rectangle removes it. One off the screen fails loudly.
void SetMark(const MarkRect& rect);
inline bool MarkOnScreen(const MarkRect& r) {
    return r.x >= 0 && r.y >= 0 && r.w >= 0 && r.h >= 0 && r.x + r.w <= kScreenWidth && r.y + r.h <= kScreenHeight;
}

// ---- Another running instance of the game ----
bool OtherInstanceRunning();
void RaiseOtherInstance();

}  // namespace host
