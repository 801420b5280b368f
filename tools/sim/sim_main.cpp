// kestrel-sim: the whole program on the headless device, driven by a script.
// Each `step` lets the main loop run game steps; every message queued
// before it is handled first, as in the real loop. `undo` and `redo` act
// between steps, once what was queued before them is handled.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assist/undo/undo.h"
#include "common/text_escape.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/common/device_fs.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "platform/window_proc.h"
#include "tools/common/cli.h"
#include "tools/common/png_writer.h"
#include "tools/sim/script.h"

namespace {

const char* const TOOL = "kestrel-sim";
const char* const USAGE = "usage: kestrel-sim [--root DIR] [--tick0 MS] [--script FILE] [--frames DIR] [--state]";
const char* const HELP =
    "Runs the game on the headless device, driven by a script (standard input without --script).\n"
    "  --root DIR     the device root holding kestrel/images and kestrel/snd\n"
    "  --tick0 MS     the clock at start, 0 to 4294967295 (default 0)\n"
    "  --script FILE  the script, a file of at most 16 MiB\n"
    "  --frames DIR   writes the screen after each step that presented, and final.png\n"
    "  --state        prints one JSON line of the game record per step\n"
    "Exit code: the game's (0, or 1 for a missing picture); 2 for a bad script or argument;\n"
    "3 when a frame cannot be written.\n";
const char* const STATE_NAMES[] = {"Deal", "Play", "Title", "Menu", "Cleared"};
constexpr size_t SCRIPT_LIMIT = 16u << 20;
constexpr int FRAME_NOT_WRITTEN = 3;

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
    bool frameFailed = false;
    bool restored = false;  // undo or redo changed the screen since the last step began
    bool undoing = false;   // the script undoes or redoes: the history looks at every step
    assist::UndoHistory history;
};

Run run;

[[noreturn]] void Fail(const std::string& what) { cli::Fail(TOOL, what + " (see kestrel-sim --help)"); }

// The value after option i, which must be there and must not be empty or
// another option.
std::string ValueOf(int argc, char** argv, int* i) {
    const std::string option = argv[*i];
    if (*i + 1 >= argc || argv[*i + 1][0] == '\0' || std::strncmp(argv[*i + 1], "--", 2) == 0)
        Fail(option + " needs a value");
    return argv[++*i];
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("%s\n%s", USAGE, HELP);
            std::exit(0);
        }
        const bool known = arg == "--state" || arg == "--root" || arg == "--script" || arg == "--frames" || arg == "--tick0";
        if (!known) Fail("unknown argument " + text::Quoted(arg));
        if (std::find(seen.begin(), seen.end(), arg) != seen.end()) Fail(arg + " is given twice");
        seen.push_back(arg);
        if (arg == "--state") {
            options.state = true;
            continue;
        }
        const std::string value = ValueOf(argc, argv, &i);
        if (arg == "--root") options.root = value;
        if (arg == "--script") options.script = value;
        if (arg == "--frames") options.frames = value;
        uint64_t ms = 0;
        if (arg == "--tick0" && !cli::ParseNumber(value, 0, UINT32_MAX, &ms))
            Fail("--tick0 " + text::Quoted(value) + " is not milliseconds from 0 to 4294967295");
        options.tick0 = arg == "--tick0" ? static_cast<uint32_t>(ms) : options.tick0;
    }
    return options;
}

// A root that is given must be a folder; what it holds is the game's to judge.
void CheckRoot(const std::string& root) {
    struct stat info {};
    if (stat(root.c_str(), &info) != 0) Fail("--root " + text::Quoted(root) + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) Fail("--root " + text::Quoted(root) + " is not a folder");
}

// A frame that cannot be written ends the run: it is told once.
void WriteFrame(const std::string& name) {
    if (run.frameFailed) return;
    const png::Rgb picture = png::From565(vdev::Screen(), 256, 240, 320);
    const std::string path = run.options.frames + "/" + name;
    if (png::Write(path, picture)) return;
    run.frameFailed = true;
    cli::Fail(TOOL, "cannot write frame " + text::Quoted(path) + ": " + std::strerror(errno), FRAME_NOT_WRITTEN);
}

