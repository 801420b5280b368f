// kestrel-solve: can a deal still be cleared, and what is the best score?
//
//   kestrel-solve [--best] [--moves] [--json] SEED...
//   kestrel-solve [--best] [--moves] [--json] --deal "C1|...|C7;W;STOCK"
//   kestrel-solve [--json] --range A B
//
// A seed is the game's dealSeed (0..64999); its deal comes from the game's
// own code. --range solves every seed from A to B, both verdict and best
// score, and prints the share clearable and the time per deal, by the wall
// clock and by this thread's processor time. A bad
// argument or a malformed deal prints one line and exits with code 2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "solver/game_deal.h"
#include "solver/notation.h"
#include "solver/solver.h"

namespace {

const char* const kUsage =
    "usage: kestrel-solve [--best] [--moves] [--json] SEED... | --deal \"C1|...|C7;W;STOCK\" ... | "
    "--range A B";

struct Job {
    bool fromSeed = false;
    int32_t seed = 0;
    int number = 0;  // nth --deal
    solver::Position position;
};

struct Options {
    bool best = false;
    bool moves = false;
    bool json = false;
    bool range = false;
    int32_t first = 0, last = 0;
    std::vector<Job> jobs;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "kestrel-solve: %s\n", what.c_str());
    std::exit(2);
}

int32_t ParseSeed(const std::string& text, const char* what) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        Fail(std::string(what) + " \"" + text + "\" is not a seed (a whole number from 0 to 64999)");
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 64999) Fail(std::string(what) + " " + text + " is out of range (seeds are 0 to 64999)");
    return static_cast<int32_t>(value);
}

Options ParseArguments(int argc, char** argv) {
    Options options;
    int deals = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--best") {
            options.best = true;
        } else if (arg == "--moves") {
            options.moves = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help") {
            std::printf("%s\n", kUsage);
            std::exit(0);
        } else if (arg == "--deal") {
            if (i + 1 >= argc) Fail("--deal needs a deal: \"C1|...|C7;WASTE;STOCK\"");
            Job job;
            job.number = ++deals;
            const std::string problem = solver::ParsePosition(argv[++i], &job.position);
            if (!problem.empty()) Fail("--deal: " + problem);
            options.jobs.push_back(job);
        } else if (arg == "--range") {
            if (i + 2 >= argc) Fail("--range needs two seeds, A and B");
            options.range = true;
            options.first = ParseSeed(argv[++i], "--range start");
            options.last = ParseSeed(argv[++i], "--range end");
            if (options.first > options.last)
                Fail("--range " + std::to_string(options.first) + " " + std::to_string(options.last) +
                     ": the start is after the end");
        } else if (arg.size() > 1 && arg[0] == '-') {
            Fail("unknown option " + arg);
        } else {
            Job job;
            job.fromSeed = true;
            job.seed = ParseSeed(arg, "seed");
            options.jobs.push_back(job);
        }
    }
    if (options.range && !options.jobs.empty()) Fail("--range takes no other seeds or deals");
    if (!options.range && options.jobs.empty()) Fail("nothing to solve: give seeds, --deal or --range");
    return options;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// This thread's processor time: unlike the wall clock, it does not grow when
// other work shares the machine.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }  // our texts need no escapes

