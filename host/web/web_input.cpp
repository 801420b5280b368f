#include "host/web/web_input.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace web {
namespace {

struct Point {
    int x, y;
};

Point OnScreen(int x, int y) {
    return {std::clamp(x, 0, host::kScreenWidth - 1), std::clamp(y, 0, host::kScreenHeight - 1)};
}

bool InQuitCorner(Point point) { return point.x >= kQuitCornerLeft && point.y <= kQuitCornerBottom; }

// The nearest point outside the quit corner.
Point OutsideQuitCorner(Point point) {
    if (!InQuitCorner(point)) return point;
    const int toLeftRim = point.x - (kQuitCornerLeft - 1), toLowerRim = kQuitCornerBottom + 1 - point.y;
    if (toLeftRim <= toLowerRim)
        point.x = kQuitCornerLeft - 1;
    else
        point.y = kQuitCornerBottom + 1;
    return point;
}

// The letters keyboard play, the words, the assistant and the statistics take.
constexpr const char* kPlayerLetters = "MNRWHVS";

}  // namespace

Button ButtonForKey(const std::string& key, bool ctrl) {
    if (key == "ArrowUp") return kUp;
    if (key == "ArrowDown") return kDown;
    if (key == "ArrowLeft") return kLeft;
    if (key == "ArrowRight") return kRight;
    if (key == "b" || key == "B") return kB;
    if (key == "q" || key == "Q") return ctrl ? kStart : kNoButton;
    return kNoButton;
}

uint32_t PlayerKeyFor(const std::string& key, const std::string& code, bool ctrl) {
    if (code.size() == 7 && code.compare(0, 6, "Numpad") == 0 && code[6] >= '1' && code[6] <= '7')
        return static_cast<uint32_t>(code[6]);
    if (key == " ") return ' ';
    if (key == "Enter") return host::kPlayerKeyEnter;
    if (key == "Escape") return host::kPlayerKeyEscape;
    if (ctrl) return 0;
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '1' && code[5] <= '7')
        return static_cast<uint32_t>(code[5]);
    const bool latinLetter = key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])) != 0;
    const bool otherScript = !key.empty() && static_cast<unsigned char>(key[0]) >= 0x80;  // e.g. Cyrillic
    const bool physicalLetter = otherScript && code.size() == 4 && code.compare(0, 3, "Key") == 0;
    const char letter = latinLetter ? key[0] : physicalLetter ? code[3] : '\0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper != '\0' && std::strchr(kPlayerLetters, upper) != nullptr ? static_cast<uint32_t>(upper) : 0;
}

host::Event InputTranslator::StylusAt(host::EventKind kind, int x, int y) const {
    const Point at = mayQuit_ ? OnScreen(x, y) : OutsideQuitCorner(OnScreen(x, y));
    return {kind, static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y), 0};
}

// Only a pressed pointer is the stylus: a pointer that merely hovers must
// not move the game's stylus position, which alone can quit or pick a menu item.
bool InputTranslator::Pointer(PointerAction action, int x, int y, host::Event* out) {
    switch (action) {
        case PointerAction::Down:
            if (stylusHeld_) return false;  // a second finger
            stylusHeld_ = true;
            mayQuit_ = InQuitCorner(OnScreen(x, y));
            *out = StylusAt(host::EventKind::StylusDown, x, y);
            return true;
        case PointerAction::Move:
            if (!stylusHeld_) return false;
            *out = StylusAt(host::EventKind::StylusMove, x, y);
            return true;
        case PointerAction::Up:
            if (!stylusHeld_) return false;
            stylusHeld_ = false;
            *out = StylusAt(host::EventKind::StylusUp, x, y);
            return true;
    }
    return false;
}

// A button goes up with the code it went down with, so Ctrl let go before Q
// still releases Start.
bool InputTranslator::Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool repeat,
                          bool* changed, host::Event* out) {
    *changed = false;
    const auto held = heldKeys_.find(code);
    if (!down) {
        if (held == heldKeys_.end()) return ButtonForKey(key, ctrl) != kNoButton || PlayerKeyFor(key, code, ctrl) != 0;
        *out = {host::EventKind::KeyUp, 0, 0, held->second};
        *changed = true;
        heldKeys_.erase(held);
        return true;
    }
    if (held != heldKeys_.end()) return true;  // repeating while held
    if (const uint32_t playerKey = PlayerKeyFor(key, code, ctrl)) {
        if (repeat) return true;
        *out = {host::EventKind::PlayerKey, 0, 0, playerKey};
        *changed = true;
        return true;
    }
    const Button button = ButtonForKey(key, ctrl);
    if (button == kNoButton) return false;
    heldKeys_[code] = kButtonCodes[button];
    *out = {host::EventKind::KeyDown, 0, 0, kButtonCodes[button]};
    *changed = true;
    return true;
}

}  // namespace web
