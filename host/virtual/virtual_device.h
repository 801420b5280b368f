// The headless virtual device: a real host backend that tests and tools link
// instead of the desktop. It has a frame buffer a test can read, a virtual
// clock, a scripted input queue, a device root folder for files, a record of
// sounds and file opens, and switches for what a real device may refuse. It
// implements both contracts: the device's (host/device.h) and the players'
// (host/players.h), whose status lines, marks and panels it keeps for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/device.h"
#include "host/players.h"

namespace vdev {

// Back to power-on: clock at 0 stepping 1 ms per read, a 16-bit RGB565
// display that opens, focus on show, no other instance, empty queue and
// records, a black screen, the build's device root.
void Reset();

// ---- Clock ----
void SetTick(uint32_t ms);
void AdvanceTick(uint32_t ms);
void SetTickStepPerRead(uint32_t ms);  // added after every read, so busy waits end
uint32_t PeekTick();                   // the clock without reading (and so without stepping) it
uint64_t TickReads();

// ---- Display ----
void SetDisplayFormat(int bitsPerPixel, bool directRgb565);
void SetDisplayRefused(bool refused);
void SetInputRefused(bool refused);
void SetWindowRefused(bool refused);
void SetFocusOnShow(bool focused);
bool DisplayIsOpen();
bool DisplaySuspended();
bool InputIsOpen();
bool WindowCreated();
const uint16_t* Screen();  // the frame as shown: 82160 pixels, rows 256 apart
uint16_t ScreenPixel(int x, int y);
uint64_t Presents();       // frames the game began (GXBeginDraw calls)
uint64_t FramesShown();    // frames that reached the screen
// Called each time a frame reaches the screen, so a test can look at every one.
void SetFrameHook(std::function<void()> hook);

// ---- Input ----
void Queue(const host::Event& event);
void QueueStylus(host::EventKind kind, uint16_t x, uint16_t y);
void QueueKey(bool down, uint32_t code);
void QueueFocus(bool gained);
void QueueClose();
std::size_t QueuedEvents();
// Called when the game asks for input and none is queued, that is just before
// a game step runs; it may queue more. Steps() counts the polls that found none.
void SetIdleHook(std::function<void()> hook);
uint64_t Steps();
void SetKeyCodes(const uint16_t codes[8]);
uint16_t KeyCode(int index);  // 0..7: Up Down Left Right A B C Start

// ---- Files and sound ----
void SetRoot(const std::string& folder);
const std::string& Root();
struct FileOpen {
    std::string devicePath;
    bool stream;  // opened as a stream (8-bit path) rather than by the file calls
    bool ok;
};
const std::vector<FileOpen>& FileOpens();
// Called when a file of the game cannot be opened, with its device path and
// why (errno; 0 when it is no regular file), so a tool can say so.
void SetOpenFailureHook(std::function<void(const char* devicePath, int error)> hook);
const std::vector<std::string>& Sounds();

// ---- The players' layer ----
// The panel shown now (null pixels when none) and how many were shown since the reset.
const uint16_t* PanelPixels();
host::PanelPlace PanelShown();
uint64_t PanelsShown();
// ---- What the assistant shows ----
const std::vector<std::string>& StatusTexts();  // every line set, oldest first
std::string StatusText();                        // the line shown now; "" before any
const host::MarkRect& Mark();                    // the mark shown now; empty when none
uint64_t MarksSet();                             // marks set since the reset, empty ones not counted
uint64_t Wakes();                                // WakeGame calls since the reset, from any thread

// ---- Another instance ----
void SetOtherInstanceRunning(bool running);
int RaiseRequests();

}  // namespace vdev