void Report(const Options& options, const Job& job) {
    auto start = std::chrono::steady_clock::now();
    const solver::Verdict verdict = solver::Solve(job.position);
    const double solveMs = MillisecondsSince(start);
    solver::BestLine best;
    double bestMs = 0;
    if (options.best) {
        start = std::chrono::steady_clock::now();
        best = solver::Best(job.position);
        bestMs = MillisecondsSince(start);
    }

    if (options.json) {
        std::string line = "{";
        if (job.fromSeed) line += "\"seed\":" + std::to_string(job.seed) + ",";
        line += "\"deal\":" + Quoted(solver::PositionText(job.position));
        line += ",\"clearable\":" + std::string(verdict.clearable ? "true" : "false");
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.3f", solveMs);
        line += ",\"solve_ms\":" + std::string(ms);
        if (options.moves && verdict.clearable) line += ",\"solve_moves\":" + Quoted(solver::MovesText(verdict.moves));
        if (options.best) {
            std::snprintf(ms, sizeof ms, "%.3f", bestMs);
            line += ",\"best\":" + std::to_string(best.score);
            line += ",\"best_clears\":" + std::string(best.clears ? "true" : "false");
            line += ",\"best_ms\":" + std::string(ms);
            if (options.moves) line += ",\"best_moves\":" + Quoted(solver::MovesText(best.moves));
        }
        std::printf("%s}\n", line.c_str());
        return;
    }

    const std::string label = job.fromSeed ? "seed " + std::to_string(job.seed) : "deal " + std::to_string(job.number);
    std::string line = label + ": " + (verdict.clearable ? "clearable" : "not clearable");
    if (verdict.clearable) line += " (" + std::to_string(verdict.moves.size()) + " moves)";
    if (options.best)
        line += "; best " + std::to_string(best.score) + (best.clears ? ", table cleared" : ", table not cleared");
    std::printf("%s\n", line.c_str());
    if (options.moves) {
        if (verdict.clearable) std::printf("  clear: %s\n", solver::MovesText(verdict.moves).c_str());
        if (options.best) std::printf("  best:  %s\n", solver::MovesText(best.moves).c_str());
    }
}

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double share) {
    size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), sorted.size());
    return sorted[rank - 1];
}

struct Timings {
    std::vector<double> wall, cpu;
    void Add(std::chrono::steady_clock::time_point wallStart, double cpuStart) {
        wall.push_back(MillisecondsSince(wallStart));
        cpu.push_back(CpuMilliseconds() - cpuStart);
    }
    void Sort() {
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
    }
};

std::string Summary(const std::vector<double>& sorted) {
    char text[96];
    std::snprintf(text, sizeof text, "median %.3f ms, p95 %.3f ms, max %.3f ms", Percentile(sorted, 0.5),
                  Percentile(sorted, 0.95), sorted.back());
    return text;
}

std::string JsonSummary(const std::vector<double>& sorted) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"median\":%.3f,\"p95\":%.3f,\"max\":%.3f}", Percentile(sorted, 0.5),
                  Percentile(sorted, 0.95), sorted.back());
    return text;
}

void RunRange(const Options& options) {
    // One untimed deal first: the solver's tables are paged in once per
    // process, and that start-up cost is not a cost per deal.
    const solver::Position warmUp = solver::DealPosition(options.first);
    solver::SolveByTable(warmUp);
    solver::Best(warmUp);

    Timings solve, best;
    int clearable = 0;
    for (int32_t seed = options.first; seed <= options.last; ++seed) {
        const solver::Position position = solver::DealPosition(seed);
        auto wall = std::chrono::steady_clock::now();
        double cpu = CpuMilliseconds();
        clearable += solver::Solve(position).clearable ? 1 : 0;
        solve.Add(wall, cpu);
        wall = std::chrono::steady_clock::now();
        cpu = CpuMilliseconds();
        solver::Best(position);
        best.Add(wall, cpu);
    }
    solve.Sort();
    best.Sort();
    const size_t deals = solve.wall.size();
    const double share = static_cast<double>(clearable) / static_cast<double>(deals);
    if (options.json) {
        std::printf(
            "{\"first\":%d,\"last\":%d,\"deals\":%zu,\"clearable\":%d,\"share\":%.4f,"
            "\"solve_ms\":%s,\"solve_cpu_ms\":%s,\"best_ms\":%s,\"best_cpu_ms\":%s}\n",
            options.first, options.last, deals, clearable, share, JsonSummary(solve.wall).c_str(),
            JsonSummary(solve.cpu).c_str(), JsonSummary(best.wall).c_str(), JsonSummary(best.cpu).c_str());
        return;
    }
    std::printf("seeds %d..%d: %zu deals, %d clearable (%.1f%%)\n", options.first, options.last, deals, clearable,
                100.0 * share);
    std::printf("verdict per deal, wall: %s\n", Summary(solve.wall).c_str());
    std::printf("verdict per deal, cpu:  %s\n", Summary(solve.cpu).c_str());
    std::printf("best per deal, wall:    %s\n", Summary(best.wall).c_str());
    std::printf("best per deal, cpu:     %s\n", Summary(best.cpu).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseArguments(argc, argv);
    if (options.range) {
        RunRange(options);
        return 0;
    }
    for (Job& job : options.jobs) {
        if (job.fromSeed) job.position = solver::DealPosition(job.seed);
        Report(options, job);
    }
    return 0;
}
