// kestrel-soak --games N [--seed S] [--root DIR] [--progress]
// A random player drives the whole program on the headless device for N
// deals: taps biased toward playable columns, the stock, the menu and the
// banner, button presses, stylus drags, focus changes and waits, and now and
// then a quit and a fresh start of the program. After every game step the
// record is checked against the rules (tools/soak/record_checker.h) and the
// status numbers on the board and the screen against the record. Exit code 0
// when every step kept the rules, 1 at the first that did not, 2 for bad
// arguments. The same seed replays the same run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "platform/window_proc.h"
#include "tools/common/power_on.h"
#include "tools/soak/record_checker.h"

namespace {

const char* const USAGE = "usage: kestrel-soak --games N [--seed S] [--root DIR] [--progress]";

struct Options {
    uint64_t games = 0;
    uint64_t seed = 1;
    std::string root;
    bool progress = false;
};

// One beat of the player: events handled together, a wait on the clock, then
// some game steps with no new input.
struct Beat {
    std::vector<host::Event> events;
    uint32_t waitMs = 0;
    int steps = 1;
};

host::Event Stylus(host::EventKind kind, int x, int y) {
    return {kind, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0};
}
host::Event Key(bool down, uint32_t code) { return {down ? host::EventKind::KeyDown : host::EventKind::KeyUp, 0, 0, code}; }
host::Event Focus(bool gained) { return {gained ? host::EventKind::FocusGained : host::EventKind::FocusLost, 0, 0, 0}; }

class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}

    void Restart() {
        plan_.clear();
        held_.clear();
        closeSent_ = false;
        quitAsked_ = false;
    }
    bool CloseSent() const { return closeSent_; }
    bool QuitAsked() const { return quitAsked_; }

    // The next beat, planned from what the screen shows.
    Beat Next(bool wantQuit) {
        if (plan_.empty()) Plan(wantQuit);
        Beat beat = plan_.front();
        plan_.pop_front();
        return beat;
    }

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    uint32_t KeyCode(int slot) { return slot < 8 ? vdev::KeyCode(slot) : 0xC0u + static_cast<uint32_t>(slot - 8); }

    void Add(std::vector<host::Event> events, int steps = 1, uint32_t waitMs = 0) {
        plan_.push_back({std::move(events), waitMs, steps});
    }

    // A touch at (x, y): down, held for some steps, perhaps slid, then lifted.
    // Now and then down and up are both handled before the next step.
    void Tap(int x, int y) {
        if (Chance(0.05)) {
            Add({Stylus(host::EventKind::StylusDown, x, y), Stylus(host::EventKind::StylusUp, x, y)});
            return;
        }
        Add({Stylus(host::EventKind::StylusDown, x, y)}, Chance(0.8) ? 1 : Uniform(2, 4));
        if (Chance(0.1)) {
            x = Uniform(0, 239);
            Add({Stylus(host::EventKind::StylusMove, x, y)}, Uniform(1, 2));
        }
        Add({Stylus(host::EventKind::StylusUp, x, y)});
    }

    void Press(int slot, int holdSteps = 1) {
        Add({Key(true, KeyCode(slot))}, holdSteps);
        Add({Key(false, KeyCode(slot))});
    }

    std::vector<int> PlayableColumns() const {
        const GameRecord& g = gameRecord;
        std::vector<int> columns;
        for (int col = 1; col <= COLUMNS; ++col) {
            for (int row = ROWS; row >= 1; --row) {
                const CardId card = g.Tableau[col][row];
                if (card <= 0) continue;
                const int r = (card - 1) % 13 + 1, w = g.wasteRank;
                if (r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13)) columns.push_back(col);
                break;
            }
        }
        return columns;
    }

    // The playable column after whose card the most columns play next.
    int BestColumn(const std::vector<int>& playable) const {
        const GameRecord& g = gameRecord;
        int best = playable.front(), bestFollowers = -1;
        for (int col : playable) {
            int row = ROWS;
            while (g.Tableau[col][row] <= 0) --row;
            const int w = (g.Tableau[col][row] - 1) % 13 + 1;
            int followers = 0;
            for (int other = 1; other <= COLUMNS; ++other) {
                for (int r = other == col ? row - 1 : ROWS; r >= 1; --r) {
                    const CardId card = g.Tableau[other][r];
                    if (card <= 0) continue;
                    const int rank = (card - 1) % 13 + 1;
                    followers += rank == w + 1 || w == rank + 1 || (rank == 13 && w == 1) || (rank == 1 && w == 13);
                    break;
                }
            }
            if (followers > bestFollowers) {
                best = col;
                bestFollowers = followers;
            }
        }
        return best;
    }

    void Quit() {
        quitAsked_ = true;
        switch (Uniform(0, 2)) {
            case 0: Press(Start); break;
            case 1: Tap(Uniform(181, 239), Uniform(0, 19)); break;
            default:
                closeSent_ = true;
                Add({{host::EventKind::Close, 0, 0, 0}});
                break;
        }
    }

    void MenuChoice() {
        const int pick = Uniform(0, 99);
        if (pick < 30) {
            Tap(Uniform(0, 63), Uniform(18, 44));  // new deal
        } else if (pick < 45) {
            Tap(Uniform(0, 63), Uniform(46, 67));  // replay
        } else if (pick < 90) {
            Tap(Uniform(0, 63), Uniform(69, 88));  // resume
        } else {
            Tap(Uniform(0, 239), Uniform(0, 319));
        }
    }

    void Plan(bool wantQuit) {
        const GameRecord& g = gameRecord;
        if (wantQuit || Chance(0.0005)) return Quit();
        // Keys left held by an earlier beat are let go sooner or later.
        if (!held_.empty() && Chance(0.3)) {
            std::vector<host::Event> ups;
            for (uint32_t code : held_) ups.push_back(Key(false, code));
            held_.clear();
            return Add(ups);
        }
        switch (g.gameState) {
            case Title:
                return Chance(0.9) ? Tap(Uniform(0, 179), Uniform(0, 319)) : Add({}, Uniform(1, 3));
            case Menu:
                return Chance(0.85) ? MenuChoice() : Add({}, 1);
            case Deal:
            case Cleared:
                return Add({}, 1, Chance(0.2) ? static_cast<uint32_t>(Uniform(0, 5000)) : 0);
            case Play:
                break;
        }
        const std::vector<int> playable = PlayableColumns();
        // Mostly a player who plays what plays and draws when nothing does,
        // so that tables get cleared; otherwise anything at all.
        if (!playable.empty() && Chance(0.75)) return Tap((BestColumn(playable) - 1) * 34 + Uniform(0, 33), Uniform(21, 267));
        if (playable.empty() && g.cardsDealt < DECK_CARDS && Chance(0.6)) {
            if (Chance(0.5)) return Tap(Uniform(0, 33), Uniform(269, 319));
            return Press(A, Chance(0.8) ? 1 : Uniform(2, 4));
        }
        if (playable.empty() && g.cardsDealt >= DECK_CARDS && Chance(0.6)) {
            // A dead deal: usually a new one from the menu.
            Chance(0.5) ? Tap(Uniform(0, 49), Uniform(0, 19)) : Press(C);
            return MenuChoice();
        }
        const int pick = Uniform(0, 999);
        if (pick < 250) return Tap(Uniform(0, 239), Uniform(21, 267));  // any column
        if (pick < 450) {  // the stock, by touch or by A
            if (Chance(0.5)) return Tap(Uniform(0, 33), Uniform(269, 319));
            if (Chance(0.2)) {  // A held through a few touches: the latch stays set
                Add({Key(true, KeyCode(A))});
                Tap(Uniform(0, 239), Uniform(21, 267));
                return Add({Key(false, KeyCode(A))});
            }
            return Press(A, Chance(0.8) ? 1 : Uniform(2, 4));
        }
        if (pick < 500) {  // the menu
            if (Chance(0.5)) Tap(Uniform(0, 49), Uniform(0, 19)); else Press(C, Uniform(1, 2));
            return MenuChoice();
        }
        if (pick < 580) {  // the banner, held a while, perhaps slid off
            const int x = Uniform(81, 159), y = Uniform(0, 19);
            Add({Stylus(host::EventKind::StylusDown, x, y)}, Uniform(1, 4));
            if (Chance(0.3)) Add({Stylus(host::EventKind::StylusMove, Uniform(0, 239), Uniform(21, 319))}, Uniform(1, 2));
            return Add({Stylus(host::EventKind::StylusUp, Uniform(0, 179), Uniform(20, 319))});
        }
        if (pick < 700) {  // any button, any code; some stay held
            uint32_t code = KeyCode(Uniform(0, 9));
            if (code == KeyCode(Start)) code = KeyCode(B);  // Start quits: only in Quit()
            if (Chance(0.2)) code = static_cast<uint32_t>(rng_());
            if (Chance(0.2)) code |= static_cast<uint32_t>(Uniform(1, 0xFFFF)) << 16;  // above bit 15: ignored
            if ((code & 0xFFFF) == KeyCode(Start)) code = KeyCode(B);
            if (Chance(0.3)) {
                held_.push_back(code);
                return Add({Key(true, code)}, Uniform(1, 3));
            }
            Add({Key(true, code)}, Uniform(1, 3));
            return Add({Key(false, code)});
        }
        if (pick < 800) {  // a drag across the board
            int x = Uniform(0, 239), y = Uniform(0, 319);
            if (y <= 19 && x >= 181) y = 20;  // not through the quit corner
            Add({Stylus(host::EventKind::StylusDown, x, y)});
            for (int moves = Uniform(1, 6); moves > 0; --moves) {
                x = Uniform(0, 239);
                y = Uniform(20, 319);
                Add({Stylus(host::EventKind::StylusMove, x, y)}, Uniform(0, 1));
            }
            return Add({Stylus(host::EventKind::StylusUp, x, y)});
        }
        if (pick < 860) {  // focus lost and regained, with play in between
            Add({Focus(false)}, Uniform(0, 3));
            if (Chance(0.5)) Tap(Uniform(0, 239), Uniform(21, 267));
            return Add({Focus(true)}, Uniform(0, 2));
        }
        if (pick < 910) return Add({}, Uniform(1, 3), static_cast<uint32_t>(Uniform(0, 100000)));  // a wait
        if (pick < 960) return Add({}, Uniform(1, 5));                                            // idle steps
        // Anywhere at all, positions past the screen included, but not the quit corner.
        int x = Chance(0.8) ? Uniform(0, 239) : Uniform(0, 65535), y = Chance(0.8) ? Uniform(0, 319) : Uniform(0, 65535);
        if (x >= 181 && y <= 19) y = 20;
        Tap(x, y);
    }

    std::mt19937_64 rng_;
    std::deque<Beat> plan_;
    std::vector<uint32_t> held_;
    bool closeSent_ = false;
    bool quitAsked_ = false;
};

struct Soak {
    Options options;
    Player player{1};
    soak::RecordChecker checker;
    soak::NumberReader reader;
    bool readerReady = false;
    // The beat being played.
    Beat beat;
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
    s.beat = Beat{{}, 0, 0};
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

bool ParseCount(const char* text, uint64_t* value) {
    char* end = nullptr;
    if (text == nullptr || *text == '\0' || *text == '-') return false;
    *value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    Options& options = soakRun.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--progress") {
            options.progress = true;
        } else if (arg == "--games" && ParseCount(value, &options.games)) {
            ++i;
        } else if (arg == "--seed" && ParseCount(value, &options.seed)) {
            ++i;
        } else if (arg == "--root" && value != nullptr) {
            options.root = value;
            ++i;
        } else {
            std::fprintf(stderr, "kestrel-soak: bad argument '%s'\n%s\n", arg.c_str(), USAGE);
            return 2;
        }
    }
    if (options.games == 0) {
        std::fprintf(stderr, "kestrel-soak: --games N is needed\n%s\n", USAGE);
        return 2;
    }
    soakRun.player = Player(options.seed);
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
