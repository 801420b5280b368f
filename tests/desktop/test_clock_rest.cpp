// The desktop clock under a timed wait: the game spins on it within one
// step, and the host rests before each read after the step's first few, so
// that the wait costs next to no CPU; the clock it reads is the real one.
// The rests are seen here by counting this thread's sleeps (the host rests
// with nanosleep); what they save in CPU is a figure of `make bench`.
#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "host/device.h"

namespace {

// The sleeps of the test's thread while counting, and the longest asked for.
thread_local bool counting = false;
thread_local int sleeps = 0;
thread_local long longestNs = 0;

}  // namespace

// Every nanosleep of the program comes here first; it sleeps for real.
extern "C" int nanosleep(const timespec* asked, timespec* left) {
    if (counting) {
        ++sleeps;
        const long ns = asked->tv_sec * 1000000000L + asked->tv_nsec;
        if (ns > longestNs) longestNs = ns;
    }
    const int error = clock_nanosleep(CLOCK_MONOTONIC, 0, asked, left);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

namespace {

constexpr int kReadsBeforeRest = 3;  // a step's own reads: a deal's seed, a wait's start
constexpr long kRestNs = 1000000;    // a rest: a millisecond, so a wait ends at most that late

struct Counted {
    int reads = 0;
    int sleeps = 0;
    long longestNs = 0;
};

// Clock reads as `read` makes them (each through Read below), with the
// sleeps they caused.
template <typename Reads>
Counted Count(Reads read) {
    Counted counted;
    sleeps = 0;
    longestNs = 0;
    counting = true;
    read([&counted] {
        ++counted.reads;
        return host::TickMs();
    });
    counting = false;
    counted.sleeps = sleeps;
    counted.longestNs = longestNs;
    return counted;
}

void StepBegins() {
    host::Event event;
    while (host::PollEvent(&event)) {
    }
}

double MonotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The game's wait, as it is written: reads until the delay has passed. Every
// read after the step's first few rested once, a rest of at most a
// millisecond; the wait lasted its whole delay on the real clock (less the
// part of a millisecond the clock's whole milliseconds leave out).
TEST(ClockRest, ASpinningWaitRestsBeforeEachReadAfterTheStepsFirst) {
    StepBegins();
    const uint32_t delay = 300;
    const double start = MonotonicMs();
    const Counted wait = Count([delay](auto read) {
        const uint32_t from = read();
        while (read() - from < delay) {
        }
    });
    EXPECT_GT(MonotonicMs() - start, delay - 1);
    ASSERT_GT(wait.reads, kReadsBeforeRest);
    EXPECT_EQ(wait.sleeps, wait.reads - kReadsBeforeRest) << "in " << wait.reads << " reads";
    EXPECT_GT(wait.longestNs, 0);
    EXPECT_LE(wait.longestNs, kRestNs);
}

// Each step's first reads come at once, however many reads the step before
// made: a poll starts the count again.
TEST(ClockRest, EachStepsFirstReadsDoNotRest) {
    for (const int readsBefore : {0, 1, kReadsBeforeRest, 40}) {
        SCOPED_TRACE(readsBefore);
        for (int read = 0; read < readsBefore; ++read) host::TickMs();
        StepBegins();
        const Counted first = Count([](auto read) {
            for (int i = 0; i < kReadsBeforeRest; ++i) read();
        });
        EXPECT_EQ(first.sleeps, 0);
        const Counted next = Count([](auto read) {
            for (int i = 0; i < 5; ++i) read();
        });
        EXPECT_EQ(next.sleeps, 5) << "the reads after a step's first did not rest";
    }
}

}  // namespace
