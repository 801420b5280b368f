// kestrel-soak --games N [--seed S] [--root DIR] [--progress]
// A random player (tools/soak/random_player.h) drives the whole program on
// the headless device for N deals, with now and then a quit and a fresh
// start of the program. After every game step the
// record is checked against the rules (tools/soak/record_checker.h) and the
// status numbers on the board and the screen against the record. Exit code 0
// when every step kept the rules, 1 at the first that did not, 2 for bad
// arguments. The same seed replays the same run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/catalogue.h"
#include "common/text_escape.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/power_on.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "platform/window_proc.h"
#include "tools/common/cli.h"
#include "tools/soak/random_player.h"
#include "tools/soak/record_checker.h"

namespace {

const char* const USAGE = "usage: kestrel-soak --games N [--seed S] [--root DIR] [--progress]";

struct Options {
    uint64_t games = 0;
    uint64_t seed = 1;
    std::string root;
    bool progress = false;
};

struct Soak {
    Options options;
    soak::RandomPlayer player{1};
    soak::RecordChecker checker;
    soak::NumberReader reader;
    bool readerReady = false;
    // The beat being played.
    soak::Beat beat;
    bool beatQueued = true;
    int beatSteps = 0;
    // The step the game is about to run or running.
    bool stepPending = false;
    soak::Snapshot before{};
    uint64_t framesAtStepStart = 0;
    uint64_t runs = 0;
    uint64_t steps = 0;
    uint64_t stepsAtLastDeal = 0;
    uint64_t lastDeals = 0;
};

Soak soakRun;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "kestrel-soak: seed %llu, run %llu, deal %llu, step %llu: %s\n",
                 static_cast<unsigned long long>(soakRun.options.seed), static_cast<unsigned long long>(soakRun.runs),
                 static_cast<unsigned long long>(soakRun.checker.Deals()), static_cast<unsigned long long>(soakRun.steps),
                 what.c_str());
    std::_Exit(1);
}

void CheckFinishedStep() {
    Soak& s = soakRun;
    if (!s.stepPending) return;
    s.stepPending = false;
    ++s.steps;
    const soak::Snapshot after = soak::TakeSnapshot();
    std::string error = s.checker.CheckStep(s.before, after);
    if (error.empty() && s.checker.BoardDrawn() && s.readerReady) {
        error = s.checker.CheckStatus(s.reader, surface.backBuffer, after.record);
        if (!error.empty()) error = "back buffer: " + error;
        if (error.empty() && vdev::FramesShown() > s.framesAtStepStart) {
            error = s.checker.CheckStatus(s.reader, vdev::Screen(), after.record);
            if (!error.empty()) error = "screen: " + error;
        }
    }
    if (!error.empty()) Fail(error);
    if (s.checker.Deals() != s.lastDeals) {
        s.lastDeals = s.checker.Deals();
        s.stepsAtLastDeal = s.steps;
    } else if (s.steps - s.stepsAtLastDeal > 200000) {
        Fail("no new deal in 200000 steps");
    }
}

// Runs whenever the game finds no input: checks the step that just ended,
// then either hands the game the next beat's events or lets a step run.
void OnIdle() {
    Soak& s = soakRun;
    CheckFinishedStep();
    if (!s.readerReady) {
        const Image* digits[10];
        for (int d = 0; d < 10; ++d) digits[d] = ImageTable[DigitSlot(static_cast<char>('0' + d))];
        std::string why;
        if (!s.reader.Learn(digits, &why)) Fail("cannot read the status numbers: " + why);
        s.readerReady = true;
    }
    for (;;) {
        if (!s.beatQueued) {
            s.beatQueued = true;
            vdev::AdvanceTick(s.beat.waitMs);
            for (const host::Event& event : s.beat.events) vdev::Queue(event);
            if (!s.beat.events.empty()) return;
        }
        if (s.beatSteps < s.beat.steps) {
            ++s.beatSteps;
            s.before = soak::TakeSnapshot();
            s.framesAtStepStart = vdev::FramesShown();
            s.stepPending = true;
            return;
        }
        s.beat = s.player.Next(s.checker.Deals() >= s.options.games);
        s.beatQueued = false;
        s.beatSteps = 0;
    }
}

