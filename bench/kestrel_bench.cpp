// The game's hot paths on the headless device, each beside its floor: a
// frame's worth of memcpy for the drawing, one read per file for the
// loading, the bare start and end of the process for a whole game, the
// verdict alone for a hint's search. The plain versions the tests hold the
// game to run beside the game's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "assist/assistant/analyst.h"
#include "assist/keep/kept_deal.h"
#include "assist/keep/kept_stores.h"
#include "bench/against_floor.h"
#include "bench/summary_reporter.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "gfx/reference/plain_drawing.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "savestate/snapshot.h"
#include "solver/game_deal.h"

extern char** environ;

namespace {

constexpr int DEAL_SEED = 2024;
constexpr int PRESENTS_PER_DEAL = 53;  // 52 while shuffling, one for the dealt table
constexpr double BLEND_ENTRIES = 253.0 * 253.0 + 249.0 * 249.0;

// ---- The world: the build's art loaded, the tables built, a dealt table ----

bool ArtPresent() {
    struct stat info;
    return stat((vdev::Root() + "/kestrel/images/add.bmp").c_str(), &info) == 0;
}

bool EnsureWorld(benchmark::State& state) {
    static bool ready = false;
    if (ready) return true;
    vdev::Reset();
    host::DisplayOpen();
    host::InputOpen();
    if (!ArtPresent()) {
        state.SkipWithError(("no art under " + vdev::Root() + " (build the art target)").c_str());
        return false;
    }
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);
    ready = true;
    return true;
}

void DealTable() {
    gameRecord = GameRecord{};
    gameRecord.dealSeed = DEAL_SEED;
    gameRecord.replayDeal = 1;
    gameRecord.gameState = GameState::Deal;
    StartDeal();
    gameRecord.score = 123456;  // a few digits more for the status line
    gameRecord.superBonus = 64;
}

void EmptyTable() {
    DealTable();
    for (auto& column : gameRecord.Tableau)
        for (CardId& cell : column) cell = 0;
}

plain::Canvas& PlainCanvas() {
    static plain::Canvas* canvas = [] {
        auto* made = new plain::Canvas();
        plain::BuildBlendTables(*made, BLEND_ALPHA);
        return made;
    }();
    return *canvas;
}

// ---- Floors ----

// A plain memcpy of one frame between two buffers of its own.
void CopyFrame() {
    static std::vector<uint16_t> from(BACK_BUFFER_PIXELS, BACKGROUND), to(BACK_BUFFER_PIXELS);
    std::memcpy(to.data(), from.data(), BACK_BUFFER_BYTES);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
}

// Every entry the tables fill, written with a constant: the stores alone.
void FillBlendEntries() {
    static std::vector<int32_t> table(BLEND_ROW * BLEND_ROW);
    for (const int32_t n : {252, 248})
        for (int32_t s = 0; s <= n; ++s) std::fill_n(table.data() + s * BLEND_ROW, n + 1, n);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
}

// ---- Drawing ----

void BM_Present(benchmark::State& state) {
    if (!EnsureWorld(state)) return;
    DealTable();
    kbench::AgainstFloor(state, [] { surface.Present(); }, CopyFrame);
}

void BM_RedrawBoard(benchmark::State& state, bool full, bool plainVersion) {
    if (!EnsureWorld(state)) return;
    full ? DealTable() : EmptyTable();
    plain::Canvas& canvas = PlainCanvas();
    std::memcpy(canvas.pixels.data(), surface.backBuffer, BACK_BUFFER_BYTES);
    const GameRecord record = gameRecord;
    if (plainVersion) {
        kbench::AgainstFloor(state, [&] { plain::RedrawBoard(canvas, record); }, CopyFrame);
    } else {
        kbench::AgainstFloor(state, [] { RedrawBoard(); }, CopyFrame);
    }
    gameRecord.gameState = GameState::Play;
}

