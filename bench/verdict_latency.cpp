// kestrel-verdict-bench [FIRST LAST]: how long the player waits, after a
// move, for the verdict on the status line. Each seed's opening deal is the
// move; the game runs on the headless device with the real art, and the
// assistant (its worker thread answering) looks between steps as fast as a
// host that never idles. Also timed: the assistant's own look on the game's
// thread, the part that could delay a frame. Every verdict shown is checked
// against the solver; a wrong one ends the run with code 1.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "assist/assistant/analyst.h"
#include "assist/assistant/assistant.h"
#include "assist/deal_request.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/power_on.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "solver/game_deal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRefreshMs = 1000.0 / 60;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time: what the look itself costs, without the
// time other programs on the machine took the processor away.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t rank = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[rank];
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("%-42s median %7.3f ms, p95 %7.3f ms, max %7.3f ms\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.95), *std::max_element(ms.begin(), ms.end()));
}

int32_t Argument(int argc, char** argv, int at, int32_t fallback) {
    if (argc <= at) return fallback;
    const std::optional<int32_t> value = assist::ParseDealNumber(argv[at]);
    if (!value) {
        std::fprintf(stderr, "kestrel-verdict-bench: '%s' is not a seed (0 to 64999)\n", argv[at]);
        std::exit(2);
    }
    return *value;
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t first = Argument(argc, argv, 1, 0), last = Argument(argc, argv, 2, 999);
    vdev::Reset();
    host::DisplayOpen();
    host::InputOpen();
    struct stat info;
    if (stat((vdev::Root() + "/kestrel/images/add.bmp").c_str(), &info) != 0) {
        std::fprintf(stderr, "kestrel-verdict-bench: no art under %s (build the art target)\n", vdev::Root().c_str());
        return 2;
    }
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);

    assist::ThreadAnalyst analyst;
    assist::Assistant assistant(analyst, true);
    std::vector<double> toVerdict, looks, lookCpu, steps;
    for (int32_t seed = first; seed <= last; ++seed) {
        ResetGameMemory();
        assist::RequestFirstDeal(seed);
        gameRecord.gameState = GameState::Deal;
        assistant.BetweenSteps(gameRecord);
        const Clock::time_point stepStart = Clock::now();
        RunStep();  // the deal: the move whose verdict is waited for
        const Clock::time_point moved = Clock::now();
        steps.push_back(Ms(moved - stepStart));
        for (;;) {
            const Clock::time_point look = Clock::now();
            const double cpu = CpuMs();
            assistant.BetweenSteps(gameRecord);
            lookCpu.push_back(CpuMs() - cpu);
            looks.push_back(Ms(Clock::now() - look));
            if (assistant.Status().find("clear") != std::string::npos) break;
        }
        toVerdict.push_back(Ms(Clock::now() - moved));
        const bool says = assistant.Status().find("can be cleared") != std::string::npos;
        if (says != solver::Solve(solver::PositionOf(gameRecord)).clearable) {
            std::fprintf(stderr, "kestrel-verdict-bench: seed %d: wrong verdict shown: %s\n", seed,
                         assistant.Status().c_str());
            return 1;
        }
    }
    std::printf("seeds %d..%d, opening deals:\n", first, last);
    Print("move to verdict on the status line:", toVerdict);
    Print("the assistant's look, on the game's thread:", looks);
    Print("  the same, its processor time:", lookCpu);
    Print("the game's step that dealt:", steps);
    std::printf("%-42s %7.3f ms\n", "one display refresh (60 Hz):", kRefreshMs);
    return 0;
}
