// Desktop input as the device's: the mouse (or a finger) is the stylus, keys
// are the game buttons or player keys, and the window's focus and close are
// passed on. The rules every interactive host shares are host/common's; here
// SDL's events are only put in their terms.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "host/common/input_feed.h"
#include "host/common/key_table.h"
#include "host/common/stylus_guard.h"
#include "host/common/screen_fit.h"

namespace desktop {

// An SDL key in the key table's terms: Ctrl is Ctrl and Shift is Shift; Alt
// and the logo key are the other modifiers. Called for each key pressed.
host::NeutralKey NeutralKeyFor(SDL_Keycode key, uint16_t modifiers);

class InputTranslator {
public:
    // The game's event or the player key for an SDL event, if it has one.
    // `shown` is where the screen sits in the window, in the window's
    // coordinates.
    bool Translate(const SDL_Event& in, const Rect& shown, host::Input* out);

private:
    bool TranslateMouse(const SDL_Event& in, const Rect& shown, host::Input* out);
    bool TranslateKey(const SDL_KeyboardEvent& key, host::Input* out);
    bool TranslateWindow(const SDL_WindowEvent& window, host::Input* out);
    bool Close(host::Input* out);

    host::StylusGuard stylus_;
    bool closeSent_ = false;
    std::map<SDL_Scancode, uint16_t> heldKeys_;  // the code each held key went down with
};

}  // namespace desktop
