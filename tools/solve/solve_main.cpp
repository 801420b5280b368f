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

#include "common/text_escape.h"
#include "solver/game_deal.h"
#include "solver/notation.h"
#include "solver/solver.h"
#include "tools/common/cli.h"

namespace {

// Name put at the front of every error line that Fail passes to cli::Fail.
const char* const TOOL = "kestrel-solve";
// Printed by --help on its own line before HELP; the three forms are the three ways ParseArguments
// accepts a run.
const char* const USAGE =
    "usage: kestrel-solve [--best] [--moves] [--json] SEED... | [--best] [--moves] [--json] --deal \"C1|...|C7;W;STOCK\" "
    "... | [--json] --range A B";
const char* const HELP =
    "Says whether a deal can still be cleared and, with --best, the most points a line banks.\n"
    "  SEED        the game's deal number, 0 to 64999\n"
    "  --deal D    a position: seven columns (buried card first) separated by |, ; the waste card or rank,\n"
    "              ; the stock in drawing order. Cards are a rank (A 2-9 T J Q K) and a suit (S H C D),\n"
    "              separated by blanks, e.g. --deal \"2H 6S 5C||||||;4;9D 3D KH\"\n"
    "  --best      also the best score and whether that line clears the table\n"
    "  --moves     also the lines: columns 1-7, D for a draw\n"
    "  --json      one JSON object per deal\n"
    "  --range A B every seed from A to B: share clearable, time per deal for verdict and best score\n"
    "A bad argument or deal prints one line and exits with code 2.\n";

// One deal to solve, in command-line order. A seed job gets its position dealt in main just before
// Report; a --deal job gets it from parsing, and its number labels the output as "deal 1", "deal
// 2" and so on.
struct Job {
    bool fromSeed = false;
    int32_t seed = 0;
    int number = 0;  // nth --deal
    solver::Position position;
};

// Parsed command line. ParseArguments ensures that range excludes jobs, best and moves, and that
// first is at most last.
struct Options {
    bool best = false;
    bool moves = false;
    bool json = false;
    bool range = false;
    int32_t first = 0, last = 0;
    std::vector<Job> jobs;
};

// Adds the pointer to --help and hands the line to cli::Fail, which never returns.
[[noreturn]] void Fail(const std::string& what) { cli::Fail(TOOL, what + " (see kestrel-solve --help)"); }

// Both ends are inclusive: "64999" gives 64999, while "65000" or "-1" fails. The "what" text names
// the argument in the message, such as "--range end".
int32_t ParseSeed(const std::string& text, const char* what) {
    uint64_t seed = 0;
    if (!cli::ParseNumber(text, 0, 64999, &seed))
        Fail(std::string(what) + " " + text::Quoted(text) + " is not a seed (a whole number from 0 to 64999)");
    return static_cast<int32_t>(seed);
}

// The next word after i, a value of option, which must be there.
std::string ValueOf(int argc, char** argv, int* i, const std::string& option, const std::string& what) {
    // A value-taking option that is the last word fails here instead of reading past argv.
    // Advancing *i makes the caller's loop skip the value.
    if (*i + 1 >= argc) Fail(option + " needs " + what);
    return argv[++*i];
}

// Sets a flag that may be given once.
void SetOnce(bool* flag, const std::string& option) {
    // A repeated flag fails rather than being ignored, so "--json --json" is an error.
    if (*flag) Fail(option + " is given twice");
    *flag = true;
}

// Options may come in any order and seeds may precede --range, so the rules that combine arguments
// are checked only after the whole loop.
Options ParseArguments(int argc, char** argv) {
    Options options;
    int deals = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--best") {
            SetOnce(&options.best, arg);
        } else if (arg == "--moves") {
            SetOnce(&options.moves, arg);
        } else if (arg == "--json") {
            SetOnce(&options.json, arg);
        } else if (arg == "--help") {
            std::printf("%s\n%s", USAGE, HELP);
            std::exit(0);
        } else if (arg == "--deal") {
            Job job;
            // Only --deal jobs are counted, so "7 --deal X" labels the deal "deal 1", not "deal
            // 2".
            job.number = ++deals;
            const std::string problem =
                solver::ParsePosition(ValueOf(argc, argv, &i, arg, "a deal: \"C1|...|C7;WASTE;STOCK\""), &job.position);
            if (!problem.empty()) Fail("--deal: " + problem);
            options.jobs.push_back(job);
        } else if (arg == "--range") {
            SetOnce(&options.range, arg);
            // Each ValueOf advances i, so "--range 5" with nothing after it fails on the second
            // call with "needs two seeds".
            options.first = ParseSeed(ValueOf(argc, argv, &i, arg, "two seeds, A and B"), "--range start");
            options.last = ParseSeed(ValueOf(argc, argv, &i, arg, "two seeds, A and B"), "--range end");
            // An equal start and end is allowed and solves one deal.
            if (options.first > options.last)
                Fail("--range " + std::to_string(options.first) + " " + std::to_string(options.last) +
                     ": the start is after the end");
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            Fail("unknown option " + text::Quoted(arg));
        } else {
            Job job;
            job.fromSeed = true;
            job.seed = ParseSeed(arg, "seed");
            options.jobs.push_back(job);
        }
    }
    // Each of these three checks stands apart from the order the arguments came in.
    if (options.range && !options.jobs.empty()) Fail("--range takes no other seeds or deals");
    if (options.range && (options.best || options.moves))
        Fail("--range always times the best score and lists no moves: drop --best and --moves");
    if (!options.range && options.jobs.empty()) Fail("nothing to solve: give seeds, --deal or --range");
    return options;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// This thread's processor time: unlike the wall clock, it does not grow when
