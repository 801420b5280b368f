// What a key means to the game, the same on every interactive host. A host
// only names its native key in these neutral terms (which key, which
// modifiers); the table below gives its meaning: a button, a player key, or
// nothing. Layout rules (which letter a key stands for) stay with the host.
#pragma once

#include <cstdint>

#include "host/common/buttons.h"

namespace host {

struct NeutralKey {
    enum class Name { Up, Down, Left, Right, Letter, Digit, KeypadDigit, Space, Enter, Escape, Other };
    Name name = Name::Other;
    char symbol = 0;             // Letter: 'A'-'Z'; Digit (top row), KeypadDigit: '0'-'9'
    bool ctrl = false;
    bool shift = false;          // Shift only tells the redo keys from the undo keys
    bool otherModifier = false;  // Alt or the logo key, on a host that tells them apart
};

struct KeyMeaning {
    Button button = Button::None;
    uint32_t playerKey = 0;  // 0: none
    bool Nothing() const { return button == Button::None && playerKey == 0; }
};

// The arrows are the arrow buttons and B is button B, whatever the
// modifiers; Start is Ctrl+Q only. The keypad's digits, Space, Enter and
// Escape are player keys with any modifier; the top row's digits and the
// letters only without Ctrl or another modifier, which leaves those
// shortcuts to the system. Undo is Ctrl+Z and U; redo is Ctrl+Y, Ctrl+Shift+Z
// and Shift+U; with another modifier they are the system's. Shift changes no
// other key. Only the keys the players' layer takes are claimed.
// Called by every interactive host for each key it is given.
KeyMeaning MeaningOf(const NeutralKey& key);

}  // namespace host
