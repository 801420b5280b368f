// The simulator's script: one command per line, queued to the game window
// in order. Blank lines and '#' comments are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class CommandKind { Down, Up, Move, KeyDown, KeyUp, FocusLost, FocusGained, Close, Wait, Step, Undo, Redo };

struct Command {
    CommandKind kind;
    uint32_t a = 0;  // x, key slot (0..9), milliseconds or step count
    uint32_t b = 0;  // y
};

// The key names in slot order: Up Down Left Right A B C Start ExtraC0 ExtraC1.
extern const char* const KEY_NAMES[10];

// Parses the whole script; on the first bad line returns false with an
// error that names the line.
bool ParseScript(const std::string& text, std::vector<Command>* commands, std::string* error);

}  // namespace sim
