// Timing a piece of work beside its floor, the least the same job could cost
// on this machine, in the same run: the two alternate, so both meet the same
// noise, and the ratio between them is what the benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kbench {

inline double Median(std::vector<double>& values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Counters beside the benchmark's own (mean) time, from the medians of the
// iterations, which a preempted iteration on a shared machine cannot move:
// the subject's time ("time_us"), the floor's ("floor_us"), their ratio
// ("x_floor") and subjects per second ("per_s"). The floor is timed at its
// best, on a second run right after an untimed one, so that its data is as
// warm as the subject's working set allows. tidy runs untimed before each
// subject.
template <typename Subject, typename Floor, typename Tidy>
void AgainstFloor(benchmark::State& state, Subject subject, Floor floor, Tidy tidy) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> subjectTimes, floorTimes;
    for (auto _ : state) {
        tidy();
        const Clock::time_point t0 = Clock::now();
        subject();
        const Clock::time_point subjectEnd = Clock::now();
        floor();
        const Clock::time_point t1 = Clock::now();
        floor();
        const Clock::time_point t2 = Clock::now();
        const double spent = std::chrono::duration<double>(subjectEnd - t0).count();
        state.SetIterationTime(spent);
        subjectTimes.push_back(spent);
        floorTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const double subjectTime = Median(subjectTimes), floorTime = Median(floorTimes);
    state.counters["time_us"] = subjectTime * 1e6;
    state.counters["floor_us"] = floorTime * 1e6;
    state.counters["x_floor"] = floorTime > 0 ? subjectTime / floorTime : 0.0;
    state.counters["per_s"] = subjectTime > 0 ? 1 / subjectTime : 0.0;
}

template <typename Subject, typename Floor>
void AgainstFloor(benchmark::State& state, Subject subject, Floor floor) {
    AgainstFloor(state, subject, floor, [] {});
}

}  // namespace kbench
