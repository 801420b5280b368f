// The kept deal's file written and killed at any instant: a child process
// keeps one deal again and again, each time with a count one higher, telling
// the parent each write the file has confirmed; the parent kills it at a
// random moment and reads the file as the next start would. It must always
// be one whole kept deal: the last confirmed one or the one being written,
// never a mix, never set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "assist/keep/deal_keeper.h"
#include "assist/keep/kept_deal.h"
#include "assist/keep/kept_stores.h"
#include "assist/undo/undo.h"
#include "tests/assist/stats_fixture.h"
#include "tests/savestate/play_driver.h"

namespace {

[[noreturn]] void RunWriter(const std::string& folder, assist::DealToKeep deal, uint32_t first, int report) {
    assist::FileKeptStore store(folder);
    assist::KeptDealPacker packer;
    for (uint32_t count = first; count < first + 1000000; ++count) {
        deal.progress.seconds = count;
        if (!store.Write(packer.Pack(deal))) _exit(4);
        if (write(report, &count, sizeof count) != sizeof count) _exit(5);
    }
    _exit(0);
}

struct KillCounts {
    int rounds = 0, killed = 0, confirmed = 0, theOneWritten = 0;
};

// last: the count the file holds from the round before (0: no file); the writer goes on from there.
void KillOneWriter(const std::string& folder, const assist::DealToKeep& deal, std::chrono::microseconds delay,
                   bool afterFirst, uint32_t* last, KillCounts* counts) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        RunWriter(folder, deal, *last + 1, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    uint32_t confirmed = *last, number = 0;
    bool any = false;
    if (afterFirst) {
        ASSERT_EQ(read(pipeEnds[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed))
            << "the writer confirmed no write";
        any = true;
    }
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);
    ++counts->rounds;
    ++counts->killed;
    while (read(pipeEnds[0], &number, sizeof number) == sizeof number) confirmed = number, any = true;
    close(pipeEnds[0]);

    std::vector<uint8_t> bytes;
    assist::FileKeptStore store(folder);
    const assist::KeptStore::ReadResult read = store.Take(assist::kMaxKeptBytes, &bytes);
    if (confirmed == 0 && read == assist::KeptStore::ReadResult::Missing) return;  // killed before the first write
    ASSERT_EQ(read, assist::KeptStore::ReadResult::Read) << store.Problem();
    assist::KeptDeal back;
    ASSERT_EQ(assist::Unpack(bytes.data(), bytes.size(), &back), assist::KeptResult::Ok)
        << "a torn kept deal after " << confirmed << " confirmed writes";
    ASSERT_GE(back.progress.seconds, confirmed) << "a confirmed write was lost";
    ASSERT_LE(back.progress.seconds, confirmed + 1) << "a write that was never made";
    if (any) ++counts->confirmed;
    if (back.progress.seconds == confirmed + 1) ++counts->theOneWritten;
    ASSERT_EQ(back.states.size(), deal.states.size());
    *last = back.progress.seconds;
}

int Rounds(int usual) {
    const char* rounds = std::getenv("KESTREL_KILL_ROUNDS");
    return rounds != nullptr ? std::atoi(rounds) : usual;
}

class KeptKill : public game_fixture::GameTest {
protected:
    // A deal of a few moves with one undone, as the writer keeps it.
    void SetUp() override {
        GameTest::SetUp();
        play_driver::BeforeStep() = [this] { history_.BetweenSteps(); };
        play_driver::Deal(4711);
        for (int i = 0; i < 4; ++i) play_driver::Play(play_driver::LegalMoves().front());
        play_driver::Step();
        history_.Undo();
        play_driver::Step();
    }
    void TearDown() override {
        play_driver::BeforeStep() = nullptr;
        GameTest::TearDown();
    }
    void KillWriters(const std::string& base, int rounds, int maxDelayMicroseconds) {
        const assist::UndoHistory::Timeline timeline = history_.Moments();
        const assist::DealToKeep deal{{}, timeline.states, timeline.now};
        std::mt19937 random(2311);
        KillCounts counts;
        uint32_t last = 0;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Every other round once the first write is made, so that kills land in later writes too.
            KillOneWriter(base, deal, std::chrono::microseconds(random() % maxDelayMicroseconds), round % 2 == 1, &last,
                          &counts);
            if (HasFatalFailure()) return;
        }
        // Nothing was ever set aside: only deal.kept and the new file being written.
        for (const std::string& name : stats_test::Names(base))
            EXPECT_TRUE(name == "deal.kept" || name == "deal.kept.new") << name;
        std::printf("kept-deal kill test in %s: %d rounds killed, %d with writes confirmed, "
                    "%d found the write in flight already whole\n",
                    base.c_str(), counts.killed, counts.confirmed, counts.theOneWritten);
        EXPECT_GE(counts.confirmed, rounds / 2);
    }
    assist::UndoHistory history_;
};

// In memory (tmpfs), where flushing is quick: many rounds.
TEST_F(KeptKill, TheFileIsAlwaysTheOldOrTheNewWhole) {
    if (access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
    stats_test::ScratchFolder scratch("/dev/shm");
    KillWriters(scratch.Path(), Rounds(200), 30000);
}

// On the disk, where each flush waits for the device: fewer, longer rounds.
TEST_F(KeptKill, TheFileIsAlwaysTheOldOrTheNewWholeOnDisk) {
    stats_test::ScratchFolder scratch;
    KillWriters(scratch.Path(), Rounds(200) / 10, 300000);
}

}  // namespace
