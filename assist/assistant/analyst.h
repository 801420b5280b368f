// The solver at the assistant's service: a question about one position (can
// its table still be cleared, and which move is next on the best line), and
// who answers it. Answers carry the question's generation, so the asker can
// drop an answer about a position that is no longer on the table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "solver/solver.h"

namespace assist {

struct Question {
    uint64_t generation = 0;  // the asker's count of positions; echoed in the answer
    solver::Position position;
    bool wantHint = false;  // also look for the best-scoring line when none clears
};

struct Answer {
    uint64_t generation = 0;
    bool clearable = false;
    bool hinted = false;               // a hint was looked for: the table clears, or wantHint
    std::optional<solver::Move> hint;  // the line's next move; none when nothing is left to play
};

// The whole work of one question, on the caller's thread: a verdict within
// a few milliseconds, a best line within about a tenth of a second.
Answer Analyse(const Question& question);

// The positions one move on, as the game makes them: a draw while the
// stock lasts (the streak banked), then each column whose nearest card
// plays on the waste (the streak doubled, or banked when the table is clear).
std::vector<solver::Position> PositionsAfterOneMove(const solver::Position& position);
bool SamePosition(const solver::Position& a, const solver::Position& b);

class Analyst {
public:
    virtual ~Analyst() = default;
    // Called by the assistant on the game's thread; never waits. A question
    // not yet begun is replaced by the newer one.
    virtual void Ask(Question question) = 0;
    // Called by the assistant on the game's thread; never waits. The newest
    // answer not yet taken, if one is ready.
    virtual std::optional<Answer> Take() = 0;
};

// Answers on a worker thread of its own (the desktop), started by the first
// question: the game's steps never wait for the solver. While no question
// waits, it works out the positions one move on from the last one asked, so
// that a move's verdict is known in the very look that sees the move.
class ThreadAnalyst final : public Analyst {
public:
    // answered: called on the worker thread each time an answer is ready to
    // Take (the desktop wakes the game's wait for input with it); may be empty.
    explicit ThreadAnalyst(std::function<void()> answered = nullptr);
    ~ThreadAnalyst() override;  // lets the question in hand finish, then joins
    // A question about a position already worked out is answered at once,
    // ready for the Take that follows.
    void Ask(Question question) override;
    std::optional<Answer> Take() override;
    // Positions one move on from the last question, worked out so far.
    size_t KnownAhead();

private:
    void Work();
    void LookAheadFrom(const solver::Position& position);

    struct Known {
        solver::Position position;
        Answer answer;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Question> pending_;
    std::optional<Answer> done_;
    std::vector<solver::Position> ahead_;  // one move on from the last question, still to work out
    std::vector<Known> known_;             // ... and worked out
    bool stopping_ = false;
    std::function<void()> answered_;
    std::thread worker_;  // started by the first question
};

// Answers on the caller's thread, inside Take (hosts without threads): a
// step that takes an answer runs as much longer as the question costs.
class InlineAnalyst final : public Analyst {
public:
    void Ask(Question question) override { pending_ = std::move(question); }
    std::optional<Answer> Take() override;

private:
    std::optional<Question> pending_;
};

}  // namespace assist
