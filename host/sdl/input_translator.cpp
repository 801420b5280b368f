#include "host/sdl/input_translator.h"

namespace desktop {

namespace {

bool InQuitCorner(ScreenPoint point) { return point.x >= kQuitCornerLeft && point.y <= kQuitCornerBottom; }

// The nearest point outside the quit corner: a drag into it, or off the
// window past the top-right corner (taken at the nearest edge), stops at its rim.
ScreenPoint OutsideQuitCorner(ScreenPoint point) {
    if (!InQuitCorner(point)) return point;
    const int toLeftRim = point.x - (kQuitCornerLeft - 1), toLowerRim = kQuitCornerBottom + 1 - point.y;
    if (toLeftRim <= toLowerRim) point.x = kQuitCornerLeft - 1;
    else point.y = kQuitCornerBottom + 1;
    return point;
}

host::Event Plain(host::EventKind kind) { return {kind, 0, 0, 0}; }

}  // namespace

Button ButtonForKey(SDL_Keycode key, uint16_t modifiers) {
    switch (key) {
        case SDLK_UP: return kUp;
        case SDLK_DOWN: return kDown;
        case SDLK_LEFT: return kLeft;
        case SDLK_RIGHT: return kRight;
        case SDLK_b: return kB;
        case SDLK_q: return (modifiers & KMOD_CTRL) != 0 ? kStart : kNoButton;
        default: return kNoButton;
    }
}

uint32_t PlayerKeyFor(SDL_Keycode key, uint16_t modifiers) {
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint32_t>('1' + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_KP_0: return '0';
        case SDLK_SPACE: return ' ';
        case SDLK_RETURN: case SDLK_KP_ENTER: return host::kPlayerKeyEnter;
        case SDLK_ESCAPE: return host::kPlayerKeyEscape;
        default: break;
    }
    if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>(key);
    if (key >= SDLK_a && key <= SDLK_z && key != SDLK_b) return static_cast<uint32_t>('A' + (key - SDLK_a));
    return 0;
}

bool InputTranslator::Translate(const SDL_Event& in, const Rect& shown, host::Event* out) {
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

// Only a held left button is the stylus: a pointer that merely hovers must
// not move the game's stylus position, which alone can quit or pick a menu
// item. Only a touch that went down in the quit corner may quit.
bool InputTranslator::TranslateMouse(const SDL_Event& in, const Rect& shown, host::Event* out) {
    if (in.type == SDL_MOUSEMOTION) {
        if (!stylusHeld_) return false;
        *out = StylusAt(host::EventKind::StylusMove, ToScreen(shown, in.motion.x, in.motion.y));
        return true;
    }
    if (in.button.button != SDL_BUTTON_LEFT) return false;
    const bool down = in.type == SDL_MOUSEBUTTONDOWN;
    if (!down && !stylusHeld_) return false;  // pressed outside the window
    const ScreenPoint point = ToScreen(shown, in.button.x, in.button.y);
    if (down) mayQuit_ = InQuitCorner(point);
    *out = StylusAt(down ? host::EventKind::StylusDown : host::EventKind::StylusUp, point);
    stylusHeld_ = down;
    return true;
}

host::Event InputTranslator::StylusAt(host::EventKind kind, ScreenPoint point) const {
    const ScreenPoint at = mayQuit_ ? point : OutsideQuitCorner(point);
    return {kind, at.x, at.y, 0};
}

// A key goes up with the code it went down with, so Ctrl let go before Q
// still releases Start. Repeats send the code again, which is harmless. A
// player key is sent once when pressed; holding it does not repeat it.
bool InputTranslator::TranslateKey(const SDL_KeyboardEvent& key, host::Event* out) {
    const SDL_Scancode scancode = key.keysym.scancode;
    if (key.type == SDL_KEYUP) {
        const auto held = heldKeys_.find(scancode);
        if (held == heldKeys_.end()) return false;
        *out = {host::EventKind::KeyUp, 0, 0, held->second};
        heldKeys_.erase(held);
        return true;
    }
    const uint32_t playerKey = PlayerKeyFor(key.keysym.sym, key.keysym.mod);
    if (playerKey != 0) {
        if (key.repeat != 0) return false;
        *out = {host::EventKind::PlayerKey, 0, 0, playerKey};
        return true;
    }
    const Button button = ButtonForKey(key.keysym.sym, key.keysym.mod);
    if (button == kNoButton) return false;
    heldKeys_[scancode] = kButtonCodes[button];
    *out = {host::EventKind::KeyDown, 0, 0, kButtonCodes[button]};
    return true;
}

bool InputTranslator::TranslateWindow(const SDL_WindowEvent& window, host::Event* out) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: *out = Plain(host::EventKind::FocusLost); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: *out = Plain(host::EventKind::FocusGained); return true;
        case SDL_WINDOWEVENT_CLOSE: return Close(out);
        default: return false;
    }
}

// The window's close and SDL's quit (last window closed, or a signal) are one close.
bool InputTranslator::Close(host::Event* out) {
    if (closeSent_) return false;
    closeSent_ = true;
    *out = Plain(host::EventKind::Close);
    return true;
}

}  // namespace desktop
