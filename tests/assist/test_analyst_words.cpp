// Questions and answers as the words that cross to the page's solver
// worker: each comes back as it went, and words that are no question or
// answer are refused before the solver sees them. And the desktop's worker
// thread: started by the first question, not before.
#include <dirent.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assist/assistant/analyst.h"
#include "assist/assistant/analyst_words.h"
#include "solver/game_deal.h"

namespace {

// Two positions count as the same when their columns, waste rank, stock and streak bonus all
// match; these four fields are what the round trips below check.
bool SamePosition(const solver::Position& a, const solver::Position& b) {
    return a.columns == b.columns && a.wasteRank == b.wasteRank && a.stock == b.stock && a.superBonus == b.superBonus;
}

// Positions the game can show: an opening, one played down to empty
// columns and an empty stock, a streak past 2^31.
std::vector<solver::Position> SomePositions() {
    // Openings from the lowest, a middle and the highest seed the tests use, then one late table
    // built by hand from deal 17.
    std::vector<solver::Position> positions{solver::DealPosition(0), solver::DealPosition(4711), solver::DealPosition(64999)};
    solver::Position late = solver::DealPosition(17);
    // Column 0 is emptied, column 3 is cut to its first card and the stock is emptied, so the
    // words must carry empty and one-card piles.
    late.columns[0].clear();
    late.columns[3].resize(1);
    late.stock.clear();
    // The top bit is set, so the streak would read as negative if it passed through as a signed
    // 32-bit word.
    late.superBonus = 0x80000002u;
    positions.push_back(late);
    return positions;
}

TEST(AnalystWords, AQuestionComesBackAsItWent) {
    // The generations are 1, all-ones in the low 32 bits, and a value with high bits set; the
    // generation spans words 0 and 1, so its upper half must survive too.
    for (const uint64_t generation : {uint64_t{1}, uint64_t{0xFFFFFFFFu}, uint64_t{0x123456789ABCDEFull}})
        for (const solver::Position& position : SomePositions())
            for (const bool wantHint : {false, true}) {
                const assist::Question asked{generation, position, wantHint};
                const std::vector<int32_t> words = assist::QuestionWords(asked);
                assist::Question read;
                // The test asserts rather than expects here, so a refused read stops before fields
                // are compared.
                ASSERT_TRUE(assist::QuestionFromWords(words.data(), words.size(), &read));
                EXPECT_EQ(read.generation, generation);
                EXPECT_EQ(read.wantHint, wantHint);
                // On a mismatch, the check of the read position is printed to show how it went
                // wrong.
                EXPECT_TRUE(SamePosition(read.position, position)) << solver::CheckPosition(read.position);
            }
}

TEST(AnalystWords, AnAnswerComesBackAsItWent) {
    struct Case {
        bool clearable, hinted;
        std::optional<solver::Move> hint;
    } cases[] = {{false, false, std::nullopt}, {true, true, solver::Move{3}}, {false, true, solver::Move{0}},
                 {false, true, std::nullopt}, {true, true, solver::Move{7}}};
    for (const Case& c : cases) {
        assist::Answer sent;
        // A 1 in the upper 32 bits makes both generation words matter.
        sent.generation = 0x100000005ull;
        sent.clearable = c.clearable;
        sent.hinted = c.hinted;
        sent.hint = c.hint;
        const auto words = assist::AnswerWords(sent);
        assist::Answer read;
        ASSERT_TRUE(assist::AnswerFromWords(words.data(), words.size(), &read));
        EXPECT_EQ(read.generation, sent.generation);
        EXPECT_EQ(read.clearable, sent.clearable);
        EXPECT_EQ(read.hinted, sent.hinted);
        EXPECT_EQ(read.hint, sent.hint);
    }
}

TEST(AnalystWords, WordsThatAreNoQuestionAreRefused) {
    // The reference words for deal 4711, generation 7, with no hint asked.
    const std::vector<int32_t> good = assist::QuestionWords({7, solver::DealPosition(4711), false});
    // Where the counts and the first cards are: generation 0-1, hint 2, streak 3, waste 4, stock 5.., then columns.
    const size_t stockCount = 5, firstColumn = stockCount + 1 + static_cast<size_t>(good[stockCount]);
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    } spoilt[] = {
        {"a hint flag of 2", 2, 2},
        {"a waste of rank 0", 4, 0},
        {"a waste of rank 14", 4, 14},
        {"a stock of 17", stockCount, 17},
        {"a stock of -1", stockCount, -1},
        {"a column of 6", firstColumn, 6},
        {"a column of -1", firstColumn, -1},
        {"card 0", firstColumn + 1, 0},
        {"card 53", firstColumn + 1, 53},
        {"a stock card of -7", stockCount + 1, -7},
    };
    // Generation 99 is preset so that the check at the end can tell whether any refused call wrote
    // into `read`.
    assist::Question read{99, {}, true};
    for (const Case& c : spoilt) {
        std::vector<int32_t> words = good;
        words[c.at] = c.value;
        EXPECT_FALSE(assist::QuestionFromWords(words.data(), words.size(), &read)) << c.what;
    }
    // Every shorter prefix, from no words up to one short, must be refused.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(assist::QuestionFromWords(good.data(), cut, &read)) << "cut to " << cut << " words";
    std::vector<int32_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(assist::QuestionFromWords(longer.data(), longer.size(), &read)) << "a word too many";
    // A null pointer with no words is refused like any empty input.
    EXPECT_FALSE(assist::QuestionFromWords(nullptr, 0, &read));
    EXPECT_EQ(read.generation, 99u) << "a refused question was written";
    // The untouched words still read, so each refusal came from the spoiled word and not from the
    // state of `read`.
    EXPECT_TRUE(assist::QuestionFromWords(good.data(), good.size(), &read));
}

