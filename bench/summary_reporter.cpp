/*
 * Adds a summary table to Google Benchmark's console output. ReportRuns prints each batch as the
 * console reporter does, then keeps one row per benchmark in lines_ and sets failed_ on any run
 * that errored. Finalize, called after all runs, writes the header and those rows to the same
 * stream.
 */
#include "bench/summary_reporter.h"

#include <cstdio>
#include <ostream>

namespace kbench {

namespace {

// A counter the benchmark did not set gives the fallback.
double CounterOr(const benchmark::BenchmarkReporter::Run& run, const char* name, double otherwise) {
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? otherwise : found->second.value;
}

std::string Figure(const benchmark::BenchmarkReporter::Run& run) {
    char text[64] = "";
    // Checked first and against -1, so a measured 0 % still shows; e.g. cpu_pct 12.345 with no
    // floor counter prints "12.35 % of a core (floor 0.00 %)". With no known counter the figure
    // stays empty.
    if (const double cpu = CounterOr(run, "cpu_pct", -1); cpu >= 0) {
        std::snprintf(text, sizeof text, "%.2f %% of a core (floor %.2f %%)", cpu, CounterOr(run, "floor_cpu_pct", 0));
    } else if (const double steps = CounterOr(run, "steps_per_s", 0); steps > 0) {
        std::snprintf(text, sizeof text, "%.0f steps/s", steps);
    } else if (const double entries = CounterOr(run, "entries_per_s", 0); entries > 0) {
        std::snprintf(text, sizeof text, "%.1f M entries/s", entries / 1e6);
    } else if (const double rate = CounterOr(run, "per_s", 0); rate > 0) {
        std::snprintf(text, sizeof text, "%.0f /s", rate);
    }
    return text;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& reports) {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        if (run.error_occurred) {
            failed_ = true;
            continue;
        }
        // The median of repetitions, or the one run when there are none.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        // With repetitions, only the median aggregate passes; the per-repetition runs and other
        // aggregates are dropped.
        if (!single && !(run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) continue;
        // The name is the function name, plus "/" and the arguments when there are any.
        lines_.push_back({run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args),
                          CounterOr(run, "time_us", 0), CounterOr(run, "floor_us", 0), CounterOr(run, "x_floor", 0),
                          Figure(run)});
    }
}

void SummaryReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    char text[256];
    out << "\nSummary: medians of the iterations, then of the repetitions. x floor is the time over the\n"
           "floor's, both measured alternately in the same run.\n";
    // Each of the 13-wide headings fits its value, %10.1f plus " us".
    std::snprintf(text, sizeof text, "%-32s %13s %13s %9s  %s\n", "benchmark", "time", "floor", "x floor", "figure");
    out << text;
    for (const Line& line : lines_) {
        std::snprintf(text, sizeof text, "%-32s %10.1f us %10.1f us %9.2f  %s\n", line.name.c_str(), line.timeUs,
                      line.floorUs, line.ratio, line.figure.c_str());
        out << text;
    }
    out.flush();
}

}  // namespace kbench
