// kestrel-sim: the whole program on the headless device, driven by a script.
// Each `step` lets the main loop run game steps; every message queued
// before it is handled first, as in the real loop.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "tools/common/png_writer.h"
#include "tools/sim/script.h"

namespace {

const char* const USAGE = "usage: kestrel-sim [--root DIR] [--tick0 MS] [--script FILE] [--frames DIR] [--state]";
const char* const STATE_NAMES[] = {"Deal", "Play", "Title", "Menu", "Cleared"};

struct Options {
    std::string root;
    uint32_t tick0 = 0;
    std::string script;  // empty: standard input
    std::string frames;
    bool state = false;
};

struct Run {
    Options options;
    std::vector<sim::Command> commands;
    size_t next = 0;
    uint64_t pendingSteps = 0;
    uint64_t reportedSteps = 0;
    uint64_t presentsAtStepStart = 0;
    bool closeQueued = false;
};

Run run;

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "kestrel-sim: %s\n%s\n", why.c_str(), USAGE);
    std::exit(2);
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--state") {
            options->state = true;
        } else if ((arg == "--root" || arg == "--script" || arg == "--frames" || arg == "--tick0") && hasValue) {
            const std::string value = argv[++i];
            if (arg == "--root") options->root = value;
            if (arg == "--script") options->script = value;
            if (arg == "--frames") options->frames = value;
            if (arg == "--tick0") {
                char* end = nullptr;
                errno = 0;
                const unsigned long long ms = std::strtoull(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || value[0] == '-' || errno != 0 || ms > UINT32_MAX)
                    Usage("--tick0 takes milliseconds from 0 to 4294967295");
                options->tick0 = static_cast<uint32_t>(ms);
            }
        } else {
            const bool takesValue = arg == "--root" || arg == "--script" || arg == "--frames" || arg == "--tick0";
            Usage(takesValue ? arg + " needs a value" : "unknown argument '" + arg + "'");
        }
    }
    return true;
}

std::string ReadScript(const std::string& path) {
    std::ostringstream text;
    if (path.empty()) {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) Usage("cannot read script '" + path + "'");
    text << file.rdbuf();
    return text.str();
}

void WriteFrame(const std::string& name) {
    const png::Rgb picture = png::From565(vdev::Screen(), 256, 240, 320);
    const std::string path = run.options.frames + "/" + name;
    if (!png::Write(path, picture)) std::fprintf(stderr, "kestrel-sim: cannot write %s\n", path.c_str());
}

void PrintState(uint64_t step) {
    const GameRecord& g = gameRecord;
    const int state = g.gameState >= 0 && g.gameState <= 4 ? g.gameState : 0;
    std::printf("{\"step\":%llu,\"state\":\"%s\",\"score\":%u,\"superBonus\":%u,\"stockLeft\":%d,\"cardsDealt\":%d,"
                "\"wasteRank\":%d,\"wasteOffset\":%d,\"dealSeed\":%d,\"carryScore\":%d,\"replayDeal\":%d,"
                "\"tapLatch\":%d,\"tableau\":[",
                static_cast<unsigned long long>(step), STATE_NAMES[state], g.score, g.superBonus, g.stockLeft,
                g.cardsDealt, g.wasteRank, g.wasteOffset, g.dealSeed, g.carryScore, g.replayDeal, tapLatch);
    for (int col = 1; col <= COLUMNS; ++col) {
        std::printf("%s[", col > 1 ? "," : "");
        for (int row = 1; row <= ROWS; ++row) std::printf("%s%d", row > 1 ? "," : "", g.Tableau[col][row]);
        std::printf("]");
    }
    std::printf("],\"deck\":[");
    for (int p = 1; p <= DECK_CARDS; ++p) std::printf("%s%d", p > 1 ? "," : "", g.Deck[p]);
    std::printf("],\"presents\":%llu,\"sounds\":%zu,\"tick\":%u}\n", static_cast<unsigned long long>(vdev::Presents()),
                vdev::Sounds().size(), vdev::PeekTick());
    std::fflush(stdout);
}

// Every step the device counted has ended by the time the game asks for
// input again (or the program ends).
void ReportFinishedSteps() {
    while (run.reportedSteps < vdev::Steps()) {
        ++run.reportedSteps;
        const bool presented = vdev::Presents() > run.presentsAtStepStart;
        if (run.options.state) PrintState(run.reportedSteps);
        if (presented && !run.options.frames.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "step-%05llu.png", static_cast<unsigned long long>(run.reportedSteps));
            WriteFrame(name);
        }
    }
}

void QueueCommand(const sim::Command& command) {
    using host::EventKind;
    switch (command.kind) {
        case sim::CommandKind::Down: vdev::QueueStylus(EventKind::StylusDown, command.a, command.b); break;
        case sim::CommandKind::Up: vdev::QueueStylus(EventKind::StylusUp, command.a, command.b); break;
        case sim::CommandKind::Move: vdev::QueueStylus(EventKind::StylusMove, command.a, command.b); break;
        case sim::CommandKind::KeyDown:
        case sim::CommandKind::KeyUp: {
            const uint32_t code = command.a < 8 ? vdev::KeyCode(static_cast<int>(command.a)) : 0xC0 + (command.a - 8);
            vdev::QueueKey(command.kind == sim::CommandKind::KeyDown, code);
            break;
        }
        case sim::CommandKind::FocusLost: vdev::QueueFocus(false); break;
        case sim::CommandKind::FocusGained: vdev::QueueFocus(true); break;
        case sim::CommandKind::Close: vdev::QueueClose(); break;
        case sim::CommandKind::Wait: vdev::AdvanceTick(command.a); break;
        case sim::CommandKind::Step: run.pendingSteps = command.a; break;
    }
}

// Called whenever the game finds no message waiting: either a step is
// granted (nothing queued) or the script is read on to its next `step`.
void OnIdle() {
    ReportFinishedSteps();
    if (run.pendingSteps == 0) {
        while (run.next < run.commands.size() && run.pendingSteps == 0) QueueCommand(run.commands[run.next++]);
        if (run.next == run.commands.size() && run.pendingSteps == 0 && !run.closeQueued) {
            vdev::QueueClose();  // the script is used up: close the window, as a player would
            run.closeQueued = true;
        }
    }
    if (vdev::QueuedEvents() > 0) return;
    if (run.pendingSteps > 0) --run.pendingSteps;
    run.presentsAtStepStart = vdev::Presents();
}

void AtExit() {
    ReportFinishedSteps();
    if (!run.options.frames.empty()) WriteFrame("final.png");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    ParseOptions(argc, argv, &run.options);
    std::string error;
    if (!sim::ParseScript(ReadScript(run.options.script), &run.commands, &error)) {
        std::fprintf(stderr, "kestrel-sim: script %s\n", error.c_str());
        return 2;
    }
    if (!run.options.frames.empty()) {
        mkdir(run.options.frames.c_str(), 0755);
        struct stat info;
        if (stat(run.options.frames.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            Usage("cannot make frames folder '" + run.options.frames + "'");
    }
    if (!run.options.root.empty()) vdev::SetRoot(run.options.root);
    vdev::SetTick(run.options.tick0);
    vdev::SetTickStepPerRead(1);
    vdev::SetIdleHook(OnIdle);
    std::atexit(AtExit);  // also after a missing picture ends the process with code 1
    static WCHAR commandLine[1] = {0};
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
