// The desktop host: the device the game expects, made of an SDL2 window, the
// mouse and keyboard, the sound card, the real clock and the files next to
// the program.
//
// Input goes through the input feed (host/common/input_feed.h): a click or a
// key however quick is seen by a step while down and by one while up.
//
// Where it departs from a pure poll: when a poll finds no input and no new
// frame was presented since the last step, PollEvent waits for input up to
// one display refresh before answering "none" (up to a tenth of a second once
// several steps in a row were quiet), so that a game waiting for the player
// does not burn a core. It never waits while the feed holds input back for a
// later step, the step after input runs at once, and the steps keep running;
// the game sees nothing different, only idle steps that come further apart.
//
// The game's timed waits read the clock in a loop within one step; after the
// first few reads of a step, each read rests a millisecond first. The clock
// the game reads is the real one; it only reads it less often.
#include <limits.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/common/buttons.h"
#include "host/common/device_fs.h"
#include "host/common/input_feed.h"
#include "host/common/panel_router.h"
#include "host/common/picture_check.h"
#include "host/device.h"
#include "host/players.h"
#include "host/sdl/desktop_window.h"
#include "host/sdl/device_root.h"
#include "host/common/frame_pacer.h"
#include "host/common/frame_store.h"
#include "host/common/long_press.h"
#include "host/sdl/input_translator.h"
#include "host/sdl/instance_channel.h"
#include "host/sdl/move_sound.h"
#include "host/common/running_game.h"