bool AllPicturesEmpty() {
    for (const Image* image : {addImage, barImage, shuffleImage, titleImage, menuImage, starImage})
        if (image != nullptr) return false;
    for (const Image* image : ImageTable)
        if (image != nullptr) return false;
    return true;
}

bool AllPicturesLoaded() {
    for (const Image* image : {addImage, barImage, shuffleImage, titleImage, menuImage, starImage})
        if (image == nullptr) return false;
    for (const Image* image : ImageTable)
        if (image == nullptr) return false;
    return true;
}

// One run of the program from power-on to its exit.
void RunProgram() {
    Soak& s = soakRun;
    ++s.runs;
    vdev::Reset();
    if (!s.options.root.empty()) vdev::SetRoot(s.options.root);
    vdev::SetTick(static_cast<uint32_t>(s.runs * 7919u));
    vdev::SetIdleHook(OnIdle);
    ResetGameMemory();
    s.checker.Restart();
    s.player.Restart();
    s.beat = soak::Beat{{}, 0, 0};
    s.beatQueued = true;
    s.beatSteps = 0;
    s.stepPending = false;

    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    CheckFinishedStep();  // the step whose quit test ended the program
    if (code != 0) Fail("WinMain returned " + std::to_string(code));
    if (vdev::DisplayIsOpen() || vdev::InputIsOpen()) Fail("display access still open after the window closed");
    if (AllPicturesEmpty()) return;  // the quit gesture released them
    // A close from outside ends the program without the quit gesture's release.
    if (!s.player.CloseSent() || !AllPicturesLoaded()) Fail("pictures left after the quit, or released only in part");
    ReleaseAllImages();
}

const char* const TOOL = "kestrel-soak";

[[noreturn]] void BadArgument(const std::string& what) {
    cli::Fail(TOOL, what + " (kestrel-soak --help shows the usage)");
}

// The value after an option: a whole number from low to high.
uint64_t CountAfter(const std::string& option, const char* value, uint64_t low) {
    uint64_t count = 0;
    if (value == nullptr) BadArgument(option + " needs a value");
    if (!cli::ParseNumber(value, low, UINT64_MAX, &count))
        BadArgument(option + " " + text::Quoted(value) + " is not a whole number from " + std::to_string(low));
    return count;
}

void ReadOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help") {
            std::printf("%s\nPlays N deals with a random player on the headless device, checking the rules after\n"
                        "every step; ends with 1 and the step that broke them.\n",
                        USAGE);
            std::exit(0);
        } else if (arg == "--progress") {
            options->progress = true;
        } else if (arg == "--games") {
            options->games = CountAfter(arg, value, 1);
            ++i;
        } else if (arg == "--seed") {
            options->seed = CountAfter(arg, value, 0);
            ++i;
        } else if (arg == "--root") {
            if (value == nullptr || *value == '\0') BadArgument("--root needs a folder");
            options->root = value;
            ++i;
        } else {
            BadArgument("unknown argument " + text::Quoted(arg));
        }
    }
    if (options->games == 0) BadArgument("--games N is needed");
}

}  // namespace

int main(int argc, char** argv) {
    Options& options = soakRun.options;
    ReadOptions(argc, argv, &options);
    soakRun.player = soak::RandomPlayer(options.seed);
    const auto start = std::chrono::steady_clock::now();
    uint64_t reported = 0;
    while (soakRun.checker.Deals() < options.games) {
        RunProgram();
        if (options.progress && soakRun.checker.Deals() / 1000 != reported / 1000) {
            reported = soakRun.checker.Deals();
            std::fprintf(stderr, "kestrel-soak: %llu games, %llu steps\n", static_cast<unsigned long long>(reported),
                         static_cast<unsigned long long>(soakRun.steps));
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const soak::RecordChecker& c = soakRun.checker;
    std::printf("kestrel-soak: seed %llu: %llu games, %llu steps, %llu plays, %llu draws, %llu cleared tables, "
                "%llu program runs, %.1f s; every step kept the rules\n",
                static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(c.Deals()),
                static_cast<unsigned long long>(soakRun.steps), static_cast<unsigned long long>(c.Plays()),
                static_cast<unsigned long long>(c.Draws()), static_cast<unsigned long long>(c.ClearedTables()),
                static_cast<unsigned long long>(soakRun.runs), seconds);
    return 0;
}
