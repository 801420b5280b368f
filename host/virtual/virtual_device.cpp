/*
 * Provides the device and players' contracts as an in-memory device that tests drive and inspect.
 * All of its state lives in one Device record reached through Dev(). The vdev functions set that
 * record's inputs (clock, queued events, refusals, hooks, file root) and read back what the game
 * did (frames, file opens, sounds, status texts, panel, mark). The host functions the game calls
 * read and update the same record. Reset puts a default record in its place between tests; only
 * the wake count lives outside it.
 */
#include "host/virtual/virtual_device.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "host/common/buttons.h"
#include "host/common/device_fs.h"

#ifndef KESTREL_DEVICE_ROOT
// The files' folder when the build names none; SetRoot replaces it for one device.
#define KESTREL_DEVICE_ROOT "device"
#endif

namespace {

struct Device {
    uint32_t tick = 0;
    // Each clock read advances the clock by this much, so a game spinning on TickMs sees time pass
    // and its wait ends.
    uint32_t tickStep = 1;
    uint64_t tickReads = 0;
    host::DisplayFormat format{16, true};
    bool displayRefused = false;
    bool inputRefused = false;
    bool windowRefused = false;
    bool focusOnShow = true;
    bool windowCreated = false;
    bool displayOpen = false;
    bool suspended = false;
    bool inputOpen = false;
    // One 16-bit pixel per two bytes of frame, with rows kFramePitchPixels pixels apart.
    uint16_t frame[host::kFrameBytes / 2] = {};
    // presents counts every FrameBegin, even one given no buffer; framesShown counts FrameEnd and
    // ShowFrame.
    uint64_t presents = 0;
    uint64_t framesShown = 0;
    std::deque<host::Event> events;
    std::function<void()> idleHook;
    std::function<void()> frameHook;
    std::function<void(const char*, int)> openFailureHook;
    uint64_t steps = 0;
    std::array<uint16_t, host::kButtonCount> keyCodes = host::kButtonCodes;
    std::string root = KESTREL_DEVICE_ROOT;
    std::vector<vdev::FileOpen> fileOpens;
    std::vector<std::string> sounds;
    bool otherInstance = false;
    int raiseRequests = 0;
    // The caller's pixels, only pointed to, not copied.
    const uint16_t* panel = nullptr;
    host::PanelPlace panelPlace{0, 0, 0, 0};
    uint64_t panelsShown = 0;
    std::vector<std::string> statusTexts;
    host::MarkRect mark{0, 0, 0, 0};
    uint64_t marksSet = 0;
};

Device& Dev() {
    static Device* device = new Device();  // lives until process end; never destroyed early
    return *device;
}

std::atomic<uint64_t> wakes{0};  // apart from the device: other threads count here

}  // namespace

