// The console output of Google Benchmark, then one short table: for each
// benchmark the median of its repetitions (or its only run): its time, its
// floor and the ratio between them.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kbench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;
    bool AnyFailed() const { return failed_; }

private:
    struct Line {
        std::string name;
        double timeUs;
        double floorUs;
        double ratio;
        std::string figure;
    };
    std::vector<Line> lines_;
    bool failed_ = false;
};

}  // namespace kbench
