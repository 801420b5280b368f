// A writer killed at any instant: a child process opens the journal as the
// game does and records deals (compacting now and then), telling the parent
// each entry the journal has confirmed; the parent kills it at a random
// moment and opens the journal as the next start would. Every confirmed deal
// must be there, in order, with at most the one unconfirmed deal after them
// and at most one notice (a cut-off line); nothing is ever set aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "assist/stats/stats_journal.h"
#include "tests/assist/stats_fixture.h"

namespace {

using assist::Journal;
using stats_test::EntryNumber;

[[noreturn]] void RunWriter(const std::string& folder, int report) {
    Journal journal = assist::OpenJournal(folder, Journal::Mode::ReadWrite, [](const std::string&) {});
    if (!journal.On()) _exit(3);
    uint32_t next = static_cast<uint32_t>(journal.Entries().size());
    for (int written = 0; written < 100000; ++written, ++next) {
        journal.Record(EntryNumber(next));
        if (!journal.On()) _exit(4);
        if (write(report, &next, sizeof next) != sizeof next) _exit(5);
        if (next % 16 == 0 && !journal.Compact()) _exit(6);
    }
    _exit(0);
}

struct KillCounts {
    int rounds = 0, killed = 0, confirmed = 0, cutShort = 0, inCompaction = 0;
};

// One round: a writer started and killed after `delay`; then the checks of the next start.
// With `afterFirst`, the delay starts once the writer has confirmed its first deal.
void KillOneWriter(const std::string& folder, bool afterFirst, std::chrono::microseconds delay, KillCounts* counts) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        RunWriter(folder, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    uint32_t confirmed = 0, number = 0;
    bool any = false;
    if (afterFirst) {
        ASSERT_EQ(read(pipeEnds[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed))
            << "the writer confirmed no deal";
        any = true;
    }
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the writer failed with exit code " << WEXITSTATUS(status);
    ++counts->rounds;
    if (WIFSIGNALED(status)) ++counts->killed;
    while (read(pipeEnds[0], &number, sizeof number) == sizeof number) {
        confirmed = number;
        any = true;
    }
    close(pipeEnds[0]);
    if (access((folder + "/stats.journal.new").c_str(), F_OK) == 0) ++counts->inCompaction;

    std::vector<std::string> notices;
    Journal next = assist::OpenJournal(folder, Journal::Mode::ReadWrite,
                                       [&notices](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(next.On());
    ASSERT_LE(notices.size(), 1u);
    if (!notices.empty()) {
        ASSERT_NE(notices[0].find("cut short"), std::string::npos) << notices[0];
        ++counts->cutShort;
    }
    const std::vector<assist::DealEntry>& entries = next.Entries();
    if (any) {
        ++counts->confirmed;
        ASSERT_GE(entries.size(), confirmed + 1u) << "a confirmed deal was lost";
        ASSERT_LE(entries.size(), confirmed + 2u) << "more deals than were written";
    }
    for (uint32_t n = 0; n < entries.size(); ++n) ASSERT_EQ(entries[n], EntryNumber(n)) << "entry " << n;
    for (const std::string& name : stats_test::Names(folder)) {
        ASSERT_EQ(name.find("damaged"), std::string::npos) << name;
    }
}

void KillWriters(const std::string& base, int rounds, int maxDelayMicroseconds) {
    std::mt19937 random(1718);
    KillCounts counts;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A fresh journal now and then, so that it stays small.
        std::string folder = base + "/kestrel" + std::to_string(round / 50);
        // Every other round from the start, so that kills land while the journal is opened too.
        KillOneWriter(folder, round % 2 == 1, std::chrono::microseconds(random() % maxDelayMicroseconds), &counts);
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::printf("kill test in %s: %d rounds, %d killed mid-run, %d with deals confirmed, %d while compacting, "
                "%d cut-off lines dropped\n",
                base.c_str(), counts.rounds, counts.killed, counts.confirmed, counts.inCompaction, counts.cutShort);
    EXPECT_GT(counts.killed, rounds * 3 / 4);
}

int Rounds(int usual) {
    const char* rounds = std::getenv("KESTREL_KILL_ROUNDS");
    return rounds != nullptr ? std::atoi(rounds) : usual;
}

// In memory (tmpfs), where flushing is quick: many rounds, kills anywhere in
// opening, appending and compacting.
TEST(StatsJournalKill, EveryConfirmedDealSurvivesAKillAtAnyInstant) {
    if (access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
    stats_test::ScratchFolder scratch("/dev/shm");
    KillWriters(scratch.Path(), Rounds(300), 8000);
}

// On the disk, where each flush waits for the device: fewer, longer rounds.
TEST(StatsJournalKill, EveryConfirmedDealSurvivesAKillOnDisk) {
    stats_test::ScratchFolder scratch;
    KillWriters(scratch.Path(), Rounds(300) / 10, 200000);
}

}  // namespace
