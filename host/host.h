// The host interface: the few things a real device supplies to the platform
// layer (platform/), and what a new backend implements. One backend is linked
// into each executable: the headless virtual device (host/virtual), the
// desktop (host/sdl) or the browser (host/web). Backends see only plain types
// here, never the platform's. Everything is called on the game's one thread,
// except WakeGame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace host {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kFramePitchPixels = 256;  // rows are 512 bytes apart
// 320 rows and 240 pixels of row 320: the game's back buffer, copied whole
// (platform/gapi.cpp asserts that the two agree).
constexpr std::size_t kFrameBytes = (kFramePitchPixels * kScreenHeight + kScreenWidth) * 2;
constexpr int kButtonCount = 8;  // Up Down Left Right A B C Start

// ---- Clock ----
// Milliseconds, wrapping at 2^32. Read by the deal's seed choice and by the
// cleared table's waits, which spin on it with no input handled: it must
// advance by itself between reads, never only when events are polled.
uint32_t TickMs();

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
// the game is about to run a step. Never blocks for long: the game polls.
bool PollEvent(Event* event);
// The codes KeyDown/KeyUp events carry for the device's buttons, in the order
// of kButtonCount; distinct, and neither 0xC0 nor 0xC1 (the extra slots'
// codes). Runs during static initialisation (the Surface's construction,
// before main), so it may use nothing that needs setting up first.
void DefaultKeyCodes(uint16_t codes[kButtonCount]);

// ---- Window and display ----
// Start-up, once: the game's one full-screen window; false ends the game
// quietly (exit code 0).
bool CreateMainWindow(const char* title);
// Start-up, right after the window is shown: whether it has the focus, as a
// device window has once shown.
bool WindowHasFocus();
// Start-up: display access; false ends the game quietly.
bool DisplayOpen();
// When the window is destroyed, or the format is refused. Harmless when not open.
void DisplayClose();
struct DisplayFormat {
    int bitsPerPixel;
    bool directRgb565;
};
// Start-up, after DisplayOpen: the game runs only on 16-bit direct RGB565.
DisplayFormat GetDisplayFormat();
// Start-up: the buttons begin to arrive as KeyDown/KeyUp; false ends the game.
bool InputOpen();
// When the window is destroyed. Harmless when not open.
void InputClose();
void DisplaySuspend();  // focus lost: the game went to the background; harmless at any time
void DisplayResume();   // focus back: the screen shows the last frame again; harmless at any time
// Each Present: kFrameBytes of pixels laid out like the back buffer, or null
// while the display is not open, or suspended on a host whose screen the game
// shares with others (the desktop's is its own). Never blocks for long.
uint16_t* FrameBegin();
void FrameEnd();  // after the copy, once per FrameBegin that gave pixels: show them

// ---- Files under the device root ----
// Device paths are 8-bit (UTF-8) absolute paths with backslashes, such as
// "\kestrel\images\add.bmp". A path that cannot be opened, or that would
// leave the device root, gives -1 / null.
// Called by the picture loaders while the art loads, and never while
// writing: the game only reads.
int FileOpen(const char* devicePath);                        // a regular file, or -1
bool FileSize(int file, uint64_t* size);                     // false on error
bool FileSeek(int file, uint64_t offset);                    // from the start; false on error
long FileRead(int file, void* buffer, std::size_t count);   // bytes read, short only at the end; -1 on error
void FileClose(int file);                                    // once per opened file
std::FILE* StreamOpen(const char* devicePath, const char* mode);  // reading modes only, else null

// ---- Sound ----
// Each card moved to the waste: starts the sound and returns at once, cutting
// short the one still playing. A missing file or no sound device plays nothing.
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

// Called from any thread (the assistant's worker, when an answer is ready):
// a poll waiting for input answers "none" at once, so the look between steps
// comes without waiting for input. Harmless at any time.
void WakeGame();

// ---- Another running instance of the game ----
// Start-up, first of all: whether the game already runs on this device.
bool OtherInstanceRunning();
// When it does: brings that game forward; this one then ends with code 0.
void RaiseOtherInstance();

}  // namespace host