namespace {

constexpr const char* kWindowTitle = "Kestrel";
constexpr int kNoDisplayExitCode = 2;
constexpr const char* kIconPicture = "\\kestrel\\images\\1.bmp";  // the ace, as on the desktop's icon
constexpr uint32_t kClockReadsBeforeRest = 3;  // a step's own reads (a deal's seed, a wait's start)
constexpr long kClockRestNs = 1000000;
constexpr uint32_t kWakeEvent = SDL_USEREVENT;  // WakeGame's; nothing else here pushes user events

struct Desktop {
    desktop::DesktopWindow window;
    desktop::InputTranslator input;
    host::InputFeed feed;
    desktop::FramePacer pacer{17};
    desktop::MoveSound sound;
    std::unique_ptr<desktop::InstanceChannel> channel;
    bool displayOpen = false;
    uint32_t clockReadsInStep = 0;
    bool woken = false;  // a WakeGame came since the last step boundary
    bool raisedRunningGame = false;  // this start only raised the running game
    bool iconSet = false;
    host::PanelRouter panels;        // the right button, F1 and ?, and an open panel's input
    desktop::LongPress longPress;    // a finger held still opens the controls
    desktop::FrameStore frames;
};

// Never destroyed, and no SDL_Quit at exit: hooks may still be called while
// the process ends, and when the X server goes away Xlib ends the process
// from inside a call, where SDL_Quit would wait on the dead connection.
Desktop& Host() {
    static Desktop* desktop = new Desktop();
    return *desktop;
}

uint32_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

std::string FindDeviceRoot() {
    const std::string program = desktop::OwnProgramPath();
    std::string root = desktop::DeviceRootFor(program);
    if (root.empty())
        std::fprintf(stderr, "kestrel: no ../share/kestrel or ../device/kestrel next to %s\n", program.c_str());
    return root;
}

const std::string& DeviceRoot() {
    static const std::string root = FindDeviceRoot();
    return root;
}

// A device path as the player finds the file: the real path below the root.
std::string RealPathOf(const char* devicePath) {
    char real[PATH_MAX];
    const std::string root = realpath(DeviceRoot().c_str(), real) != nullptr ? real : DeviceRoot();
    const std::string path = devicefs::Resolve(root, devicePath);
    return path.empty() ? devicePath : path;
}

// One line for a file of the game that cannot be opened: its real path and
// why (the game itself may end at once, without a word).
void SayCannotOpen(const char* devicePath, int error) {
    std::fprintf(stderr, "kestrel: cannot open %s: %s\n", RealPathOf(devicePath).c_str(),
                 error != 0 ? std::strerror(error) : "not a regular file");
}

// A picture whose size is not the one its header gives is named once.
desktop::PictureCheck& Pictures() {
    static desktop::PictureCheck check(RealPathOf);
    return check;
}

// A file of the game opened by `open`; a failure, or a damaged picture, is
// said on standard error.
template <typename Opened, typename Open>
Opened OpenGameFile(const char* devicePath, Opened failed, Open open) {
    if (DeviceRoot().empty()) return failed;  // already said
    // The four-colour deck's own picture, where it has one.
    const std::string deckPath = host::DeckPath(devicePath);
    if (!deckPath.empty()) {
        const Opened opened = open(DeviceRoot(), deckPath.c_str());
        if (opened != failed) return opened;
    }
    errno = 0;
    const Opened opened = open(DeviceRoot(), devicePath);
    if (opened == failed) {
        SayCannotOpen(devicePath, errno);
    } else if (desktop::IsPicture(devicePath)) {
        Pictures().CheckOpened(devicePath, opened);
    }
    return opened;
}

// A frame waits while the window's first paint is under way; the game goes
// on meanwhile.
void ShowWaitingFrame(Desktop& d) {
    if (!d.window.FirstPaintDone()) return;
    const uint32_t now = NowMs();
    if (!d.pacer.ShouldShow(now)) return;
    d.window.Show(d.frames.Latest());
    d.pacer.Shown(now);
}

// Window matters that the game never hears of: repaints and full screen.
bool HandledByWindow(Desktop& d, const SDL_Event& in) {
    if (in.type == SDL_WINDOWEVENT) {
        const bool repaint =
            in.window.event == SDL_WINDOWEVENT_EXPOSED || in.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        if (repaint) d.window.Repaint();
        return repaint;
    }
    const bool f11 = (in.type == SDL_KEYDOWN || in.type == SDL_KEYUP) && in.key.keysym.sym == SDLK_F11;
    if (f11 && in.type == SDL_KEYDOWN && in.key.repeat == 0) d.window.ToggleFullscreen();
    return f11;
}

// A key or a press closes the players' panel and takes the assistant's mark
// away: the player has moved on.
void ClearPlayersOverlays(Desktop& d) {
    d.window.ClearPanel();
    d.window.ClearMark();
}

host::PanelInput::Key PanelKeyOf(const SDL_Keysym& key) {
    using Key = host::PanelInput::Key;
    switch (key.sym) {
        case SDLK_F1: return Key::F1;
        case SDLK_QUESTION: return Key::Question;
        case SDLK_SLASH: return (key.mod & KMOD_SHIFT) != 0 ? Key::Question : Key::Other;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_b: return Key::B;
        default: return Key::Other;
    }
}

// An SDL event in the panels' terms (host/common/panel_router.h).
host::PanelInput PanelInputOf(const Desktop& d, const SDL_Event& in) {
    using Kind = host::PanelInput::Kind;
    host::PanelInput out;
    if (in.type == SDL_MOUSEBUTTONDOWN || in.type == SDL_MOUSEBUTTONUP) {
        out.kind = in.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release;
        out.button = in.button.button == SDL_BUTTON_LEFT    ? host::PanelInput::Button::Left
                     : in.button.button == SDL_BUTTON_RIGHT ? host::PanelInput::Button::Right
                                                            : host::PanelInput::Button::Other;
        const desktop::ScreenPoint at = desktop::ToScreen(d.window.ShownInWindow(), in.button.x, in.button.y);
        out.x = at.x;
        out.y = at.y;
    } else if (in.type == SDL_MOUSEMOTION) {
        out.kind = Kind::Move;
    } else if (in.type == SDL_KEYDOWN || in.type == SDL_KEYUP) {
        out.kind = in.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
        out.key = PanelKeyOf(in.key.keysym);
        out.repeat = in.key.repeat != 0;
    }
    return out;
}

// Touches come as the mouse's left button from SDL's touch mouse; the real
// mouse's left button going up also ends a press.
void WatchLongPress(Desktop& d, const SDL_Event& in) {
    const bool fromTouch = (in.type == SDL_MOUSEMOTION ? in.motion.which : in.button.which) == SDL_TOUCH_MOUSEID;
    if (in.type == SDL_MOUSEBUTTONDOWN && in.button.button == SDL_BUTTON_LEFT && fromTouch)
        d.longPress.Down(in.button.x, in.button.y, NowMs());
    else if (in.type == SDL_MOUSEBUTTONUP && in.button.button == SDL_BUTTON_LEFT)
        d.longPress.Up();
    else if (in.type == SDL_MOUSEMOTION)
        d.longPress.Moved(in.motion.x, in.motion.y);
}

void OpenControlsOnLongPress(Desktop& d) {
    if (d.longPress.Due(NowMs()) && host::CurrentCompanion() != nullptr) d.feed.PushPlayerKey(host::kPlayerKeyControls);
}

// Moves SDL's events into the feed: every one waiting, or with waitMs the
// first that means something to the game, waiting up to waitMs for it (or
// for a WakeGame). Window matters met on the way are dealt with.
void FillFeed(Desktop& d, uint32_t waitMs) {
    d.window.AwaitFirstPaint();
    const uint32_t start = NowMs();
    SDL_Event in;
    for (;;) {
        const uint32_t waited = NowMs() - start;
        const bool got = waitMs == 0 ? SDL_PollEvent(&in) != 0
                                     : waited < waitMs && SDL_WaitEventTimeout(&in, static_cast<int>(waitMs - waited));
        if (!got) return;
        if (in.type == kWakeEvent) {
            d.woken = true;
            if (waitMs != 0) return;
            continue;
        }
        // Any key, the game's or not, closes S's panel and the mark; a panel that takes keys answers them itself.
        if (in.type == SDL_KEYDOWN && in.key.repeat == 0 && !host::PanelTakesInput()) ClearPlayersOverlays(d);
        if (HandledByWindow(d, in)) continue;
        if (in.type == SDL_MOUSEBUTTONDOWN || in.type == SDL_MOUSEBUTTONUP || in.type == SDL_MOUSEMOTION)
            WatchLongPress(d, in);
        if (d.panels.Take(PanelInputOf(d, in), d.feed)) {
            if (waitMs != 0) return;
            continue;
        }
        host::Input input;
        if (!d.input.Translate(in, d.window.ShownInWindow(), &input)) continue;
        d.feed.Push(input);
        if (waitMs != 0) return;
    }
}

bool Delivered(Desktop& d, const host::Event& event) {
    d.pacer.InputCame();
    if ((event.kind == host::EventKind::StylusDown || event.kind == host::EventKind::KeyDown) && !host::PanelTakesInput())
        ClearPlayersOverlays(d);
    return true;
}

// What the player needs only once the title is up, done when the game first
// waits for the player rather than before its first frame: the sound device
// (slow to open) and the window's icon.
void FinishOpeningOnceIdle(Desktop& d) {
    d.sound.Start();
    if (d.iconSet) return;
    d.iconSet = true;
    if (!DeviceRoot().empty()) d.window.SetIcon(devicefs::Resolve(DeviceRoot(), kIconPicture));
}

// A read of the clock within a timed wait: the game spins on it.
void RestBeforeClockRead() {
    const timespec rest{0, kClockRestNs};
    nanosleep(&rest, nullptr);
}

// The poll's answer "none": a game step runs next.
bool StepBoundary(Desktop& d) {
    d.pacer.StepBegins();
    d.feed.StepBoundary();
    return false;
}

void AnswerRaiseRequests(Desktop& d) {
    if (d.channel != nullptr && d.channel->TakeRaiseRequest()) d.window.Raise();
}

}  // namespace