// The same full table with every card picture replaced by noise: the most
// the blended blit's memo of mixed fours can cost, since nothing recurs.
void BM_RedrawNoiseCards(benchmark::State& state, bool plainVersion) {
    if (!EnsureWorld(state)) return;
    DealTable();
    std::vector<std::vector<uint16_t>> noise(DECK_CARDS, std::vector<uint16_t>(CARD_WIDTH * CARD_HEIGHT));
    std::vector<Image> pictures(DECK_CARDS);
    Image* art[DECK_CARDS];
    uint32_t seed = 12345;
    for (int card = 0; card < DECK_CARDS; ++card) {
        for (uint16_t& pixel : noise[card]) pixel = static_cast<uint16_t>((seed = seed * 1664525u + 1013904223u) >> 16);
        pictures[card] = Image{noise[card].data(), CARD_WIDTH * CARD_HEIGHT};
        art[card] = ImageTable[card];
        ImageTable[card] = &pictures[card];
    }
    plain::Canvas& canvas = PlainCanvas();
    const GameRecord record = gameRecord;
    if (plainVersion) {
        kbench::AgainstFloor(state, [&] { plain::RedrawBoard(canvas, record); }, CopyFrame);
    } else {
        kbench::AgainstFloor(state, [] { RedrawBoard(); }, CopyFrame);
    }
    for (int card = 0; card < DECK_CARDS; ++card) ImageTable[card] = art[card];
}

void BM_BuildBlendTables(benchmark::State& state, bool plainVersion) {
    if (!EnsureWorld(state)) return;
    if (plainVersion) {
        plain::Canvas& canvas = PlainCanvas();
        kbench::AgainstFloor(state, [&] { plain::BuildBlendTables(canvas, BLEND_ALPHA); }, FillBlendEntries);
    } else {
        kbench::AgainstFloor(state, [] { surface.BuildBlendTables(BLEND_ALPHA); }, FillBlendEntries);
    }
    state.counters["entries_per_s"] = state.counters["per_s"].value * BLEND_ENTRIES;
}

// ---- Loading ----

std::vector<std::string> ArtFiles() {
    std::vector<std::string> names = {"add", "bar", "shuffle", "title", "menu", "star", "100"};
    for (int digit = 1; digit <= 9; ++digit) names.push_back(std::to_string(100 + digit));
    for (int card = 1; card <= 52; ++card) names.push_back(std::to_string(card));
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(vdev::Root() + "/kestrel/images/" + name + ".bmp");
    return files;
}

void BM_LoadAllImages(benchmark::State& state) {
    if (!EnsureWorld(state)) return;
    const std::vector<std::string> files = ArtFiles();
    std::vector<std::vector<char>> bytes;
    for (const std::string& file : files) {
        struct stat info;
        if (stat(file.c_str(), &info) != 0) {
            state.SkipWithError(("missing " + file).c_str());
            return;
        }
        bytes.emplace_back(static_cast<std::size_t>(info.st_size));
    }
    bool readAll = true;
    const auto readEach = [&] {
        for (std::size_t k = 0; k < files.size(); ++k) {
            const int fd = open(files[k].c_str(), O_RDONLY);
            const ssize_t got = fd >= 0 ? read(fd, bytes[k].data(), bytes[k].size()) : -1;
            if (fd >= 0) close(fd);
            readAll = readAll && got == static_cast<ssize_t>(bytes[k].size());
        }
    };
    kbench::AgainstFloor(state, LoadAllImages, readEach, ReleaseAllImages);
    if (!readAll) state.SkipWithError("the floor's reads came up short");
    ReleaseAllImages();
    LoadAllImages();  // the world goes on with its pictures
}

// ---- Whole runs ----

void BM_StartDeal(benchmark::State& state) {
    if (!EnsureWorld(state)) return;
    DealTable();
    const auto deal = [] {
        gameRecord.dealSeed = DEAL_SEED;
        gameRecord.replayDeal = 1;
        StartDeal();
    };
    kbench::AgainstFloor(state, deal, [] {
        for (int k = 0; k < PRESENTS_PER_DEAL; ++k) CopyFrame();
    });
}

std::string BinFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    std::string exe(path);
    return exe.substr(0, exe.rfind('/'));
}