// other work shares the machine.
double CpuMilliseconds() {
    // CLOCK_THREAD_CPUTIME_ID counts only this thread, which is the thread that runs the solver
    // here.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // For example, 2 s and 500000 ns give 2000 + 0.5 = 2000.5 ms.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }  // our texts need no escapes

// The verdict is always solved and timed. The best line is solved and timed only with --best, so
// bestMs stays 0 and best stays default otherwise. The output is then either one JSON object or a
// text line with optional move lines.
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
        // The same buffer is reused for bestMs below, once solveMs has been copied into the line.
        std::snprintf(ms, sizeof ms, "%.3f", solveMs);
        line += ",\"solve_ms\":" + std::string(ms);
        // An unclearable deal has no clearing line, so solve_moves is left out rather than printed
        // empty.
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
    // The move count is shown only for a clearable deal.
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
    // This rounds share times n up to the next whole rank: with 20 values at 0.95 the rank is 19,
    // giving sorted[18]; with 10 values at 0.5 the rank is 5, giving sorted[4]. The clamp keeps
    // the rank between 1 and n for a non-empty vector.
    size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), sorted.size());
    return sorted[rank - 1];
}

struct Timings {
    std::vector<double> wall, cpu;
    // Each call adds one wall and one cpu sample, so both lists grow together, one entry per deal.
    void Add(std::chrono::steady_clock::time_point wallStart, double cpuStart) {
        wall.push_back(MillisecondsSince(wallStart));
        cpu.push_back(CpuMilliseconds() - cpuStart);
    }
    // The two lists are sorted separately, so their entries no longer pair up by deal. Only the
    // per-list percentiles are meaningful afterwards.
    void Sort() {
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
    }
};

// The maximum is back(), which relies on Sort having run first.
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
    // Both results are discarded; only the paging-in matters.
    solver::SolveByTable(warmUp);
    solver::Best(warmUp);

    Timings solve, best;
    int clearable = 0;
    // Both ends are inclusive. The last seed is at most 64999, so the int32_t counter cannot
    // overflow.
    for (int32_t seed = options.first; seed <= options.last; ++seed) {
        const solver::Position position = solver::DealPosition(seed);
        auto wall = std::chrono::steady_clock::now();
        double cpu = CpuMilliseconds();
        // Only the verdict is counted. The Best result below is thrown away, and that call is
        // there just to be timed.
        clearable += solver::Solve(position).clearable ? 1 : 0;
        solve.Add(wall, cpu);
        wall = std::chrono::steady_clock::now();
        cpu = CpuMilliseconds();
        solver::Best(position);
        best.Add(wall, cpu);
    }
    solve.Sort();
    best.Sort();
    // This equals last - first + 1 and is at least 1, so the share division is always defined. For
    // example, seeds 0..99 give 100 deals; 37 clearable gives a share of 0.37, printed as 37.0%.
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

// A range run prints only its summary. Otherwise each job is reported in the order it was given.
int main(int argc, char** argv) {
    Options options = ParseArguments(argc, argv);
    if (options.range) {
        RunRange(options);
        return 0;
    }
    for (Job& job : options.jobs) {
        // Seed jobs are dealt here, one at a time, so a deal is built only just before it is
        // solved.
        if (job.fromSeed) job.position = solver::DealPosition(job.seed);
        Report(options, job);
    }
    return 0;
}