namespace vdev {

void Reset() {
    // A fresh record clears every field, the hooks, root and queued events included, while the
    // record stays where Dev() points.
    Dev() = Device();
    wakes = 0;
}

void SetTick(uint32_t ms) { Dev().tick = ms; }
void AdvanceTick(uint32_t ms) { Dev().tick += ms; }
void SetTickStepPerRead(uint32_t ms) { Dev().tickStep = ms; }
uint32_t PeekTick() { return Dev().tick; }
uint64_t TickReads() { return Dev().tickReads; }

void SetDisplayFormat(int bitsPerPixel, bool directRgb565) { Dev().format = {bitsPerPixel, directRgb565}; }
void SetDisplayRefused(bool refused) { Dev().displayRefused = refused; }
void SetInputRefused(bool refused) { Dev().inputRefused = refused; }
void SetWindowRefused(bool refused) { Dev().windowRefused = refused; }
void SetFocusOnShow(bool focused) { Dev().focusOnShow = focused; }
bool DisplayIsOpen() { return Dev().displayOpen; }
bool DisplaySuspended() { return Dev().suspended; }
bool InputIsOpen() { return Dev().inputOpen; }
bool WindowCreated() { return Dev().windowCreated; }
const uint16_t* Screen() { return Dev().frame; }
// For example, x 3 and y 2 read frame[3 + 2 * kFramePitchPixels].
uint16_t ScreenPixel(int x, int y) { return Dev().frame[x + host::kFramePitchPixels * y]; }
uint64_t Presents() { return Dev().presents; }
uint64_t FramesShown() { return Dev().framesShown; }
void SetFrameHook(std::function<void()> hook) { Dev().frameHook = std::move(hook); }
void SetOpenFailureHook(std::function<void(const char*, int)> hook) { Dev().openFailureHook = std::move(hook); }

void Queue(const host::Event& event) { Dev().events.push_back(event); }
void QueueStylus(host::EventKind kind, uint16_t x, uint16_t y) { Queue({kind, x, y, 0}); }
void QueueKey(bool down, uint32_t code) {
    Queue({down ? host::EventKind::KeyDown : host::EventKind::KeyUp, 0, 0, code});
}
void QueueFocus(bool gained) {
    Queue({gained ? host::EventKind::FocusGained : host::EventKind::FocusLost, 0, 0, 0});
}
void QueueClose() { Queue({host::EventKind::Close, 0, 0, 0}); }
std::size_t QueuedEvents() { return Dev().events.size(); }
void SetIdleHook(std::function<void()> hook) { Dev().idleHook = std::move(hook); }
uint64_t Steps() { return Dev().steps; }
void SetKeyCodes(const uint16_t codes[8]) { std::copy(codes, codes + host::kButtonCount, Dev().keyCodes.begin()); }
uint16_t KeyCode(int index) { return Dev().keyCodes[index]; }

void SetRoot(const std::string& folder) { Dev().root = folder; }
const std::string& Root() { return Dev().root; }
const std::vector<FileOpen>& FileOpens() { return Dev().fileOpens; }
const std::vector<std::string>& Sounds() { return Dev().sounds; }

const std::vector<std::string>& StatusTexts() { return Dev().statusTexts; }
// The last text set, or "" before any.
std::string StatusText() { return Dev().statusTexts.empty() ? "" : Dev().statusTexts.back(); }
const host::MarkRect& Mark() { return Dev().mark; }
uint64_t MarksSet() { return Dev().marksSet; }
uint64_t Wakes() { return wakes; }

void SetOtherInstanceRunning(bool running) { Dev().otherInstance = running; }
int RaiseRequests() { return Dev().raiseRequests; }

const uint16_t* PanelPixels() { return Dev().panel; }
host::PanelPlace PanelShown() { return Dev().panelPlace; }
uint64_t PanelsShown() { return Dev().panelsShown; }

}  // namespace vdev

// ---- The device and the players' contracts, as this device provides them ----