// One whole game as a player might script it: the title, the deal, then
// rounds of tapping every column twice and drawing, until the stock is
// spent; then Start quits.
std::string WholeGameScript() {
    std::string script = "down 120 160\nstep\nup 120 160\nstep\n";
    for (int round = 0; round <= 16; ++round) {
        for (int col = 1; col <= COLUMNS; ++col) {
            const std::string x = std::to_string(ColumnX(col) + 16);
            for (int tap = 0; tap < 2; ++tap) script += "down " + x + " 150\nstep\nup " + x + " 150\nstep\n";
        }
        script += "key A down\nstep\nkey A up\nstep\n";
    }
    return script + "key Start down\nstep\n";
}

// Runs a program with its output thrown away; gives its exit code, or -1.
int Run(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The steps a script runs, counted from the simulator's per-step records.
long CountSteps(const std::string& sim, const std::string& script) {
    std::FILE* pipe = popen((sim + " --state --script " + script + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return -1;
    long steps = 0;
    char line[16384];
    while (std::fgets(line, sizeof line, pipe) != nullptr) steps += std::strncmp(line, "{\"step\":", 8) == 0;
    return pclose(pipe) == 0 ? steps : -1;
}

void BM_WholeGame(benchmark::State& state) {
    const std::string sim = BinFolder() + "/kestrel-sim";
    char scriptPath[] = "/tmp/kestrel-bench-game-XXXXXX";
    const int fd = mkstemp(scriptPath);
    const std::string script = WholeGameScript();
    const bool written = fd >= 0 && write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    if (fd >= 0) close(fd);
    const long steps = written ? CountSteps(sim, scriptPath) : -1;
    if (steps <= 0) {
        state.SkipWithError(("cannot run a scripted game through " + sim).c_str());
        unlink(scriptPath);
        return;
    }
    bool allExited = true;
    // The floor: the same program started and ended at once, by an option it refuses.
    kbench::AgainstFloor(
        state, [&] { allExited = Run({sim, "--script", scriptPath}) == 0 && allExited; },
        [&] { allExited = Run({sim, "--refused-option"}) == 2 && allExited; });
    unlink(scriptPath);
    if (!allExited) state.SkipWithError("a run of kestrel-sim did not exit as expected");
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["steps_per_s"] = state.counters["per_s"].value * static_cast<double>(steps);
}

// ---- Save states ----

// A snapshot of a dealt table taken, or put back, beside one frame's copy:
// it holds two frames (the back buffer and the screen) and the record.
void BM_Snapshot(benchmark::State& state, bool restore) {
    if (!EnsureWorld(state)) return;
    DealTable();
    surface.Present();
    static savestate::Snapshot* snapshot = new savestate::Snapshot();
    savestate::Take(snapshot);
    if (restore) {
        kbench::AgainstFloor(state, [] { savestate::Restore(*snapshot); }, CopyFrame);
    } else {
        kbench::AgainstFloor(state, [] {
            savestate::Take(snapshot);
            benchmark::DoNotOptimize(snapshot);
            benchmark::ClobberMemory();
        }, CopyFrame);
    }
    state.counters["bytes"] = static_cast<double>(sizeof(savestate::Snapshot));
    state.counters["serialised_bytes"] = static_cast<double>(savestate::Serialise(*snapshot).size());
}

// ---- The kept deal ----

// A dealt table with its whole stock drawn, the game taken before each draw
// and after the last: 17 states, as a deal kept after 16 moves holds them.
const std::vector<std::unique_ptr<savestate::Snapshot>>& DrawnHistory() {
    static const auto* states = [] {
        auto* taken = new std::vector<std::unique_ptr<savestate::Snapshot>>();
        DealTable();
        surface.Present();
        for (int draw = 0; draw <= 16; ++draw) {
            if (draw > 0) DrawFromStock();
            taken->push_back(std::make_unique<savestate::Snapshot>());
            savestate::Take(taken->back().get());
        }
        return taken;
    }();
    return *states;
}

// The first `count` states, the last of them the game now.
assist::DealToKeep FirstStates(std::size_t count) {
    assist::DealToKeep deal{{0, 95, 1, 0}, {}, count - 1};
    for (std::size_t i = 0; i < count; ++i) deal.states.push_back(DrawnHistory()[i].get());
    return deal;
}

// What the game does after each move: the history packed again with the
// move's state new (the packer knew the rest), and with `write` also put in
// place as the desktop keeps it (a new file, flushed, renamed over the old,
// in the system's temporary folder). Its floor: one raw snapshot taken.
void BM_KeepAfterMove(benchmark::State& state, bool write) {
    if (!EnsureWorld(state)) return;
    const std::size_t count = DrawnHistory().size();
    const assist::DealToKeep before = FirstStates(count - 1), after = FirstStates(count);
    char folder[] = "/tmp/kestrel-bench-kept-XXXXXX";
    if (mkdtemp(folder) == nullptr) return state.SkipWithError("no scratch folder");
    assist::FileKeptStore store(folder);
    assist::KeptDealPacker packer;
    static auto* raw = new savestate::Snapshot();
    std::size_t keptBytes = 0;
    bool written = true;
    kbench::AgainstFloor(
        state,
        [&] {
            const std::vector<uint8_t> bytes = packer.Pack(after);
            keptBytes = bytes.size();
            if (write) written = store.Write(bytes) && written;
        },
        [] {
            savestate::Take(raw);
            benchmark::DoNotOptimize(raw);
            benchmark::ClobberMemory();
        },
        [&] { packer.Pack(before); });
    store.Remove();
    rmdir(folder);
    if (!written) state.SkipWithError(("cannot write the kept deal: " + store.Problem()).c_str());
    state.counters["states"] = static_cast<double>(count);
    state.counters["kept_bytes"] = static_cast<double>(keptBytes);
    state.counters["raw_snapshot_bytes"] = static_cast<double>(savestate::Serialise(*raw).size());
}

// ---- The assistant ----

// A hint asked on a table that cannot be cleared: the verdict, then the
// best-scoring line. The web page runs it inside one look between two steps
// (no threads there), holding the tab for as long; its floor is the verdict
// alone, which the assistant asks for every position anyway.
void BM_HintSearch(benchmark::State& state, int32_t deal) {
    const solver::Position position = solver::DealPosition(deal);
    bool hinted = true;
    kbench::AgainstFloor(
        state, [&] { hinted = assist::Analyse({0, position, true}).hint.has_value() && hinted; },
        [&] { benchmark::DoNotOptimize(assist::Analyse({0, position, false}).clearable); });
    if (!hinted) state.SkipWithError("no hint came");
}

void RegisterAll() {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Present", BM_Present)->UseManualTime()->Unit(kMicrosecond);
    for (const bool full : {true, false}) {
        for (const bool plainVersion : {false, true}) {
            const std::string name = std::string("RedrawBoard/") + (full ? "full_table" : "empty_table") +
                                     (plainVersion ? "/plain" : "");
            benchmark::RegisterBenchmark(name.c_str(), BM_RedrawBoard, full, plainVersion)
                ->UseManualTime()
                ->Unit(kMicrosecond);
        }
    }
    for (const bool plainVersion : {false, true})
        benchmark::RegisterBenchmark(plainVersion ? "RedrawBoard/noise_cards/plain" : "RedrawBoard/noise_cards",
                                     BM_RedrawNoiseCards, plainVersion)
            ->UseManualTime()
            ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BuildBlendTables", BM_BuildBlendTables, false)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BuildBlendTables/plain", BM_BuildBlendTables, true)
        ->UseManualTime()
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("LoadAllImages", BM_LoadAllImages)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("StartDeal", BM_StartDeal)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Snapshot/take", BM_Snapshot, false)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Snapshot/restore", BM_Snapshot, true)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("KeptDeal/pack_after_a_move", BM_KeepAfterMove, false)
        ->UseManualTime()
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("KeptDeal/pack_and_write_after_a_move", BM_KeepAfterMove, true)
        ->UseManualTime()
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("WholeGame/kestrel-sim", BM_WholeGame)->UseManualTime()->Unit(kMillisecond);
    // Deal 17 cannot be cleared from the start, and its best line is the web test's hint.
    benchmark::RegisterBenchmark("HintSearch/deal_17", BM_HintSearch, 17)->UseManualTime()->Unit(kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RegisterAll();
    kbench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.AnyFailed() ? 1 : 0;
}
