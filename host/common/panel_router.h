// The players' panels on a desktop host, the same whatever the window: the
// right button opens the controls, F1 or ? every key; while a panel takes
// input, its presses (with their moves and release) and the up and down
// arrows are its own, and the game's other buttons wait for it to close.
// A host names its native input in the neutral terms below and hands the
// rest to the game only when Take says no.
#pragma once

#include "host/common/input_feed.h"

namespace host {

struct PanelInput {
    enum class Kind { Press, Release, Move, KeyDown, KeyUp, Other };
    enum class Button { Left, Right, Other };
    enum class Key { F1, Question, Up, Down, Left, Right, B, Other };
    Kind kind = Kind::Other;
    Button button = Button::Other;  // Press, Release
    Key key = Key::Other;           // KeyDown, KeyUp
    bool repeat = false;            // KeyDown: the system repeating a held key
    int x = 0, y = 0;               // Press: the screen point (240 x 320)
};

class PanelRouter {
public:
    // Called by the host for each input before it translates it for the
    // game: true when it is the panels' and must never reach the game. The
    // keys that open the panels join `feed` as player keys; a press on an
    // open panel goes to the registered companion. Without a companion,
    // nothing is taken.
    bool Take(const PanelInput& in, InputFeed& feed);

private:
    bool TakeWhileOpen(const PanelInput& in, Companion& companion, InputFeed& feed);
    bool pressForPanel_ = false;  // the left button went down on a panel: its move and release too
};

// Called by the host: true while a panel of the players' layer answers
// presses and keys itself (the companion's PanelTakesInput).
bool PanelTakesInput();

}  // namespace host
