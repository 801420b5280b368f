// Browser input as the device's: a pressed pointer is the stylus, keys are
// the game buttons and the player keys (as on the desktop), the tab shown or
// hidden is focus. Plain C++: the page calls it with what the DOM events
// carry. The rules every interactive host shares are host/common's; here the
// DOM's names are only put in their terms.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/common/input_feed.h"
#include "host/common/key_table.h"
#include "host/common/stylus_guard.h"

namespace web {

using host::PointerAction;

// A DOM key (KeyboardEvent.key, and .code for the physical key) in the key
// table's terms. Digits go by the physical key, whatever the layout, so
// that the top row of a French layout plays; letters by the letter the
// layout gives, or on a layout of another script by the physical key. The
// page tells Ctrl and Shift only: no other modifier. Called by Key.
host::NeutralKey NeutralKeyFor(const std::string& key, const std::string& code, bool ctrl, bool shift);

class InputTranslator {
public:
    // A pointer at (x, y) in picture pixels, which may lie outside the
    // picture; false when the game hears nothing of it (host/common/stylus_guard.h).
    bool Pointer(PointerAction action, int x, int y, host::Event* out);
    // A key going down or up; `code` names the physical key, `repeat` says
    // the browser repeats a held key. Returns true when the key is the game's
    // (the page then keeps it from the browser); *out is filled and *changed
    // set when the game or the players' layer hears of it: a button's press
    // and release, a player key's press (once; holding it does not repeat it).
    bool Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool shift, bool repeat,
             bool* changed, host::Input* out);

private:
    host::StylusGuard stylus_;
    std::map<std::string, uint16_t> heldKeys_;  // the code each held button went down with
};

}  // namespace web
