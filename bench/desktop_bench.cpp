// kestrel-desktop-bench: the desktop host's timings that its tests leave to
// the bench, each beside its floor. The move sound's Play, on the game's
// thread, while the device is still opening (the first move's sound) and
// once it is open, beside an empty call; and a timed wait of the game's on
// the desktop clock, whose rests keep its CPU share low, beside a pure sleep
// of the same length.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/against_floor.h"
#include "bench/summary_reporter.h"
#include "host/device.h"
#include "host/sdl/move_sound.h"

namespace {

constexpr uint32_t kWaitMs = 1000;

// The floor of a call on the game's thread: one that does nothing.
__attribute__((noinline)) void EmptyCall(const std::string& file) { benchmark::DoNotOptimize(file.data()); }

// A device opening held until let go; then none opens (the sound stays silent).
class HeldOpening {
public:
    SDL_AudioDeviceID Open(SDL_AudioSpec*) {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        return 0;
    }
    bool Entered() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_; });
    }
    void LetGo() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, released_ = false;
};

// A fresh sound whose device is still opening, and the opening it waits on.
struct OpeningSound {
    HeldOpening opening;
    desktop::MoveSound sound{[this](SDL_AudioSpec* format) { return opening.Open(format); }};
    ~OpeningSound() { opening.LetGo(); }  // before the sound's own end joins its thread
};

// The first sound of a game: Play starts the device's opening and returns.
void BM_PlayWhileOpening(benchmark::State& state) {
    const std::string file = "/nonexistent/move.wav";
    std::unique_ptr<OpeningSound> fresh;
    bool allEntered = true;
    kbench::AgainstFloor(
        state,
        [&] { fresh->sound.Play(file); },
        [&] { EmptyCall(file); },
        [&] {
            if (fresh != nullptr) allEntered = fresh->opening.Entered() && allEntered;
            fresh = std::make_unique<OpeningSound>();
        });
    if (fresh != nullptr) allEntered = fresh->opening.Entered() && allEntered;
    fresh.reset();
    if (!allEntered) state.SkipWithError("a Play never started the device's opening");
}

// Every later sound: Play hands the file to the sound's thread and returns.
void BM_PlayOnceOpen(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    desktop::SilenceLibraryMessages();
    desktop::MoveSound sound;
    sound.Start();
    sound.WaitUntilSettled();
    if (sound.Driver().empty()) {
        state.SkipWithError("no audio device, not even SDL's silent one");
        return;
    }
    const std::string file = "/nonexistent/move.wav";  // read by the sound's thread, never by Play
    kbench::AgainstFloor(state, [&] { sound.Play(file); }, [&] { EmptyCall(file); }, [&] { sound.WaitUntilSettled(); });
}

double Ms(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The game's timed wait as it is written, after a step began: reads the
// desktop clock until the delay has passed.
void GameWait() {
    host::Event event;
    host::PollEvent(&event);
    const uint32_t start = host::TickMs();
    while (host::TickMs() - start < kWaitMs) {
    }
}

void PureSleep() {
    const timespec wait{kWaitMs / 1000, (kWaitMs % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
}

// A wait's wall time and the CPU its thread used, in milliseconds.
struct Spent {
    double wallMs, cpuMs;
};
template <typename Wait>
Spent Timed(Wait wait) {
    const double wall = Ms(CLOCK_MONOTONIC), cpu = Ms(CLOCK_THREAD_CPUTIME_ID);
    wait();
    return {Ms(CLOCK_MONOTONIC) - wall, Ms(CLOCK_THREAD_CPUTIME_ID) - cpu};
}

// The wait's share of a core, and how late it ended, beside a pure sleep's.
void BM_ClockRestWait(benchmark::State& state) {
    std::vector<double> wall, cpuPct, floorWall, floorCpuPct;
    for (auto _ : state) {
        const Spent wait = Timed(GameWait);
        const Spent sleep = Timed(PureSleep);
        state.SetIterationTime(wait.wallMs / 1e3);
        wall.push_back(wait.wallMs);
        cpuPct.push_back(wait.cpuMs / wait.wallMs * 100);
        floorWall.push_back(sleep.wallMs);
        floorCpuPct.push_back(sleep.cpuMs / sleep.wallMs * 100);
    }
    const double waitMs = kbench::Median(wall), sleepMs = kbench::Median(floorWall);
    state.counters["time_us"] = waitMs * 1e3;
    state.counters["floor_us"] = sleepMs * 1e3;
    state.counters["x_floor"] = sleepMs > 0 ? waitMs / sleepMs : 0.0;
    state.counters["cpu_pct"] = kbench::Median(cpuPct);
    state.counters["floor_cpu_pct"] = kbench::Median(floorCpuPct);
}

void RegisterAll() {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("MoveSound/Play/while_opening", BM_PlayWhileOpening)
        ->UseManualTime()
        ->Unit(kMicrosecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("MoveSound/Play/once_open", BM_PlayOnceOpen)->UseManualTime()->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("ClockRest/wait_1s", BM_ClockRestWait)
        ->UseManualTime()
        ->Unit(kMillisecond)
        ->Iterations(1);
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
