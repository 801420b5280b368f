// The desktop clock under a timed wait: the game spins on it within one
// step, and the host rests between reads so that the wait costs next to no
// CPU, while the wait still ends on time.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/device.h"

namespace {

double Ms(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The game's wait, as it is written: reads until the delay has passed.
void WaitSince(uint32_t start, uint32_t delay) {
    while (host::TickMs() - start < delay) {
    }
}

TEST(ClockRest, ASpinningWaitEndsOnTimeAndUsesLittleCpu) {
    host::Event event;
    host::PollEvent(&event);  // a step begins
    const double wallStart = Ms(CLOCK_MONOTONIC), cpuStart = Ms(CLOCK_PROCESS_CPUTIME_ID);
    WaitSince(host::TickMs(), 1000);
    const double wall = Ms(CLOCK_MONOTONIC) - wallStart, cpu = Ms(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    std::printf("a wait of %.1f ms used %.2f ms of CPU: %.2f %% of a core\n", wall, cpu, cpu / wall * 100);
    EXPECT_GE(wall, 999);
    EXPECT_LT(wall, 1100);  // a read every millisecond or so: late by little, on a busy machine too
    EXPECT_LT(cpu / wall, 0.05) << cpu << " ms of CPU in " << wall << " ms";
}

// Each step's first three reads come at once (a rest is a millisecond;
// the median over steps leaves out a step the machine happened to pause).
TEST(ClockRest, AStepsFirstReadsAreNotDelayed) {
    std::vector<double> took;
    for (int step = 0; step < 7; ++step) {
        host::Event event;
        host::PollEvent(&event);
        const double start = Ms(CLOCK_MONOTONIC);
        for (int read = 0; read < 3; ++read) host::TickMs();
        took.push_back(Ms(CLOCK_MONOTONIC) - start);
        for (int read = 0; read < 5; ++read) host::TickMs();  // the wait that follows rests
    }
    std::sort(took.begin(), took.end());
    EXPECT_LT(took[took.size() / 2], 0.9);
}

}  // namespace
