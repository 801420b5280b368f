/*
 * Turns SDL events into the game's host::Input values. Translate picks a path by event type. Mouse
 * events go through ToScreen and the stylus guard, keys go through NeutralKeyFor and the shared
 * key table, and focus and close become plain device events. The translator remembers the code
 * each button key went down with, so its release sends that same code. It also sends close at most
 * once.
 */
#include "host/sdl/input_translator.h"

namespace desktop {

namespace {

// Builds a device event of the given kind with its other three fields zero.
host::Input Plain(host::EventKind kind) { return host::DeviceInput({kind, 0, 0, 0}); }

}  // namespace

host::NeutralKey NeutralKeyFor(SDL_Keycode key, uint16_t modifiers) {
    using Name = host::NeutralKey::Name;
    host::NeutralKey neutral;
    neutral.ctrl = (modifiers & KMOD_CTRL) != 0;
    neutral.shift = (modifiers & KMOD_SHIFT) != 0;
    neutral.otherModifier = (modifiers & (KMOD_ALT | KMOD_GUI)) != 0;
    // SDL's letter keycodes are the lower-case ASCII letters in order, so SDLK_c gives 'C' whether
    // Shift is held or not.
    if (key >= SDLK_a && key <= SDLK_z) {
        neutral.name = Name::Letter;
        neutral.symbol = static_cast<char>('A' + (key - SDLK_a));
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        neutral.name = Name::Digit;
        neutral.symbol = static_cast<char>(key);
    } else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        neutral.name = Name::KeypadDigit;
        neutral.symbol = static_cast<char>('1' + (key - SDLK_KP_1));
    } else {
        switch (key) {
            case SDLK_UP: neutral.name = Name::Up; break;
            case SDLK_DOWN: neutral.name = Name::Down; break;
            case SDLK_LEFT: neutral.name = Name::Left; break;
            case SDLK_RIGHT: neutral.name = Name::Right; break;
            case SDLK_KP_0: neutral.name = Name::KeypadDigit; neutral.symbol = '0'; break;
            case SDLK_SPACE: neutral.name = Name::Space; break;
            case SDLK_RETURN: case SDLK_KP_ENTER: neutral.name = Name::Enter; break;
            case SDLK_ESCAPE: neutral.name = Name::Escape; break;
            // Any other key keeps NeutralKey's default name and symbol, with only its modifiers
            // set.
            default: break;
        }
    }
    return neutral;
}

bool InputTranslator::Translate(const SDL_Event& in, const Rect& shown, host::Input* out) {
    switch (in.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return TranslateMouse(in, shown, out);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return TranslateKey(in.key, out);
        case SDL_WINDOWEVENT: return TranslateWindow(in.window, out);
        case SDL_QUIT: return Close(out);
        default: return false;  // fingers arrive as SDL's mouse events too
    }
}

// Only the left button is the stylus; the guard does the rest.
bool InputTranslator::TranslateMouse(const SDL_Event& in, const Rect& shown, host::Input* out) {
    host::PointerAction action = host::PointerAction::Move;
    ScreenPoint point{};
    if (in.type == SDL_MOUSEMOTION) {
        // Motion is passed on whether or not a button is held; the guard decides what it means.
        point = ToScreen(shown, in.motion.x, in.motion.y);
    } else {
        if (in.button.button != SDL_BUTTON_LEFT) return false;
        action = in.type == SDL_MOUSEBUTTONDOWN ? host::PointerAction::Down : host::PointerAction::Up;
        point = ToScreen(shown, in.button.x, in.button.y);
    }
    host::Event event;
    // When the guard swallows the event, nothing goes to the game.
    if (!stylus_.Pointer(action, point.x, point.y, &event)) return false;
    *out = host::DeviceInput(event);
    return true;
}

// A key goes up with the code it went down with, so Ctrl let go before Q
// still releases Start. Repeats send the code again, which is harmless. A
// player key is sent once when pressed; holding it does not repeat it.
bool InputTranslator::TranslateKey(const SDL_KeyboardEvent& key, host::Input* out) {
    const SDL_Scancode scancode = key.keysym.scancode;
    if (key.type == SDL_KEYUP) {
        // A release with no recorded press sends nothing. This covers player keys and keys that
        // mean no button, since neither is recorded.
        const auto held = heldKeys_.find(scancode);
        if (held == heldKeys_.end()) return false;
        *out = host::DeviceInput({host::EventKind::KeyUp, 0, 0, held->second});
        heldKeys_.erase(held);
        return true;
    }
    const host::KeyMeaning meaning = host::MeaningOf(NeutralKeyFor(key.keysym.sym, key.keysym.mod));
    if (meaning.playerKey != 0) {
        if (key.repeat != 0) return false;
        *out = host::PlayerKeyInput(meaning.playerKey);
        return true;
    }
    if (meaning.button == host::Button::None) return false;
    // The code is stored under the scancode, not the modifiers. Example: Ctrl+Q down stores
    // Start's code under Q's scancode, and Q's release sends it even with Ctrl already up.
    heldKeys_[scancode] = host::CodeOf(meaning.button);
    *out = host::DeviceInput({host::EventKind::KeyDown, 0, 0, host::CodeOf(meaning.button)});
    return true;
}

bool InputTranslator::TranslateWindow(const SDL_WindowEvent& window, host::Input* out) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: *out = Plain(host::EventKind::FocusLost); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: *out = Plain(host::EventKind::FocusGained); return true;
        case SDL_WINDOWEVENT_CLOSE: return Close(out);
        default: return false;
    }
}

// The window's close and SDL's quit (last window closed, or a signal) are one close.
bool InputTranslator::Close(host::Input* out) {
    // SDL_QUIT and the window's close may both arrive for one close; the second returns false.
    if (closeSent_) return false;
    closeSent_ = true;
    *out = Plain(host::EventKind::Close);
    return true;
}

}  // namespace desktop
