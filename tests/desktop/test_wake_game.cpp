// The desktop host's wait for input in a real window (assistant_e2e.sh runs
// it in its X server): an idle poll rests, and WakeGame from another thread
// ends that rest, whether it comes before the poll or during it.
#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "host/players.h"
#include "host/sdl/frame_pacer.h"

namespace {

using Clock = std::chrono::steady_clock;

// One poll up to the step boundary, in milliseconds.
double PollToStepMs() {
    host::Event event;
    const Clock::time_point start = Clock::now();
    while (host::PollEvent(&event)) {
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shortest of a few tries: a loaded machine only ever adds time.
template <typename Try>
double ShortestMs(Try attempt) {
    double shortest = 1e9;
    for (int i = 0; i < 5; ++i) shortest = std::min(shortest, attempt());
    return shortest;
}

TEST(WakeGame, EndsTheRestOfAnIdlePoll) {
    ASSERT_TRUE(host::CreateMainWindow("kestrel"));
    ASSERT_TRUE(host::DisplayOpen());
    for (int i = 0; i < 10; ++i) PollToStepMs();  // quiet steps: from now on each poll rests
    const double rest = desktop::FramePacer::kRestWaitMs;
    EXPECT_GE(PollToStepMs(), rest - 2) << "an idle poll did not rest: the tries below prove nothing";

    const double wokenBefore = ShortestMs([] {
        std::thread([] { host::WakeGame(); }).join();
        return PollToStepMs();
    });
    EXPECT_LT(wokenBefore, rest / 2) << "a wake before the poll was lost";

    const double wokenDuring = ShortestMs([] {
        std::thread waker([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            host::WakeGame();
        });
        const double ms = PollToStepMs();
        waker.join();
        return ms;
    });
    EXPECT_LT(wokenDuring, rest * 0.8) << "a wake during the poll's rest did not end it";
    PollToStepMs();  // a wake that came only after its poll had rested (a loaded machine) ends this one
    EXPECT_GE(PollToStepMs(), rest - 2) << "one wake ended more than one poll's rest";
}

}  // namespace
