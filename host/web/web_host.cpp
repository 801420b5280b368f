// The browser host: the device the game expects, made of a canvas, Pointer
// Events and keys, Web Audio, the page's clock and the files the page
// fetched. The page's script (page/kestrel-page.js) does the DOM side.
//
// The game's loop never returns while it plays, so the host gives the
// browser its turn (Asyncify unwinds and later resumes the game's stack)
// where the desktop host would wait:
// - a poll that finds no input: a game waiting for the player waits for
//   input there (a display frame, then up to a tenth of a second once the
//   steps have been quiet; input ends the wait at once); a busy game yields
//   once a display frame has passed since it last did;
// - clock reads in a row with nothing shown or polled between (the game's
//   timed waits spin on the clock): each such read sleeps out the rest of a
//   display frame, so those waits end up to a frame late.
// Frames reach the canvas when the host yields: the browser shows nothing
// sooner anyway.
//
// Input goes through the input feed (host/common/input_feed.h), which hands
// player keys to the companion; the companion's status line, mark and panel
// are shown by the page beside and over the picture, never in it.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/buttons.h"
#include "host/common/input_feed.h"
#include "host/device.h"
#include "host/players.h"
#include "host/web/rgba_frame.h"
#include "host/web/web_files.h"
#include "host/web/web_input.h"
#include "host/web/web_page.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kRestWaitMs = 100;
constexpr int kQuietStepsBeforeRest = 3;
constexpr size_t kFramePixels = host::kFrameBytes / 2;
constexpr double kSlowLookMs = 1;  // the companion's looks the page is told of

struct Web {
    web::FileTable files;
    web::InputTranslator input;
    host::InputFeed feed;
    void (*betweenSteps)() = nullptr;
    void (*pageLeaving)() = nullptr;
    void (*settingsChanged)(bool winnable, bool fourColour, bool sound) = nullptr;
    bool displayOpen = false;
    bool suspended = false;
    bool frameBegun = false;
    bool unpainted = false;      // latest is not on the canvas yet
    bool newFrameInStep = false;
    bool inputInStep = false;
    bool starting = true;        // the first picture has not settled yet
    int quietSteps = 0;
    int clockReadsInRow = 0;
    uint32_t lastYieldMs = 0;
    uint16_t incoming[kFramePixels] = {};  // where the game copies a frame
    uint16_t latest[kFramePixels] = {};    // the newest distinct frame
    uint8_t rgba[web::kRgbaBytes] = {};
};

Web& Host() {
    static Web* state = new Web();
    return *state;
}

