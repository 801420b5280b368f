// The players' contract: what a backend offers the players' layer (assist/:
// keyboard play, words, the assistant, statistics) on top of the device it
// implements (host/device.h). A new backend reads this header to know what it
// may offer: an overlay over the picture that never enters the game's frame, a
// wake for the game's wait, and player keys, handed to the companion that the
// program registers. The platform layer never includes this: the game knows
// nothing of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/device.h"

namespace host {

// ---- The overlay: a status line, a mark and a panel beside the game ----
// The players' layer calls these on the game's thread, between steps.

void SetStatusText(const char* utf8);
// Called by the assistant. Shows one line for the player, UTF-8: the
// desktop's window title, the browser's line under the picture; the virtual
// device keeps every line.

struct MarkRect {
    int x, y, w, h;  // screen pixels: the top-left corner and the size
};
void SetMark(const MarkRect& rect);
// Called by the assistant for a hint. Outlines the rectangle over the shown
// picture, drawing only inside it and never into the game's frame, until the
// next key or stylus press reaches the host; an empty rectangle removes it.
// One off the screen fails loudly (see MarkOnScreen).

inline bool MarkOnScreen(const MarkRect& r) {
    return r.x >= 0 && r.y >= 0 && r.w >= 0 && r.h >= 0 && r.x + r.w <= kScreenWidth && r.y + r.h <= kScreenHeight;
}
// Called by SetMark of every backend: whether a mark may be shown.

struct PanelPlace {
    int x, y, w, h;  // screen pixels: the top-left corner and the size
};
void SetPanel(const uint16_t* pixels, const PanelPlace& place);
// Called by the statistics. Shows w x h RGB565 pixels (rows top to bottom,
// read until hidden) at (x, y) over the shown picture, never in the game's
// frame, until the next key or stylus press reaches the host; null hides it.
// A place off the screen fails loudly (see PanelOnScreen).

inline bool PanelOnScreen(const PanelPlace& p) {
    return p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= kScreenWidth && p.y + p.h <= kScreenHeight;
}
// Called by SetPanel of every backend: whether a panel may be shown.

// ---- The shown frame: what save states take and put back ----

const uint16_t* ShownFrame();
// Called by the save states (savestate/) between steps: the last frame the
// host was given, by a present or by ShowFrame; kFrameBytes laid out like
// the back buffer, all zero before the first. Valid until the next frame.

void ShowFrame(const uint16_t* pixels);
// Called by the save states' restore, between steps: shows kFrameBytes of
// pixels as the screen, as a present would (and while the display is
// suspended, once it is back), without touching the game's back buffer.
// ShownFrame gives them from then on.

// ---- The game's wait ----

void WakeGame();
// Called from any thread (the assistant's worker, when an answer is ready).
// A poll waiting for input answers "none" at once, so the look between steps
// comes without waiting for input. Harmless at any time.

// ---- Player keys ----
// Keys that are no device button, for the players' layer only: the game never
// sees them. A player key is pressed once, never held. Its code is its
// character: '1' to '7' (top row and keypad alike), the letters of
// kPlayerLetters, ' ' for Space, and these four.

constexpr uint32_t kPlayerKeyEnter = '\r';
// Enter, either one.
constexpr uint32_t kPlayerKeyEscape = 0x1B;
// Escape.
constexpr uint32_t kPlayerKeyUndo = 0x1A;
// Take back the last move: Ctrl+Z or U (the code is Ctrl+Z's character).
constexpr uint32_t kPlayerKeyRedo = 0x19;
// Do again what was taken back: Ctrl+Y, Ctrl+Shift+Z or Shift+U (Ctrl+Y's character).
constexpr uint32_t kPlayerKeyControls = 0x10;
// The controls panel (the desktop's right button, or a long press).
constexpr uint32_t kPlayerKeyKeys = 0x11;
// The keys panel: every key and what it does (F1, ?).
constexpr uint32_t kPlayerKeyUp = 0x12;
constexpr uint32_t kPlayerKeyDown = 0x13;
// Up and down while a panel of the players' layer is open (the arrows
// otherwise stay the device's buttons).
constexpr char kPlayerLetters[] = "MNRWHVS";
// The letters keyboard play, the words, the assistant and the statistics take.
constexpr char kPlayerLastDigit = '7';
// The digits '1' up to this one: the columns.

// ---- The clipboard ----

using ClipboardWriter = bool (*)(const char* utf8);
void UseClipboard(ClipboardWriter writer);
// Called by a backend that has a clipboard, before the game starts.
bool CopyText(const char* utf8);
// Called by the players' layer: puts UTF-8 text on the clipboard; false when
// the backend has none or it refused.

// ---- The player's choices that reach the device ----
// Kept by the host (host/common/choices.cpp, shared by every backend).

void SetMoveSoundOn(bool on);
// Called by the players' layer (the settings): off, PlaySoundAsync plays nothing.
bool MoveSoundOn();
// Called by each backend's PlaySoundAsync.

void SetFourColourDeck(bool on);
// Called by the program's main before the game starts: the card pictures
// come from the four-colour set (kestrel/images/four-colour/) where it has them.
std::string DeckPath(const char* devicePath);
// Called by each backend's file opening: with the four-colour deck, the
// four-colour picture's device path for a card picture; "" otherwise (open
// the path as given, as also when that picture is missing).

// ---- The companion: the players' layer as a backend meets it ----

class Companion {
public:
    virtual ~Companion() = default;

    virtual std::vector<Event> OnPlayerKey(uint32_t key, bool stylusHeld) = 0;
    // Called by the input feed when a player key reaches the front of its
    // queue (so at delivery, never when typed). Gives the device events to
    // deliver in its place, next and paced like all input; an empty answer
    // drops the key. stylusHeld: the pointer holds the stylus down right now.

    virtual void BetweenSteps() = 0;
    // Called by the input feed right before the host answers "none" to the
    // game: a step runs next, and the game's record is as the last step left it.

    virtual bool GameReadsInput() const = 0;

    // Called by the host when the stylus goes down at (x, y) on the screen
    // while the players' layer shows a panel that takes input (PanelTakesInput):
    // the press is the panel's and never reaches the game.
    virtual void OnPanelPress(int x, int y) { (void)x, (void)y; }
    // Called by the host before it hands a press or a key to the game: true
    // while a panel of the players' layer answers presses and keys itself.
    virtual bool PanelTakesInput() const { return false; }
    // Called by the input feed before it delivers anything: false while the
    // step about to run ignores input (dealing, a cleared table), so that input
    // is held for a step that reads it.
};

void SetCompanion(Companion* companion);
// Called by the program's main before the game starts (and with null once it
// has ended): the companion the input feeds of this process talk to; none by
// default.

Companion* CurrentCompanion();
// Called by the input feed: the registered companion, or null.

}  // namespace host
