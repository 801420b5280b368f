/*
 * Turns the simulator's script text into a list of Command values. Each line loses everything from
 * '#' on and is split at whitespace; its first word picks the command, and ParseLine checks the
 * operands. Parsing stops at the first bad line with an error that names its 1-based line number.
 * Commands from the lines before it remain appended. A key command stores its index in KEY_NAMES
 * as the slot in Command::a.
 */
#include "tools/sim/script.h"

#include <sstream>

#include "common/text_escape.h"
#include "common/text_lines.h"
#include "tools/common/cli.h"

namespace sim {

// The position is the slot number, so "key C down" stores a = 6.
const char* const KEY_NAMES[10] = {"Up", "Down", "Left", "Right", "A", "B", "C", "Start", "ExtraC0", "ExtraC1"};

namespace {

// A whole decimal number within [low, high], nothing else.
bool ParseNumber(const std::string& word, uint64_t low, uint64_t high, uint32_t* value) {
    uint64_t number = 0;
    if (!cli::ParseNumber(word, low, high, &number)) return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

// words is never empty, since ParseScript skips empty lines. kind is set before the operands are
// checked, so on failure the command may be half written; the caller then discards it.
bool ParseLine(const std::vector<std::string>& words, Command* command, std::string* why) {
    const std::string& verb = words[0];
    const size_t n = words.size();
    if (verb == "down" || verb == "up" || verb == "move") {
        command->kind = verb == "down" ? CommandKind::Down : verb == "up" ? CommandKind::Up : CommandKind::Move;
        // "down 10 20" gives Down with a = 10 and b = 20, while "down 10" fails.
        if (n == 3 && ParseNumber(words[1], 0, 65535, &command->a) && ParseNumber(words[2], 0, 65535, &command->b))
            return true;
        *why = "expected '" + verb + " X Y' with X and Y from 0 to 65535";
        return false;
    }
    if (verb == "key") {
        // The loop only runs when there are three words, and names are case-sensitive. "key Start
        // up" gives KeyUp with a = 7.
        for (uint32_t slot = 0; n == 3 && slot < 10; ++slot) {
            if (words[1] != KEY_NAMES[slot] || (words[2] != "down" && words[2] != "up")) continue;
            command->kind = words[2] == "down" ? CommandKind::KeyDown : CommandKind::KeyUp;
            command->a = slot;
            return true;
        }
        *why = "expected 'key NAME down|up' with NAME one of Up Down Left Right A B C Start ExtraC0 ExtraC1";
        return false;
    }
    if (verb == "focus") {
        if (n == 2 && (words[1] == "lost" || words[1] == "gained")) {
            command->kind = words[1] == "lost" ? CommandKind::FocusLost : CommandKind::FocusGained;
            return true;
        }
        *why = "expected 'focus lost' or 'focus gained'";
        return false;
    }
    if (verb == "close") {
        command->kind = CommandKind::Close;
        if (n == 1) return true;
        *why = "expected 'close' alone";
        return false;
    }
    if (verb == "wait") {
        command->kind = CommandKind::Wait;
        if (n == 2 && ParseNumber(words[1], 0, UINT32_MAX, &command->a)) return true;
        *why = "expected 'wait MS' with MS from 0 to 4294967295";
        return false;
    }
    if (verb == "step") {
        command->kind = CommandKind::Step;
        // A bare "step" counts as one step; "step 0" is rejected.
        command->a = 1;
        if (n == 1 || (n == 2 && ParseNumber(words[1], 1, 100000000, &command->a))) return true;
        *why = "expected 'step' or 'step N' with N from 1 to 100000000";
        return false;
    }
    if (verb == "undo" || verb == "redo") {
        command->kind = verb == "undo" ? CommandKind::Undo : CommandKind::Redo;
        if (n == 1) return true;
        *why = "expected '" + verb + "' alone";
        return false;
    }
    *why = "unknown command " + text::Quoted(verb);
    return false;
}

}  // namespace

// The line number counts every line, blank and comment-only ones too, so an error points at the
// file's own line.
bool ParseScript(const std::string& text, std::vector<Command>* commands, std::string* error) {
    int number = 0;
    for (std::string line : text::SplitLines(text)) {
        ++number;
        const size_t hash = line.find('#');
        // A '#' anywhere cuts the rest, so "wait 5 # pause" becomes "wait 5".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        // Any run of spaces or tabs separates words.
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        // CommandKind has no default, so Close is only a placeholder that ParseLine overwrites.
        Command command{CommandKind::Close};
        std::string why;
        if (!ParseLine(words, &command, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        commands->push_back(command);
    }
    return true;
}

}  // namespace sim
