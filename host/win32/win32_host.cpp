// The Windows host: the device the game expects, made of a window of its
// own, the mouse and keyboard, PlaySound, QueryPerformanceCounter and the
// files next to the program. It paces frames and waits for input as the SDL
// host does (host/sdl/sdl_host.cpp), with the shared parts in host/common.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/utf16.h"
#include "host/common/buttons.h"
#include "host/common/device_fs.h"
#include "host/common/frame_pacer.h"
#include "host/common/frame_store.h"
#include "host/common/input_feed.h"
#include "host/common/panel_router.h"
#include "host/common/picture_check.h"
#include "host/common/running_game.h"
#include "host/device.h"
#include "host/players.h"
#include "host/win32/win32_instance.h"
#include "host/win32/win32_sound.h"
#include "host/win32/win32_window.h"

namespace {

constexpr const char* kWindowTitle = "Kestrel";
constexpr uint32_t kClockReadsBeforeRest = 3;  // a step's own reads (a deal's seed, a wait's start)

struct Desktop {
    win32::Window window;
    host::InputFeed feed;
    host::PanelRouter panels;  // the right button, F1 and ?, and an open panel's input
    desktop::FramePacer pacer{17};
    win32::MoveSound sound;
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    bool displayOpen = false;
    bool inputCame = false;  // the last pump gave the feed something
    uint32_t clockReadsInStep = 0;
    bool woken = false;
    bool raisedRunningGame = false;
    desktop::FrameStore frames;
};

// Started from a command prompt, a windowed program has no standard output
// of its own: it borrows the prompt's, so --help and --announce are seen.
// Output already redirected (a pipe, a file) is kept.
struct BorrowConsole {
    BorrowConsole() {
        if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
} borrowConsole;

// Never destroyed: hooks may still be called while the process ends.
Desktop& Host() {
    static Desktop* desktop = new Desktop();
    return *desktop;
}

uint32_t NowMs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint32_t>(now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency);
}

std::string OwnFolder() {
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    if (length == 0 || length >= 4096) return "";
    std::u16string wide(path, path + length);
    const size_t slash = wide.find_last_of(u"\\/");
    return text::Utf16ToUtf8(slash == std::u16string::npos ? u"." : wide.substr(0, slash));
}

bool IsFolder(const std::string& path) {
    const std::u16string wide = text::Utf8ToUtf16(path);
    const DWORD attributes = GetFileAttributesW(std::wstring(wide.begin(), wide.end()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Copied out of the zip, the pictures sit next to the program; in the build
// tree, in ..\device.
std::string FindDeviceRoot() {
    const std::string folder = OwnFolder();
    for (const std::string& root : {folder, folder + "\\..\\device"})
        if (IsFolder(root + "\\kestrel\\images")) return root;
    std::fprintf(stderr, "kestrel: no kestrel\\images folder next to %s\\kestrel.exe\n", folder.c_str());
    return "";
}

const std::string& DeviceRoot() {
    static const std::string root = FindDeviceRoot();
    return root;
}

std::string RealPathOf(const char* devicePath) {
    const std::string path = devicefs::Resolve(DeviceRoot(), devicePath);
    return path.empty() ? devicePath : path;
}

void CheckPicture(const char* devicePath, int fd) {
    static desktop::PictureCheck check(RealPathOf);
    check.CheckOpened(devicePath, fd);
}

template <typename Opened, typename Open>
Opened OpenGameFile(const char* devicePath, Opened failed, Open open, int (*descriptor)(Opened)) {
    if (DeviceRoot().empty()) return failed;  // already said
    // The four-colour deck's own picture, where it has one.
    const std::string deckPath = host::DeckPath(devicePath);
    if (!deckPath.empty()) {
        const Opened opened = open(DeviceRoot(), deckPath.c_str());
        if (opened != failed) return opened;
    }
    const Opened opened = open(DeviceRoot(), devicePath);
    if (opened == failed) {
        std::fprintf(stderr, "kestrel: cannot open %s\n", RealPathOf(devicePath).c_str());
    } else if (desktop::IsPicture(devicePath)) {
        CheckPicture(devicePath, descriptor(opened));
    }
    return opened;
}

int DescriptorOf(int fd) { return fd; }
int DescriptorOfStream(std::FILE* stream) { return stream != nullptr ? _fileno(stream) : -1; }

void ShowWaitingFrame(Desktop& d) {
    const uint32_t now = NowMs();
    if (!d.pacer.ShouldShow(now)) return;
    d.window.Show(d.frames.Latest());
    d.pacer.Shown(now);
}

// A key or a press closes the players' panel and takes the assistant's mark
// away: the player has moved on. A panel that takes keys answers them itself.
void ClearPlayersOverlays(Desktop& d) {
    if (host::PanelTakesInput()) return;
    d.window.ClearPanel();
    d.window.ClearMark();
}

void PumpWaiting() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);  // the typed characters: ? wherever the layout has it
        DispatchMessageW(&message);
    }
}

// Moves the window's messages into the feed: every one waiting, or with
// waitMs the first input, waiting up to waitMs for it (or for a WakeGame).
void FillFeed(Desktop& d, uint32_t waitMs) {
    d.inputCame = false;
    PumpWaiting();
    const uint32_t start = NowMs();
    while (waitMs != 0 && !d.inputCame) {
        const uint32_t waited = NowMs() - start;
        if (waited >= waitMs) return;
        const DWORD why = MsgWaitForMultipleObjectsEx(1, &d.wake, waitMs - waited, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (why == WAIT_OBJECT_0) {
            d.woken = true;
            return;
        }
        if (why != WAIT_OBJECT_0 + 1) return;
        PumpWaiting();
    }
}

bool Delivered(Desktop& d, const host::Event& event) {
    d.pacer.InputCame();
    if (event.kind == host::EventKind::StylusDown || event.kind == host::EventKind::KeyDown) ClearPlayersOverlays(d);
    return true;
}

void ConnectWindow(Desktop& d) {
    d.window.onInput = [&d](const host::Input& input) {
        d.feed.Push(input);
        d.inputCame = true;
    };
    d.window.onKeyPressed = [&d] { ClearPlayersOverlays(d); };
    d.window.onPanelInput = [&d](const host::PanelInput& in) {
        const bool taken = d.panels.Take(in, d.feed);
        d.inputCame = d.inputCame || taken;
        return taken;
    };
}

}  // namespace

namespace host {

uint32_t TickMs() {
    Desktop& d = Host();
    if (++d.clockReadsInStep > kClockReadsBeforeRest) Sleep(1);
    if (d.window.IsOpen()) ShowWaitingFrame(d);
    return NowMs();
}

bool PollEvent(Event* event) {
    Desktop& d = Host();
    d.clockReadsInStep = 0;
    if (!d.window.IsOpen()) return false;
    FillFeed(d, 0);
    if (d.feed.Next(event)) return Delivered(d, *event);
    ShowWaitingFrame(d);
    const uint32_t wait = d.feed.Empty() && !d.woken ? d.pacer.IdleWaitMs(NowMs()) : 0;
    if (wait > 0) {
        FillFeed(d, wait);
        if (d.feed.Next(event)) return Delivered(d, *event);
    }
    ShowWaitingFrame(d);
    d.woken = false;
    d.pacer.StepBegins();
    d.feed.StepBoundary();
    return false;
}

void DefaultKeyCodes(uint16_t codes[kButtonCount]) { std::copy(kButtonCodes.begin(), kButtonCodes.end(), codes); }

bool CreateMainWindow(const char*) {
    Desktop& d = Host();
    ConnectWindow(d);
    if (!d.window.Open(kWindowTitle)) {
        std::fprintf(stderr, "kestrel: cannot open a window (error %lu)\n", GetLastError());
        return false;
    }
    d.pacer = desktop::FramePacer(d.window.RefreshMs());
    host::UseClipboard([](const char* utf8) { return Host().window.CopyText(utf8); });
    return true;
}

bool WindowHasFocus() { return Host().window.HasFocus(); }

bool DisplayOpen() {
    Host().displayOpen = Host().window.IsOpen();
    return Host().displayOpen;
}
void DisplayClose() { Host().displayOpen = false; }
DisplayFormat GetDisplayFormat() { return {16, true}; }
bool InputOpen() { return Host().window.IsOpen(); }
void InputClose() {}
// The window shares the screen with no one: its frames keep being shown in the
// background, and WM_PAINT puts back an uncovered window, so the focus
// changes nothing on the screen.
void DisplaySuspend() {}
void DisplayResume() {}

uint16_t* FrameBegin() {
    Desktop& d = Host();
    return d.frames.Begin(d.displayOpen);
}

void FrameEnd() {
    Desktop& d = Host();
    if (!d.frames.End()) return;
    d.pacer.NewFrame();
    ShowWaitingFrame(d);
}

const uint16_t* ShownFrame() { return Host().frames.Latest(); }

void ShowFrame(const uint16_t* pixels) {
    Desktop& d = Host();
    d.frames.Put(pixels);
    d.pacer.NewFrame();
    if (d.window.IsOpen()) ShowWaitingFrame(d);
}

int FileOpen(const char* devicePath) { return OpenGameFile(devicePath, -1, devicefs::OpenFile, DescriptorOf); }
bool FileSize(int file, uint64_t* size) { return devicefs::FileSize(file, size); }
bool FileSeek(int file, uint64_t offset) { return devicefs::FileSeek(file, offset); }
long FileRead(int file, void* buffer, std::size_t count) { return devicefs::FileRead(file, buffer, count); }
void FileClose(int file) { devicefs::FileClose(file); }
std::FILE* StreamOpen(const char* devicePath, const char* mode) {
    const auto open = [mode](const std::string& root, const char* path) { return devicefs::OpenStream(root, path, mode); };
    return OpenGameFile(devicePath, static_cast<std::FILE*>(nullptr), open, DescriptorOfStream);
}

void PlaySoundAsync(const char* devicePath) {
    if (!MoveSoundOn()) return;
    Host().sound.Play(DeviceRoot().empty() ? "" : devicefs::Resolve(DeviceRoot(), devicePath));
}

void SetPanel(const uint16_t* pixels, const PanelPlace& place) {
    if (pixels != nullptr && !PanelOnScreen(place)) {
        std::fprintf(stderr, "kestrel: panel %d,%d %dx%d is off the screen\n", place.x, place.y, place.w, place.h);
        std::abort();
    }
    if (pixels == nullptr) {
        Host().window.ClearPanel();
    } else {
        Host().window.SetPanel(pixels, {place.x, place.y, place.w, place.h});
    }
}

void SetStatusText(const char* utf8) { Host().window.SetTitle(utf8); }

void SetMark(const MarkRect& rect) {
    if (!MarkOnScreen(rect)) {
        std::fprintf(stderr, "kestrel: mark %d,%d %dx%d is off the screen\n", rect.x, rect.y, rect.w, rect.h);
        std::abort();
    }
    Host().window.SetMark({rect.x, rect.y, rect.w, rect.h});
}

void WakeGame() { SetEvent(Host().wake); }

bool OtherInstanceRunning() { return win32::AnotherInstanceRunning(); }

void RaiseOtherInstance() {
    win32::RaiseRunningInstance();
    Host().raisedRunningGame = true;
}

}  // namespace host

namespace desktop {

bool RaisedRunningGame() { return Host().raisedRunningGame; }

}  // namespace desktop
