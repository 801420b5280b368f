// The desktop host's wait for input in a real window (assistant_e2e.sh runs
// it in its X server): an idle poll rests, and WakeGame from another thread
// ends that rest, whether it comes before the poll or during it; one wake
// ends one rest. The rests are seen where the host waits for SDL's events.
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "host/players.h"

namespace {

// What the host's waits for SDL's events did. While `stretchMs` is set, a
// wait lasts up to that long, whatever the poll asked: seconds, far past a
// rest, so that a wait that ends in time ends because of what came.
std::mutex mutex;
std::condition_variable entered;
int waitsEntered = 0;
int lastGot = 0;        // SDL_WaitEventTimeout's answer: 1 with an event, 0 without
Uint32 lastType = 0;    // the event's type
int stretchMs = 0;

using WaitFunction = int (*)(SDL_Event*, int);

}  // namespace

// The host's wait for input comes here first, then goes to SDL's own.
extern "C" int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static const WaitFunction real = reinterpret_cast<WaitFunction>(dlsym(RTLD_NEXT, "SDL_WaitEventTimeout"));
    int stretch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++waitsEntered;
        stretch = stretchMs;
    }
    entered.notify_all();
    const int got = real(event, stretch > 0 ? stretch : timeout);
    std::lock_guard<std::mutex> lock(mutex);
    lastGot = got;
    lastType = got != 0 && event != nullptr ? event->type : 0;
    return got;
}

namespace {

constexpr int kDeadlineMs = 10000;  // only ends a hang: a rest is a tenth of a second
constexpr Uint32 kWakeType = SDL_USEREVENT;  // what WakeGame pushes

struct Poll {
    int waits = 0;  // the rests the poll began
    int lastGot = 0;
    Uint32 lastType = 0;
};

// One poll up to the step boundary, with the rests it began.
Poll PollToStep() {
    int before;
    {
        std::lock_guard<std::mutex> lock(mutex);
        before = waitsEntered;
        lastGot = 0;
        lastType = 0;
    }
    host::Event event;
    while (host::PollEvent(&event)) {
    }
    std::lock_guard<std::mutex> lock(mutex);
    return {waitsEntered - before, lastGot, lastType};
}

// Waits until the game's thread has begun a rest past the `seen`-th.
bool AwaitRest(int seen) {
    std::unique_lock<std::mutex> lock(mutex);
    return entered.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [seen] { return waitsEntered > seen; });
}

void ExpectRestedToItsEnd(const Poll& poll, const char* what) {
    EXPECT_GE(poll.waits, 1) << what << ": the poll did not rest";
    EXPECT_EQ(poll.lastGot, 0) << what << ": the rest was ended by an event of type " << poll.lastType;
}

TEST(WakeGame, EndsTheRestOfAnIdlePoll) {
    ASSERT_TRUE(host::CreateMainWindow("kestrel"));
    ASSERT_TRUE(host::DisplayOpen());
    for (int i = 0; i < 10; ++i) PollToStep();  // quiet steps: from now on each poll rests
    ExpectRestedToItsEnd(PollToStep(), "an idle poll, before any wake (the checks below prove nothing)");

    // A wake before the poll: the poll takes it and does not rest at all.
    std::thread([] { host::WakeGame(); }).join();
    EXPECT_EQ(PollToStep().waits, 0) << "a wake before the poll was lost: the poll rested";
    ExpectRestedToItsEnd(PollToStep(), "the poll after a wake before its poll");

    // A wake during the rest, a rest stretched to seconds: it ends the rest.
    int restsSoFar;
    {
        std::lock_guard<std::mutex> lock(mutex);
        restsSoFar = waitsEntered;
        stretchMs = kDeadlineMs;
    }
    bool wokeInRest = false;
    std::thread waker([restsSoFar, &wokeInRest] {
        wokeInRest = AwaitRest(restsSoFar);
        host::WakeGame();  // late or not, so that the poll ends
    });
    const Poll woken = PollToStep();
    waker.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        stretchMs = 0;
    }
    ASSERT_TRUE(wokeInRest) << "the poll never rested";
    EXPECT_EQ(woken.lastGot, 1);
    EXPECT_EQ(woken.lastType, kWakeType) << "a wake during the poll's rest did not end it";
    ExpectRestedToItsEnd(PollToStep(), "the poll after a wake during a rest");
}

}  // namespace