EM_JS(void, PagePaint, (const uint8_t* rgba, int bytes), { Module.kestrelPage.paint(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_ASYNC_JS(void, PageWait, (int ms, int wakeOnInput), { await Module.kestrelPage.wait(ms, wakeOnInput != 0); });
EM_JS(int, PageVisible, (), { return Module.kestrelPage.visible() ? 1 : 0; });
EM_JS(void, PagePlaySound, (const char* path), { Module.kestrelPage.playSound(UTF8ToString(path)); });
EM_JS(void, PageShowDeal, (int deal), { Module.kestrelPage.showDeal(deal); });
EM_JS(void, PageSetStatus, (const char* text), { Module.kestrelPage.setStatus(UTF8ToString(text)); });
EM_JS(void, PageShowNotice, (const char* text), { Module.kestrelPage.showNotice(UTF8ToString(text)); });
EM_JS(void, PageSetMark, (int x, int y, int w, int h), { Module.kestrelPage.setMark(x, y, w, h); });
EM_JS(void, PageSetPanel, (const uint8_t* rgba, int x, int y, int w, int h), {
    Module.kestrelPage.setPanel(rgba ? HEAPU8.subarray(rgba, rgba + w * h * 4) : null, x, y, w, h);
});
EM_JS(void, PageClearOverlay, (), { Module.kestrelPage.clearOverlay(); });
EM_JS(void, PageNoteLook, (double ms), { Module.kestrelPage.noteLook(ms); });
EM_JS(void, PageAnnounce, (const char* text), { Module.kestrelPage.announce(UTF8ToString(text)); });
EM_JS(void, PageEnded, (int code), { Module.kestrelPage.ended(code); });
EM_JS(void, PageShowChoices, (int verdictOn, int winnable, int fourColour, int sound), {
  if (Module.kestrelPage.showChoices) Module.kestrelPage.showChoices(verdictOn !== 0, winnable !== 0, fourColour !== 0, sound !== 0);
});
EM_JS(void, PageInputWaiting, (), { Module.kestrelPage.inputWaiting(); });

// The page's storage. A string for the program is put in memory it frees.
EM_JS(char*, PageStorageKeys, (const char* prefix, int* length), {
    const text = Module.kestrelPage.storageKeys(UTF8ToString(prefix));
    if (text === null) return 0;
    const bytes = lengthBytesUTF8(text) + 1, at = _malloc(bytes);
    stringToUTF8(text, at, bytes);
    HEAP32[length >> 2] = bytes - 1;
    return at;
});
EM_JS(char*, PageStorageGet, (const char* key, int* length), {
    const text = Module.kestrelPage.storageGet(UTF8ToString(key));
    if (text === null) return 0;
    const bytes = lengthBytesUTF8(text) + 1, at = _malloc(bytes);
    stringToUTF8(text, at, bytes);
    HEAP32[length >> 2] = bytes - 1;
    return at;
});
EM_JS(char*, PageStorageSet, (const char* key, const char* value, int valueBytes), {
    const error = Module.kestrelPage.storageSet(UTF8ToString(key), UTF8ToString(value, valueBytes));
    if (error === null) return 0;
    const bytes = lengthBytesUTF8(error) + 1, at = _malloc(bytes);
    stringToUTF8(error, at, bytes);
    return at;
});
EM_JS(int, PageStorageRemove, (const char* key), { return Module.kestrelPage.storageRemove(UTF8ToString(key)) ? 1 : 0; });
EM_JS(char*, PagePageName, (), {
    const text = Module.kestrelPage.pageName();
    const bytes = lengthBytesUTF8(text) + 1, at = _malloc(bytes);
    stringToUTF8(text, at, bytes);
    return at;
});

// Takes a string the page put in memory; false for none.
bool TakePageString(char* text, int length, std::string* out) {
    if (text == nullptr) return false;
    out->assign(text, static_cast<size_t>(length));
    std::free(text);
    return true;
}

uint32_t NowMs() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

void Paint(Web& w) {
    if (!w.unpainted || w.suspended || !w.displayOpen) return;
    web::ToRgba(w.latest, w.rgba);
    PagePaint(w.rgba, web::kRgbaBytes);
    w.unpainted = false;
}

void Yield(Web& w, uint32_t ms, bool wakeOnInput) {
    Paint(w);
    PageWait(static_cast<int>(ms), wakeOnInput ? 1 : 0);
    w.lastYieldMs = NowMs();
    w.clockReadsInRow = 0;
}

// The poll found nothing: the game runs a step next, after the browser's
// turn if it is due.
void BeforeStep(Web& w) {
    const bool quiet = !w.newFrameInStep && !w.inputInStep && w.feed.Empty();
    w.quietSteps = quiet ? std::min(w.quietSteps + 1, kQuietStepsBeforeRest) : 0;
    w.newFrameInStep = false;
    w.inputInStep = false;
    const uint32_t sinceYield = NowMs() - w.lastYieldMs;
    if (quiet)
        Yield(w, w.quietSteps >= kQuietStepsBeforeRest ? kRestWaitMs : kFrameMs, true);
    else if (sinceYield >= kFrameMs)
        Yield(w, 0, false);
}

// A press takes the companion's mark and panel away: the player has moved on.
void Push(Web& w, const host::Input& input) {
    const host::EventKind kind = input.event.kind;
    const bool press = input.kind == host::Input::Kind::PlayerKey || kind == host::EventKind::StylusDown ||
                       kind == host::EventKind::KeyDown;
    if (press) PageClearOverlay();
    w.feed.Push(input);
    PageInputWaiting();
}

// The step boundary: the companion looks at the record, timed, since it
// runs on the page's one thread (the solver answers inside it).
void LookBetweenSteps(Web& w) {
    const double start = emscripten_get_now();
    w.feed.StepBoundary();
    if (w.betweenSteps != nullptr) w.betweenSteps();
    const double took = emscripten_get_now() - start;
    if (took >= kSlowLookMs) PageNoteLook(took);
}

// The poll of a starting game: a step that drew a frame shows it; the first
// step that drew nothing ends the start, after a display frame for the
// browser to show the picture (or less, if input comes), with the
// companion's first look, before any input reaches it or the game.
void StartingStep(Web& w) {
    w.starting = w.newFrameInStep;
    w.newFrameInStep = false;
    if (w.starting) {
        Yield(w, 0, false);
        return;
    }
    Yield(w, kFrameMs, true);
    LookBetweenSteps(w);
}

}  // namespace

namespace web {

void OnBetweenSteps(void (*callback)()) { Host().betweenSteps = callback; }
void OnPageLeaving(void (*callback)()) { Host().pageLeaving = callback; }
void OnSettingsChanged(void (*callback)(bool winnable, bool fourColour, bool sound)) {
    Host().settingsChanged = callback;
}
void ShowChoices(bool verdictOn, bool winnable, bool fourColour, bool sound) {
    PageShowChoices(verdictOn, winnable, fourColour, sound);
}
void ShowDealNumber(int32_t deal) { PageShowDeal(deal); }
void ShowNotice(const char* text) { PageShowNotice(text != nullptr ? text : ""); }
void Announce(const char* sentence) { PageAnnounce(sentence != nullptr ? sentence : ""); }

bool StorageKeys(const std::string& prefix, std::vector<std::string>* keys) {
    int length = 0;
    std::string text;
    if (!TakePageString(PageStorageKeys(prefix.c_str(), &length), length, &text)) return false;
    keys->clear();
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        keys->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool StorageGet(const std::string& key, std::string* value) {
    int length = 0;
    return TakePageString(PageStorageGet(key.c_str(), &length), length, value);
}

bool StorageSet(const std::string& key, const std::string& value, std::string* why) {
    char* error = PageStorageSet(key.c_str(), value.c_str(), static_cast<int>(value.size()));
    if (error == nullptr) return true;
    *why = error;
    std::free(error);
    return false;
}

bool StorageRemove(const std::string& key) { return PageStorageRemove(key.c_str()) != 0; }

std::string PageName() {
    char* text = PagePageName();
    std::string name = text;
    std::free(text);
    return name;
}
void GameEnded(int exitCode) {
    Paint(Host());
    PageEnded(exitCode);
}

}  // namespace web

// The page's calls, made between the game's turns (never while it runs).
extern "C" {

// A file of the game, before the game starts; the host keeps a copy.
EMSCRIPTEN_KEEPALIVE int web_add_file(const char* devicePath, const uint8_t* bytes, int size) {
    return Host().files.Add(devicePath, std::vector<uint8_t>(bytes, bytes + size)) ? 1 : 0;
}

// action: 0 down, 1 move, 2 up (or cancelled); x, y in picture pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int action, int x, int y) {
    host::Event event;
    if (!Host().input.Pointer(static_cast<web::PointerAction>(action), x, y, &event)) return;
    Push(Host(), host::DeviceInput(event));
}

// Returns 1 when the key is the game's, for the page to keep it from the browser.
EMSCRIPTEN_KEEPALIVE int web_key(int down, const char* key, const char* code, int ctrl, int shift, int repeat) {
    host::Input input;
    bool changed = false;
    const bool used = Host().input.Key(down != 0, key, code, ctrl != 0, shift != 0, repeat != 0, &changed, &input);
    if (changed) Push(Host(), input);
    return used ? 1 : 0;
}

// The page goes for good.
// A control of the page's strip: the player key its keyboard key gives.
EMSCRIPTEN_KEEPALIVE void web_player_key(int code) {
    if (code > 0) Push(Host(), host::PlayerKeyInput(static_cast<uint32_t>(code)));
}

// The page's settings panel changed a choice.
EMSCRIPTEN_KEEPALIVE void web_settings(int winnable, int fourColour, int sound) {
    if (Host().settingsChanged != nullptr) Host().settingsChanged(winnable != 0, fourColour != 0, sound != 0);
}

EMSCRIPTEN_KEEPALIVE void web_page_leaving() {
    if (Host().pageLeaving != nullptr) Host().pageLeaving();
}

// The tab shown or hidden: the window's focus gained or lost.
EMSCRIPTEN_KEEPALIVE void web_visibility(int visible) {
    const host::EventKind kind = visible != 0 ? host::EventKind::FocusGained : host::EventKind::FocusLost;
    Push(Host(), host::DeviceInput({kind, 0, 0, 0}));
}

}  // extern "C"

namespace host {

uint32_t TickMs() {
    Web& w = Host();
    const uint32_t now = NowMs();
    if (++w.clockReadsInRow < 2) return now;
    const uint32_t since = now - w.lastYieldMs;
    Yield(w, since >= kFrameMs ? 0 : kFrameMs - since, false);
    return NowMs();
}

bool PollEvent(Event* event) {
    Web& w = Host();
    w.clockReadsInRow = 0;
    if (w.starting) {
        StartingStep(w);
        return false;
    }
    if (w.feed.Next(event)) {
        w.inputInStep = true;
        return true;
    }
    LookBetweenSteps(w);
    BeforeStep(w);
    return false;
}

void DefaultKeyCodes(uint16_t codes[kButtonCount]) { std::copy(kButtonCodes.begin(), kButtonCodes.end(), codes); }

bool CreateMainWindow(const char*) { return true; }  // the canvas is the window
bool WindowHasFocus() { return PageVisible() != 0; }

bool DisplayOpen() {
    Host().displayOpen = true;
    return true;
}
void DisplayClose() { Host().displayOpen = false; }
DisplayFormat GetDisplayFormat() { return {16, true}; }
bool InputOpen() { return true; }
void InputClose() {}
void DisplaySuspend() { Host().suspended = true; }
// Shown again, the whole picture comes back.
void DisplayResume() {
    Web& w = Host();
    w.suspended = false;
    w.unpainted = true;
    Paint(w);
}

uint16_t* FrameBegin() {
    Web& w = Host();
    w.frameBegun = w.displayOpen && !w.suspended;
    return w.frameBegun ? w.incoming : nullptr;
}

void FrameEnd() {
    Web& w = Host();
    w.clockReadsInRow = 0;
    if (!w.frameBegun) return;
    w.frameBegun = false;
    if (std::memcmp(w.incoming, w.latest, sizeof w.latest) == 0) return;
    std::memcpy(w.latest, w.incoming, sizeof w.latest);
    w.unpainted = true;
    w.newFrameInStep = true;
}

const uint16_t* ShownFrame() { return Host().latest; }

// Painted with the next yield, like a frame the game presented.
void ShowFrame(const uint16_t* pixels) {
    Web& w = Host();
    std::memcpy(w.latest, pixels, sizeof w.latest);
    w.unpainted = true;
    w.newFrameInStep = true;
}

// The four-colour deck's own picture, where the page gave one.
int FileOpen(const char* devicePath) {
    const std::string deckPath = DeckPath(devicePath);
    const int file = deckPath.empty() ? -1 : Host().files.Open(deckPath.c_str());
    return file >= 0 ? file : Host().files.Open(devicePath);
}
bool FileSize(int file, uint64_t* size) { return Host().files.Size(file, size); }
bool FileSeek(int file, uint64_t offset) { return Host().files.Seek(file, offset); }
long FileRead(int file, void* buffer, std::size_t count) { return Host().files.Read(file, buffer, count); }
void FileClose(int file) { Host().files.Close(file); }
std::FILE* StreamOpen(const char* devicePath, const char* mode) {
    const std::string deckPath = DeckPath(devicePath);
    std::FILE* stream = deckPath.empty() ? nullptr : Host().files.OpenStream(deckPath.c_str(), mode);
    return stream != nullptr ? stream : Host().files.OpenStream(devicePath, mode);
}

// The page decoded the sound once; a path it does not hold is silence.
void PlaySoundAsync(const char* devicePath) {
    if (MoveSoundOn()) PagePlaySound(web::TablePath(devicePath).c_str());
}

void SetStatusText(const char* utf8) { PageSetStatus(utf8 != nullptr ? utf8 : ""); }

// Drawn by the page on its overlay over the picture; an empty one clears it.
void SetMark(const MarkRect& rect) {
    if (!MarkOnScreen(rect)) {
        std::fprintf(stderr, "kestrel: mark %d,%d %dx%d is off the screen\n", rect.x, rect.y, rect.w, rect.h);
        std::abort();
    }
    PageSetMark(rect.x, rect.y, rect.w, rect.h);
}

// The page copies the pixels at once.
void SetPanel(const uint16_t* pixels, const PanelPlace& place) {
    if (pixels == nullptr) {
        PageSetPanel(nullptr, 0, 0, 0, 0);
        return;
    }
    if (!PanelOnScreen(place)) {
        std::fprintf(stderr, "kestrel: panel %d,%d %dx%d is off the screen\n", place.x, place.y, place.w, place.h);
        std::abort();
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(place.w) * static_cast<size_t>(place.h) * 4);
    web::PixelsToRgba(pixels, place.w * place.h, rgba.data());
    PageSetPanel(rgba.data(), place.x, place.y, place.w, place.h);
}

// The solver's worker answered: the game's wait for input ends.
void WakeGame() { PageInputWaiting(); }

// Each tab plays its own game.
bool OtherInstanceRunning() { return false; }
void RaiseOtherInstance() {}

}  // namespace host