namespace host {

uint32_t TickMs() {
    Desktop& d = Host();
    if (++d.clockReadsInStep > kClockReadsBeforeRest) RestBeforeClockRead();
    if (d.window.IsOpen()) ShowWaitingFrame(d);  // the game's timed waits still show their frames
    return NowMs();
}

bool PollEvent(Event* event) {
    Desktop& d = Host();
    d.clockReadsInStep = 0;
    if (!d.window.IsOpen()) return false;
    // While the window's first paint is under way, a game that has just
    // presented something goes on to its next step without waiting for it,
    // so that its title is drawn by the time the paint ends; events are read
    // once the paint is done.
    if (!d.window.FirstPaintDone() && d.pacer.NewSinceStep()) return StepBoundary(d);
    d.window.AwaitFirstPaint();
    ShowWaitingFrame(d);  // a frame that is due goes up before input is read
    AnswerRaiseRequests(d);
    FillFeed(d, 0);
    OpenControlsOnLongPress(d);
    if (d.feed.Next(event)) return Delivered(d, *event);
    if (d.pacer.Idle()) FinishOpeningOnceIdle(d);
    uint32_t wait = d.feed.Empty() && !d.woken ? d.pacer.IdleWaitMs(NowMs()) : 0;
    if (d.longPress.Watching()) wait = std::min(wait, desktop::LongPress::kHoldMs / 6);  // noticed in time
    if (wait > 0) {
        FillFeed(d, wait);
        if (d.feed.Next(event)) return Delivered(d, *event);
    }
    ShowWaitingFrame(d);
    d.woken = false;
    return StepBoundary(d);
}

void DefaultKeyCodes(uint16_t codes[kButtonCount]) { std::copy(kButtonCodes.begin(), kButtonCodes.end(), codes); }

// The window is named for the player; the game's own title only tells its
// windows apart, which the instance channel does here.
bool CreateMainWindow(const char*) {
    desktop::SilenceLibraryMessages();
    Desktop& d = Host();
    const desktop::DesktopWindow::Opened opened = d.window.Open(kWindowTitle);
    if (opened == desktop::DesktopWindow::Opened::kNoDisplay) {
        std::fprintf(stderr, "kestrel: no display to show the game on: %s; start it from a desktop session\n",
                     SDL_GetError());
        std::exit(kNoDisplayExitCode);
    }
    if (opened != desktop::DesktopWindow::Opened::kYes) {
        std::fprintf(stderr, "kestrel: cannot draw in a window on this display (%s); try a display of 16, 24 or 30-bit colour\n",
                     SDL_GetError());
        return false;
    }
    d.pacer = desktop::FramePacer(d.window.RefreshMs());
    host::UseClipboard([](const char* utf8) {
        Host().window.AwaitFirstPaint();
        return SDL_SetClipboardText(utf8) == 0;
    });
    return true;
}

bool WindowHasFocus() { return Host().window.HasFocus(); }

bool DisplayOpen() {
    Host().displayOpen = Host().window.IsOpen();
    return Host().displayOpen;
}
void DisplayClose() { Host().displayOpen = false; }
DisplayFormat GetDisplayFormat() { return {16, true}; }
bool InputOpen() { return Host().window.IsOpen(); }  // the keys come with the window
void InputClose() {}
// A desktop window shares the screen with no one: while the game is in the
// background (without the keyboard) it is still seen, so its frames keep
// being shown, and no move is ever made that the player cannot see. Nothing
// is to be put back when the focus returns (an uncovered window repaints on
// its own), so neither does anything.
void DisplaySuspend() {}
void DisplayResume() {}

uint16_t* FrameBegin() {
    Desktop& d = Host();
    return d.frames.Begin(d.displayOpen);
}

// A frame like the newest one is nothing new; a new one is shown at once
// when a refresh has passed since the last, else when the next one has.
void FrameEnd() {
    Desktop& d = Host();
    if (!d.frames.End()) return;
    d.pacer.NewFrame();
    ShowWaitingFrame(d);
}

const uint16_t* ShownFrame() { return Host().frames.Latest(); }

// Shown like a frame the game presented, paced alike.
void ShowFrame(const uint16_t* pixels) {
    Desktop& d = Host();
    d.frames.Put(pixels);
    d.pacer.NewFrame();
    if (d.window.IsOpen()) ShowWaitingFrame(d);
}

int FileOpen(const char* devicePath) { return OpenGameFile(devicePath, -1, devicefs::OpenFile); }
bool FileSize(int file, uint64_t* size) { return devicefs::FileSize(file, size); }
bool FileSeek(int file, uint64_t offset) { return devicefs::FileSeek(file, offset); }
long FileRead(int file, void* buffer, std::size_t count) { return devicefs::FileRead(file, buffer, count); }
void FileClose(int file) { devicefs::FileClose(file); }
std::FILE* StreamOpen(const char* devicePath, const char* mode) {
    return OpenGameFile(devicePath, static_cast<std::FILE*>(nullptr), [mode](const std::string& root, const char* path) {
        return devicefs::OpenStream(root, path, mode);
    });
}

void PlaySoundAsync(const char* devicePath) {
    if (!MoveSoundOn()) return;
    const std::string file = DeviceRoot().empty() ? "" : devicefs::Resolve(DeviceRoot(), devicePath);
    Host().sound.Play(file);
}

void SetPanel(const uint16_t* pixels, const PanelPlace& place) {
    if (pixels != nullptr && !PanelOnScreen(place)) {
        std::fprintf(stderr, "kestrel: panel %d,%d %dx%d is off the screen\n", place.x, place.y, place.w, place.h);
        std::abort();
    }
    if (!Host().window.IsOpen()) return;
    if (pixels == nullptr) {
        Host().window.ClearPanel();
    } else {
        Host().window.SetPanel(pixels, {place.x, place.y, place.w, place.h});
    }
}

void SetStatusText(const char* utf8) {
    if (Host().window.IsOpen()) Host().window.SetTitle(utf8);
}

void SetMark(const MarkRect& rect) {
    if (!MarkOnScreen(rect)) {
        std::fprintf(stderr, "kestrel: mark %d,%d %dx%d is off the screen\n", rect.x, rect.y, rect.w, rect.h);
        std::abort();
    }
    Host().window.SetMark({rect.x, rect.y, rect.w, rect.h});
}

// SDL_PushEvent may be called from any thread; before SDL's events start it fails, harmlessly.
void WakeGame() {
    SDL_Event wake{};
    wake.type = kWakeEvent;
    SDL_PushEvent(&wake);
}

bool OtherInstanceRunning() {
    Desktop& d = Host();
    if (d.channel == nullptr) {
        d.channel = std::make_unique<desktop::InstanceChannel>(desktop::PrivateRuntimeFolder());
        std::atexit([] { Host().channel.reset(); });  // a normal end removes the socket
    }
    return d.channel->AnotherIsRunning();
}

void RaiseOtherInstance() {
    if (Host().channel == nullptr) return;
    Host().channel->AskToRaise();
    Host().raisedRunningGame = true;
}

}  // namespace host

namespace desktop {

bool RaisedRunningGame() { return Host().raisedRunningGame; }

}  // namespace desktop