namespace host {

uint32_t TickMs() {
    Device& d = Dev();
    const uint32_t now = d.tick;
    // The read returns the clock before it advances: with tick 100 and step 5, reads give 100,
    // 105, 110.
    d.tick += d.tickStep;
    ++d.tickReads;
    return now;
}

bool PollEvent(Event* event) {
    Device& d = Dev();
    // The idle hook runs only on an empty queue, so a test can queue input that this same poll
    // then delivers.
    if (d.events.empty() && d.idleHook) d.idleHook();
    if (d.events.empty()) {
        // Each "none" answer is one step boundary, and Steps counts them.
        ++d.steps;
        return false;
    }
    *event = d.events.front();
    d.events.pop_front();
    // A press or a key down takes the panel and the mark away, as the player has moved on;
    // marksSet is left as it is.
    if (event->kind == EventKind::StylusDown || event->kind == EventKind::KeyDown) {
        d.panel = nullptr;
        d.mark = {0, 0, 0, 0};
    }
    return true;
}

void SetPanel(const uint16_t* pixels, const PanelPlace& place) {
    if (pixels != nullptr && !PanelOnScreen(place)) {
        std::fprintf(stderr, "virtual device: panel %d,%d %dx%d is off the screen\n", place.x, place.y, place.w, place.h);
        std::abort();
    }
    Dev().panel = pixels;
    // Clearing the panel also zeroes its place; panelsShown counts only panels put up.
    Dev().panelPlace = pixels != nullptr ? place : PanelPlace{0, 0, 0, 0};
    Dev().panelsShown += pixels != nullptr;
}

void DefaultKeyCodes(uint16_t codes[kButtonCount]) { std::copy(Dev().keyCodes.begin(), Dev().keyCodes.end(), codes); }

bool CreateMainWindow(const char*) {
    Dev().windowCreated = !Dev().windowRefused;
    return Dev().windowCreated;
}
bool WindowHasFocus() { return Dev().focusOnShow; }

bool DisplayOpen() {
    // Each open reads the refusal flag afresh, so a test can refuse one open and allow the next.
    Dev().displayOpen = !Dev().displayRefused;
    return Dev().displayOpen;
}
void DisplayClose() { Dev().displayOpen = false; }
DisplayFormat GetDisplayFormat() { return Dev().format; }
bool InputOpen() {
    Dev().inputOpen = !Dev().inputRefused;
    return Dev().inputOpen;
}
void InputClose() { Dev().inputOpen = false; }
void DisplaySuspend() { Dev().suspended = true; }
void DisplayResume() { Dev().suspended = false; }

uint16_t* FrameBegin() {
    Device& d = Dev();
    ++d.presents;
    // The frame buffer is given only while the display is open and not suspended; otherwise the
    // answer is null.
    return d.displayOpen && !d.suspended ? d.frame : nullptr;
}
void FrameEnd() {
    // Counted, and the hook called, even when FrameBegin gave no buffer.
    ++Dev().framesShown;
    if (Dev().frameHook) Dev().frameHook();
}

namespace {
void OpenFailed(const char* devicePath, int error) {
    if (Dev().openFailureHook) Dev().openFailureHook(devicePath ? devicePath : "", error);
}
}  // namespace

int FileOpen(const char* devicePath) {
    // errno is cleared so that a failure that sets no error reports 0.
    errno = 0;
    const std::string deckPath = DeckPath(devicePath);
    // The four-colour deck's own file is tried first, and the plain path only when that gives
    // nothing.
    int fd = deckPath.empty() ? -1 : devicefs::OpenFile(Dev().root, deckPath.c_str());
    if (fd < 0) fd = devicefs::OpenFile(Dev().root, devicePath);
    // The error is taken at once, before recording the open can change errno.
    const int error = errno;
    // Every open is recorded with its path ("" for null), false for a descriptor, and whether it
    // succeeded.
    Dev().fileOpens.push_back({devicePath ? devicePath : "", false, fd >= 0});
    if (fd < 0) OpenFailed(devicePath, error);
    return fd;
}
bool FileSize(int file, uint64_t* size) { return devicefs::FileSize(file, size); }
bool FileSeek(int file, uint64_t offset) { return devicefs::FileSeek(file, offset); }
long FileRead(int file, void* buffer, std::size_t count) { return devicefs::FileRead(file, buffer, count); }
void FileClose(int file) { devicefs::FileClose(file); }
std::FILE* StreamOpen(const char* devicePath, const char* mode) {
    errno = 0;
    const std::string deckPath = DeckPath(devicePath);
    std::FILE* stream = deckPath.empty() ? nullptr : devicefs::OpenStream(Dev().root, deckPath.c_str(), mode);
    if (stream == nullptr) stream = devicefs::OpenStream(Dev().root, devicePath, mode);
    const int error = errno;
    // Recorded as for FileOpen, with true marking a stream.
    Dev().fileOpens.push_back({devicePath ? devicePath : "", true, stream != nullptr});
    if (stream == nullptr) OpenFailed(devicePath, error);
    return stream;
}

void PlaySoundAsync(const char* devicePath) {
    // The path is kept as the game gave it, and only while the move sound is on.
    if (MoveSoundOn()) Dev().sounds.push_back(devicePath);
}

void SetStatusText(const char* utf8) { Dev().statusTexts.push_back(utf8); }

void SetMark(const MarkRect& rect) {
    if (!MarkOnScreen(rect)) {
        std::fprintf(stderr, "vdev: mark %d,%d %dx%d is off the screen\n", rect.x, rect.y, rect.w, rect.h);
        std::abort();
    }
    Dev().mark = rect;
    // A rectangle of zero width or height clears the mark without being counted as one set.
    if (rect.w > 0 && rect.h > 0) ++Dev().marksSet;
}

const uint16_t* ShownFrame() { return Dev().frame; }

// The screen takes the pixels even while suspended: it is the device's own.
void ShowFrame(const uint16_t* pixels) {
    // A whole frame is copied from pixels, which must hold that many bytes. presents does not
    // change, but the frame counts as shown.
    std::memcpy(Dev().frame, pixels, sizeof Dev().frame);
    ++Dev().framesShown;
    if (Dev().frameHook) Dev().frameHook();
}

// The device's polls never wait, so there is nothing to end: only counted.
void WakeGame() { ++wakes; }

bool OtherInstanceRunning() { return Dev().otherInstance; }
// Only counted: the running game is never reached, whatever SetOtherInstanceRunning said.
void RaiseOtherInstance() { ++Dev().raiseRequests; }

}  // namespace host