void PrintState(uint64_t step) {
    const GameRecord& g = gameRecord;
    const int state = static_cast<int>(g.gameState) >= 0 && static_cast<int>(g.gameState) <= 4 ? static_cast<int>(g.gameState) : 0;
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
        const bool presented = vdev::Presents() > run.presentsAtStepStart || run.restored;
        run.restored = false;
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
            const uint32_t code = KeySlotCode(surface.keyList, static_cast<KeySlot>(command.a));
            vdev::QueueKey(command.kind == sim::CommandKind::KeyDown, code);
            break;
        }
        case sim::CommandKind::FocusLost: vdev::QueueFocus(false); break;
        case sim::CommandKind::FocusGained: vdev::QueueFocus(true); break;
        case sim::CommandKind::Close: vdev::QueueClose(); break;
        case sim::CommandKind::Wait: vdev::AdvanceTick(command.a); break;
        case sim::CommandKind::Step: run.pendingSteps = command.a; break;
        case sim::CommandKind::Undo: run.restored |= run.history.Undo(); break;
        case sim::CommandKind::Redo: run.restored |= run.history.Redo(); break;
    }
}

bool ActsBetweenSteps(const sim::Command& command) {
    return command.kind == sim::CommandKind::Undo || command.kind == sim::CommandKind::Redo;
}

// Called whenever the game finds no message waiting: either a step is
// granted (nothing queued) or the script is read on to its next `step`. An
// undo or redo waits until what was queued before it has been handled.
void OnIdle() {
    ReportFinishedSteps();
    if (run.pendingSteps == 0) {
        while (run.next < run.commands.size() && run.pendingSteps == 0) {
            if (ActsBetweenSteps(run.commands[run.next]) && vdev::QueuedEvents() > 0) break;
            QueueCommand(run.commands[run.next++]);
        }
        if (run.next == run.commands.size() && run.pendingSteps == 0 && !run.closeQueued) {
            vdev::QueueClose();  // the script is used up: close the window, as a player would
            run.closeQueued = true;
        }
    }
    if (vdev::QueuedEvents() > 0) return;
    if (run.undoing) run.history.BetweenSteps();
    if (run.pendingSteps > 0) --run.pendingSteps;
    run.presentsAtStepStart = vdev::Presents();
}

// One line for a file of the game that cannot be opened, as the desktop
// says it: its real path and why (the game may end at once, without a word).
void SayCannotOpen(const char* devicePath, int error) {
    char real[PATH_MAX];
    const std::string root = realpath(vdev::Root().c_str(), real) != nullptr ? real : vdev::Root();
    const std::string path = devicefs::Resolve(root, devicePath);
    std::fprintf(stderr, "%s: cannot open %s: %s\n", TOOL, text::Escaped(path.empty() ? devicePath : path).c_str(),
                 error != 0 ? std::strerror(error) : "not a regular file");
}

void AtExit() {
    ReportFinishedSteps();
    if (!run.options.frames.empty()) WriteFrame("final.png");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    run.options = ParseOptions(argc, argv);
    if (!run.options.root.empty()) CheckRoot(run.options.root);
    std::string text;
    std::string problem = cli::ReadBounded(run.options.script, SCRIPT_LIMIT, &text);
    if (!problem.empty()) Fail("script: " + problem);
    if (!sim::ParseScript(text, &run.commands, &problem)) Fail("script " + problem);
    run.undoing = std::any_of(run.commands.begin(), run.commands.end(), ActsBetweenSteps);
    if (!run.options.frames.empty()) {
        problem = cli::PrepareOutputFolder(run.options.frames);
        if (!problem.empty()) Fail("--frames: " + problem);
    }
    if (!run.options.root.empty()) vdev::SetRoot(run.options.root);
    vdev::SetTick(run.options.tick0);
    vdev::SetTickStepPerRead(1);
    vdev::SetIdleHook(OnIdle);
    vdev::SetOpenFailureHook(SayCannotOpen);
    std::atexit(AtExit);  // also after a missing picture ends the process with code 1
    static WCHAR commandLine[1] = {0};
    return WinMain(nullptr, nullptr, commandLine, SW_SHOW);
}
