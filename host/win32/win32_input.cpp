/*
 * Turns Windows key codes, scan codes, window points, focus and close into the device's inputs.
 * The free functions put a virtual key into the shared key table's neutral terms and into the
 * panels' keys. InputTranslator looks up what a key means and remembers, for each held physical
 * key, the button code it went down with, so that its release sends the same code. It also maps
 * pointer points from the shown rectangle to the screen before the stylus guard judges them, and
 * sends close only once.
 */
#include "host/win32/win32_input.h"

namespace win32 {

namespace {

// The few virtual-key codes used here, as the system defines them.
constexpr unsigned kSpace = 0x20, kEnter = 0x0D, kEscape = 0x1B;
constexpr unsigned kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr unsigned kNumpad0 = 0x60, kNumpad9 = 0x69;
constexpr unsigned kF1 = 0x70;

// An input with no position and no code, for the kinds that need neither.
host::Input Plain(host::EventKind kind) { return host::DeviceInput({kind, 0, 0, 0}); }

}  // namespace

host::NeutralKey NeutralKeyFor(unsigned vk, const Modifiers& modifiers) {
    using Name = host::NeutralKey::Name;
    host::NeutralKey neutral;
    neutral.ctrl = modifiers.ctrl;
    neutral.shift = modifiers.shift;
    neutral.otherModifier = modifiers.alt || modifiers.logo;
    // Virtual-key codes for letters and top-row digits are their upper-case characters, so the
    // code is the symbol itself: vk 0x51 gives Letter 'Q', whether Shift is down or not.
    if (vk >= 'A' && vk <= 'Z') {
        neutral.name = Name::Letter;
        neutral.symbol = static_cast<char>(vk);
    } else if (vk >= '0' && vk <= '9') {
        neutral.name = Name::Digit;
        neutral.symbol = static_cast<char>(vk);
    } else if (vk >= kNumpad0 && vk <= kNumpad9) {
        neutral.name = Name::KeypadDigit;
        neutral.symbol = static_cast<char>('0' + (vk - kNumpad0));
    } else {
        switch (vk) {
            case kUp: neutral.name = Name::Up; break;
            case kDown: neutral.name = Name::Down; break;
            case kLeft: neutral.name = Name::Left; break;
            case kRight: neutral.name = Name::Right; break;
            case kSpace: neutral.name = Name::Space; break;
            case kEnter: neutral.name = Name::Enter; break;  // the keypad's too
            case kEscape: neutral.name = Name::Escape; break;
            // Any other key leaves neutral.name as NeutralKey starts it; only the modifiers are
            // filled.
            default: break;
        }
    }
    return neutral;
}

host::PanelInput::Key PanelKeyFor(unsigned vk) {
    using Key = host::PanelInput::Key;
    switch (vk) {
        case kF1: return Key::F1;
        case kUp: return Key::Up;
        case kDown: return Key::Down;
        case kLeft: return Key::Left;
        case kRight: return Key::Right;
        // Compared with the virtual-key code, which for a letter is upper case whatever the Shift
        // state.
        case 'B': return Key::B;
        default: return Key::Other;
    }
}

host::PanelInput::Key PanelKeyForCharacter(unsigned character) {
    // Takes a typed character rather than a virtual key, so '?' is found wherever the layout puts
    // it.
    return character == '?' ? host::PanelInput::Key::Question : host::PanelInput::Key::Other;
}

// A key goes up with the code it went down with, so Ctrl let go before Q
// still releases Start. A player key is sent once when pressed; holding it
// does not repeat it.
bool InputTranslator::KeyDown(unsigned vk, unsigned scanCode, bool repeat, const Modifiers& modifiers,
                              host::Input* out) {
    // A player key is checked first, so a key with both meanings acts only as the player key; a
    // repeated press returns false and sends nothing.
    const host::KeyMeaning meaning = host::MeaningOf(NeutralKeyFor(vk, modifiers));
    if (meaning.playerKey != 0) {
        if (repeat) return false;
        *out = host::PlayerKeyInput(meaning.playerKey);
        return true;
    }
    if (meaning.button == host::Button::None) return false;
    // Keyed by scan code: a second press of the same physical key replaces its remembered code.
    heldKeys_[scanCode] = host::CodeOf(meaning.button);
    *out = host::DeviceInput({host::EventKind::KeyDown, 0, 0, host::CodeOf(meaning.button)});
    return true;
}

bool InputTranslator::KeyUp(unsigned scanCode, host::Input* out) {
    const auto held = heldKeys_.find(scanCode);
    // A release with no recorded press, such as a player key or a key with no meaning, gives
    // nothing.
    if (held == heldKeys_.end()) return false;
    *out = host::DeviceInput({host::EventKind::KeyUp, 0, 0, held->second});
    heldKeys_.erase(held);
    return true;
}

bool InputTranslator::Pointer(host::PointerAction action, const desktop::Rect& shown, int x, int y, host::Input* out) {
    // The client-area point is first mapped through the shown rectangle, so the guard sees screen
    // coordinates.
    const desktop::ScreenPoint point = desktop::ToScreen(shown, x, y);
    host::Event event;
    if (!stylus_.Pointer(action, point.x, point.y, &event)) return false;
    *out = host::DeviceInput(event);
    return true;
}

host::Input InputTranslator::Focus(bool gained) {
    return Plain(gained ? host::EventKind::FocusGained : host::EventKind::FocusLost);
}

bool InputTranslator::Close(host::Input* out) {
    // After the first close, every later call returns false.
    if (closeSent_) return false;
    closeSent_ = true;
    *out = Plain(host::EventKind::Close);
    return true;
}

}  // namespace win32