TEST(AnalystWords, WordsThatAreNoAnswerAreRefused) {
    // Each case is five words: two for the generation, then clearable, hinted and the move. They
    // break one rule apart from the last two, which are one word short and one word long.
    const std::vector<std::vector<int32_t>> spoilt = {
        {1, 0, 2, 1, 3},   // clearable 2
        {1, 0, 1, -1, 3},  // hinted -1
        {1, 0, 1, 1, 8},   // column 8
        {1, 0, 1, 1, -2},  // no such move
        {1, 0, 0, 0, 3},   // a hint that was not looked for
        {1, 0, 1, 1},      // cut short
        {1, 0, 1, 1, 3, 0},
    };
    for (const std::vector<int32_t>& words : spoilt) {
        assist::Answer read;
        EXPECT_FALSE(assist::AnswerFromWords(words.data(), words.size(), &read)) << ::testing::PrintToString(words);
    }
}

#ifdef __linux__
// This process's threads, as Linux counts them in /proc.
int Threads() {
    // Each entry in /proc/self/task is one thread; "." and ".." are skipped. It returns -1 when
    // the folder cannot be opened, which the assertion below catches.
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

TEST(ThreadAnalyst, StartsItsThreadWithTheFirstQuestion) {
    const int before = Threads();
    ASSERT_GT(before, 0);
    {
        // A scope of its own: an analyst made and destroyed with no question asked must leave the
        // count as it was.
        assist::ThreadAnalyst unasked;
        EXPECT_EQ(Threads(), before) << "a thread before any question";
    }
    assist::ThreadAnalyst analyst;
    analyst.Ask({1, solver::DealPosition(4711), false});
    EXPECT_EQ(Threads(), before + 1);
    // A second question reuses the thread the first one started.
    analyst.Ask({2, solver::DealPosition(4712), false});
    EXPECT_EQ(Threads(), before + 1) << "a second question, a second thread";
}

#endif

}  // namespace
