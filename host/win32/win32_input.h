// Windows input as the device's: the left button is the stylus, keys are the
// game buttons or player keys through the shared key table
// (host/common/key_table.h), and focus and close are passed on. Only plain
// numbers cross this header, so the rules are tested without a window.
#pragma once

#include <cstdint>
#include <map>

#include "host/common/input_feed.h"
#include "host/common/key_table.h"
#include "host/common/panel_router.h"
#include "host/common/screen_fit.h"
#include "host/common/stylus_guard.h"

namespace win32 {

// Which modifiers were down with a key.
struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool logo = false;
    bool shift = false;
};

// A virtual-key code in the key table's terms: Ctrl and Shift are
// themselves; Alt and the logo key are the other modifiers.
host::NeutralKey NeutralKeyFor(unsigned virtualKey, const Modifiers& modifiers);
// A virtual-key code, or a typed character (the question mark, wherever the
// layout puts it), in the players' panels' terms.
host::PanelInput::Key PanelKeyFor(unsigned virtualKey);
host::PanelInput::Key PanelKeyForCharacter(unsigned character);

class InputTranslator {
public:
    // A key went down (repeat: held down, the system repeating it) or up;
    // `scanCode` tells the physical keys apart.
    bool KeyDown(unsigned virtualKey, unsigned scanCode, bool repeat, const Modifiers& modifiers, host::Input* out);
    bool KeyUp(unsigned scanCode, host::Input* out);
    // The left button, at a point of the window's client area.
    bool Pointer(host::PointerAction action, const desktop::Rect& shown, int x, int y, host::Input* out);
    bool PointerHeld() const { return stylus_.Held(); }
    // Focus and the window's close (sent once).
    static host::Input Focus(bool gained);
    bool Close(host::Input* out);

private:
    host::StylusGuard stylus_;
    bool closeSent_ = false;
    std::map<unsigned, uint16_t> heldKeys_;  // the code each held key went down with
};

}  // namespace win32
