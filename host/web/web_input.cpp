#include "host/web/web_input.h"

#include <cctype>

namespace web {

namespace {

// The one character after prefix in a physical key's name ('7' in
// "Digit7"), or '\0' when the name is not prefix and one more character.
char After(const std::string& prefix, const std::string& code) {
    return code.size() == prefix.size() + 1 && code.compare(0, prefix.size(), prefix) == 0 ? code.back() : '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

host::NeutralKey NeutralKeyFor(const std::string& key, const std::string& code, bool ctrl, bool shift) {
    using Name = host::NeutralKey::Name;
    host::NeutralKey neutral;
    neutral.ctrl = ctrl;
    neutral.shift = shift;
    const char keypad = After("Numpad", code), digit = After("Digit", code), letterKey = After("Key", code);
    const bool latinLetter = key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])) != 0;
    const bool otherScript = !key.empty() && static_cast<unsigned char>(key[0]) >= 0x80;  // e.g. Cyrillic
    if (keypad >= '1' && keypad <= '7') {
        neutral.name = Name::KeypadDigit;  // with Num Lock off too; 8, 9 and 0 are then the arrows and others
        neutral.symbol = keypad;
    } else if (key == "ArrowUp") {
        neutral.name = Name::Up;
    } else if (key == "ArrowDown") {
        neutral.name = Name::Down;
    } else if (key == "ArrowLeft") {
        neutral.name = Name::Left;
    } else if (key == "ArrowRight") {
        neutral.name = Name::Right;
    } else if (key == " ") {
        neutral.name = Name::Space;
    } else if (key == "Enter") {
        neutral.name = Name::Enter;
    } else if (key == "Escape") {
        neutral.name = Name::Escape;
    } else if (IsDigit(digit)) {
        neutral.name = Name::Digit;
        neutral.symbol = digit;
    } else if (latinLetter) {
        neutral.name = Name::Letter;
        neutral.symbol = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    } else if (otherScript && letterKey >= 'A' && letterKey <= 'Z') {
        neutral.name = Name::Letter;
        neutral.symbol = letterKey;
    }
    return neutral;
}

bool InputTranslator::Pointer(PointerAction action, int x, int y, host::Event* out) {
    return stylus_.Pointer(action, x, y, out);
}

// A button goes up with the code it went down with, so Ctrl let go before Q
// still releases Start.
bool InputTranslator::Key(bool down, const std::string& key, const std::string& code, bool ctrl, bool shift,
                          bool repeat, bool* changed, host::Input* out) {
    *changed = false;
    const host::KeyMeaning meaning = host::MeaningOf(NeutralKeyFor(key, code, ctrl, shift));
    const auto held = heldKeys_.find(code);
    if (!down) {
        if (held == heldKeys_.end()) return !meaning.Nothing();
        *out = host::DeviceInput({host::EventKind::KeyUp, 0, 0, held->second});
        *changed = true;
        heldKeys_.erase(held);
        return true;
    }
    if (held != heldKeys_.end()) return true;  // repeating while held
    if (meaning.playerKey != 0) {
        if (repeat) return true;
        *out = host::PlayerKeyInput(meaning.playerKey);
        *changed = true;
        return true;
    }
    if (meaning.button == host::Button::None) return false;
    heldKeys_[code] = host::CodeOf(meaning.button);
    *out = host::DeviceInput({host::EventKind::KeyDown, 0, 0, host::CodeOf(meaning.button)});
    *changed = true;
    return true;
}

}  // namespace web
