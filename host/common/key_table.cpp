#include "host/common/key_table.h"

#include <cstring>

#include "game/game_record.h"
#include "host/players.h"

namespace host {

static_assert(kPlayerLastDigit == '0' + COLUMNS, "a digit key for each column");

namespace {

bool PlayerDigit(char symbol) { return symbol >= '1' && symbol <= kPlayerLastDigit; }
bool PlayerLetter(char symbol) { return symbol != '\0' && std::strchr(kPlayerLetters, symbol) != nullptr; }

KeyMeaning ButtonMeaning(Button button) { return {button, 0}; }
KeyMeaning PlayerKeyMeaning(uint32_t code) { return {Button::None, code}; }

// Ctrl+Z, U; Ctrl+Y, Ctrl+Shift+Z, Shift+U. Nothing else.
KeyMeaning UndoMeaning(const NeutralKey& key) {
    if (key.otherModifier) return {};
    if (key.ctrl && key.symbol == 'Z') return PlayerKeyMeaning(key.shift ? kPlayerKeyRedo : kPlayerKeyUndo);
    if (key.ctrl && key.symbol == 'Y') return PlayerKeyMeaning(kPlayerKeyRedo);
    if (!key.ctrl && key.symbol == 'U') return PlayerKeyMeaning(key.shift ? kPlayerKeyRedo : kPlayerKeyUndo);
    return {};
}

}  // namespace

KeyMeaning MeaningOf(const NeutralKey& key) {
    using Name = NeutralKey::Name;
    switch (key.name) {
        case Name::Up: return ButtonMeaning(Button::Up);
        case Name::Down: return ButtonMeaning(Button::Down);
        case Name::Left: return ButtonMeaning(Button::Left);
        case Name::Right: return ButtonMeaning(Button::Right);
        case Name::Space: return PlayerKeyMeaning(' ');
        case Name::Enter: return PlayerKeyMeaning(kPlayerKeyEnter);
        case Name::Escape: return PlayerKeyMeaning(kPlayerKeyEscape);
        case Name::KeypadDigit: return PlayerDigit(key.symbol) ? PlayerKeyMeaning(key.symbol) : KeyMeaning{};
        case Name::Letter:
            if (key.symbol == 'B') return ButtonMeaning(Button::B);
            if (key.symbol == 'Q') return key.ctrl ? ButtonMeaning(Button::Start) : KeyMeaning{};
            if (key.symbol == 'Z' || key.symbol == 'Y' || key.symbol == 'U') return UndoMeaning(key);
            break;
        case Name::Digit:
        case Name::Other: break;
    }
    if (key.ctrl || key.otherModifier) return {};
    const bool player = key.name == Name::Digit ? PlayerDigit(key.symbol)
                        : key.name == Name::Letter ? PlayerLetter(key.symbol)
                                                   : false;
    return player ? PlayerKeyMeaning(static_cast<uint32_t>(key.symbol)) : KeyMeaning{};
}

}  // namespace host
