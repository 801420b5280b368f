// The simulator's script parser on arbitrary text: a script it accepts holds
// only commands within their ranges and reads back the same when written out
// again; a script it refuses is refused with the number of a line it has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text_lines.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/sim/script.h"

namespace {

// Turns a parsed command back into script text, one command per call; the read-back check below
// relies on the parser reading this text to the same kind, a and b. The key cases index KEY_NAMES
// with c.a, and the loop runs CheckRanges first, so a slot above 9 aborts before that index is
// used.
std::string Write(const sim::Command& c) {
    using sim::CommandKind;
    switch (c.kind) {
        case CommandKind::Down: return "down " + std::to_string(c.a) + " " + std::to_string(c.b);
        case CommandKind::Up: return "up " + std::to_string(c.a) + " " + std::to_string(c.b);
        case CommandKind::Move: return "move " + std::to_string(c.a) + " " + std::to_string(c.b);
        case CommandKind::KeyDown: return std::string("key ") + sim::KEY_NAMES[c.a] + " down";
        case CommandKind::KeyUp: return std::string("key ") + sim::KEY_NAMES[c.a] + " up";
        case CommandKind::FocusLost: return "focus lost";
        case CommandKind::FocusGained: return "focus gained";
        case CommandKind::Close: return "close";
        case CommandKind::Wait: return "wait " + std::to_string(c.a);
        case CommandKind::Step: return "step " + std::to_string(c.a);
        case CommandKind::Undo: return "undo";
        case CommandKind::Redo: return "redo";
    }
    // A kind matching none of the cases ends here; Fail never returns, so no value is returned
    // after it.
    fuzz::Fail("a command of unknown kind %d", static_cast<int>(c.kind));
}

// Stylus positions must fit 16 bits, key slots lie in 0..9, and a step count lies in 1..100000000;
// Wait and the commands without arguments are not checked.
void CheckRanges(const sim::Command& c) {
    using sim::CommandKind;
    switch (c.kind) {
        case CommandKind::Down:
        case CommandKind::Up:
        case CommandKind::Move:
            if (c.a > 65535 || c.b > 65535) fuzz::Fail("a stylus command at (%u, %u)", c.a, c.b);
            return;
        case CommandKind::KeyDown:
        case CommandKind::KeyUp:
            if (c.a > 9) fuzz::Fail("a key command for slot %u", c.a);
            return;
        case CommandKind::Step:
            if (c.a < 1 || c.a > 100000000) fuzz::Fail("step %u", c.a);
            return;
        default:
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<sim::Command> commands;
    std::string error;
    const bool ok = sim::ParseScript(text, &commands, &error);
    // The line count bounds both the line number in a refusal and the number of commands accepted.
    const std::size_t lines = text::SplitLines(text).size();
    if (!ok) {
        std::size_t line = 0;
        if (std::sscanf(error.c_str(), "line %zu: ", &line) != 1 || line < 1 || line > lines)
            fuzz::Fail("refused with \"%s\" (%zu lines)", error.c_str(), lines);
        return 0;
    }
    // Each line gives at most one command, so more commands than lines means some line gave two.
    if (commands.size() > lines) fuzz::Fail("%zu commands from %zu lines", commands.size(), lines);
    std::string again;
    for (const sim::Command& c : commands) {
        CheckRanges(c);
        // Each command is written on its own newline-ended line.
        again += Write(c) + "\n";
    }
    std::vector<sim::Command> reread;
    // The written text must parse, with the same count and each command the same kind, a and b.
    if (!sim::ParseScript(again, &reread, &error)) fuzz::Fail("its own output refused: %s", error.c_str());
    if (reread.size() != commands.size()) fuzz::Fail("%zu commands read back as %zu", commands.size(), reread.size());
    for (std::size_t k = 0; k < commands.size(); ++k)
        if (reread[k].kind != commands[k].kind || reread[k].a != commands[k].a || reread[k].b != commands[k].b)
            fuzz::Fail("command %zu reads back otherwise: %s", k, Write(commands[k]).c_str());
    return 0;
}
