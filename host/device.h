// The device contract: what a backend implements for the platform layer
// (platform/), the few things a real device supplies. A new backend reads
// this header to know what it must implement; what it may offer the players'
// layer on top is host/players.h. One backend is linked into each
// executable: the headless virtual device (host/virtual), the desktop
// (host/sdl) or the browser (host/web). Backends see only plain types here,
// never the platform's. Everything is called on the game's one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace host {

// The screen, in pixels: every stylus position and every frame is in these.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
// Rows of a frame lie this many pixels (512 bytes) apart.
constexpr int kFramePitchPixels = 256;
// 320 rows and 240 pixels of row 320: the game's back buffer, copied whole
// (platform/gapi.cpp asserts that the two agree).
constexpr std::size_t kFrameBytes = (kFramePitchPixels * kScreenHeight + kScreenWidth) * 2;
// The device's buttons, in the key list's order: Up Down Left Right A B C Start.
constexpr int kButtonCount = 8;

// ---- Clock ----

uint32_t TickMs();
// Called by the deal's seed choice and by the cleared table's waits, which
// spin on it with no input handled. Milliseconds, wrapping at 2^32; advances
// by itself between reads, never only when events are polled.

// ---- Input ----

enum class EventKind { StylusDown, StylusUp, StylusMove, KeyDown, KeyUp, FocusLost, FocusGained, Close };
// What the game hears of the device: the stylus, the buttons, the window's
// focus and its close. Nothing else reaches the game.
struct Event {
    EventKind kind;
    uint16_t x;     // stylus events: screen pixels, on the screen
    uint16_t y;
    uint32_t key;   // key events: the code, as the key list names it
};

bool PollEvent(Event* event);
// Called by the platform only when its own message queue is empty, so a false
// answer ("none") means the game is about to run a step. Takes the next input
// event, or answers false when there is none; never blocks for long (the game
// polls).

void DefaultKeyCodes(uint16_t codes[kButtonCount]);
// Called during static initialisation (the Surface's construction, before
// main), so it may use nothing that needs setting up first. Fills the codes
// KeyDown/KeyUp events carry for the buttons, in kButtonCount's order:
// distinct, and neither 0xC0 nor 0xC1 (the extra slots' codes).

// ---- Window and display ----

bool CreateMainWindow(const char* title);
// Called once at start-up: the game's one full-screen window. False ends the
// game quietly (exit code 0).

bool WindowHasFocus();
// Called at start-up, right after the window is shown: whether it has the
// focus, as a device window has once shown.

bool DisplayOpen();
// Called at start-up: display access. False ends the game quietly.

void DisplayClose();
// Called when the window is destroyed, or the format is refused. Harmless
// when not open.

struct DisplayFormat {
    int bitsPerPixel;
    bool directRgb565;
};
DisplayFormat GetDisplayFormat();
// Called at start-up, after DisplayOpen: the screen's format. The game runs
// only on 16-bit direct RGB565 and ends quietly on any other.

bool InputOpen();
// Called at start-up: from here on the buttons arrive as KeyDown/KeyUp. False
// ends the game.

void InputClose();
// Called when the window is destroyed. Harmless when not open.

void DisplaySuspend();
// Called when the focus is lost: the game went to the background. Harmless
// at any time.

void DisplayResume();
// Called when the focus comes back: the screen shows the last frame again.
// Harmless at any time.

uint16_t* FrameBegin();
// Called by each Present. Gives kFrameBytes of pixels laid out like the back
// buffer, or null while the display is not open, or suspended on a host whose
// screen the game shares with others (the desktop's is its own). Never blocks
// for long.

void FrameEnd();
// Called after the copy, once per FrameBegin that gave pixels: shows them.

// ---- Files under the device root ----
// Device paths are 8-bit (UTF-8) absolute paths with backslashes, such as
// "\kestrel\images\add.bmp". The picture loaders call these while the art
// loads, and never to write: the game only reads. A path that cannot be
// opened, or that would leave the device root, gives -1 / null.

int FileOpen(const char* devicePath);
// A regular file's handle, or -1.
bool FileSize(int file, uint64_t* size);
// The file's size; false on error.
bool FileSeek(int file, uint64_t offset);
// Moves to offset from the start; false on error.
long FileRead(int file, void* buffer, std::size_t count);
// Bytes read, short only at the end; -1 on error.
void FileClose(int file);
// Called once per opened file.
std::FILE* StreamOpen(const char* devicePath, const char* mode);
// A stream for reading; any writing mode gives null.

// ---- Sound ----

void PlaySoundAsync(const char* devicePath);
// Called for each card moved to the waste: starts the sound and returns at
// once, cutting short the one still playing. A missing file or no sound
// device plays nothing.

// ---- Another running instance of the game ----

bool OtherInstanceRunning();
// Called first of all at start-up: whether the game already runs on this
// device.

void RaiseOtherInstance();
// Called when it does: brings that game forward; this one then ends with
// code 0.

}  // namespace host
