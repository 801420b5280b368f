/*
 * Answers whether a solitaire position can still be cleared, with a first-move hint, either inline
 * at Take or on a worker thread. The thread analyst keeps one pending question and one finished
 * answer under a mutex. After each answer it works through the positions one move ahead, one at a
 * time, and caches their answers so that a matching next question is answered at once inside Ask.
 * Generations order the answers, so a cached answer is not replaced by an older worker result.
 */
#include "assist/assistant/analyst.h"

#include <utility>

namespace assist {

std::vector<solver::Position> PositionsAfterOneMove(const solver::Position& position) {
    std::vector<solver::Position> after;
    if (!position.stock.empty()) {
        solver::Position drawn = position;
        // A draw takes the stock's front card as the new waste rank and breaks the SUPER streak.
        drawn.wasteRank = solver::RankOf(drawn.stock.front());
        drawn.stock.erase(drawn.stock.begin());
        drawn.superBonus = 0;
        after.push_back(std::move(drawn));
    }
    for (size_t column = 0; column < position.columns.size(); ++column) {
        const std::vector<solver::Card>& cards = position.columns[column];
        if (cards.empty() || !solver::Matches(solver::RankOf(cards.back()), position.wasteRank)) continue;
        solver::Position played = position;
        played.wasteRank = solver::RankOf(cards.back());
        played.columns[column].pop_back();
        // The streak doubles with each play: 0 becomes 2, then 4, then 8; clearing the last card
        // banks it and resets it to 0.
        played.superBonus = position.superBonus * 2;
        if (played.superBonus == 0) played.superBonus = 2;
        bool cleared = true;
        for (const std::vector<solver::Card>& left : played.columns) cleared = cleared && left.empty();
        if (cleared) played.superBonus = 0;  // the streak is banked
        after.push_back(std::move(played));
    }
    return after;
}

bool SamePosition(const solver::Position& a, const solver::Position& b) {
    return a.columns == b.columns && a.wasteRank == b.wasteRank && a.stock == b.stock && a.superBonus == b.superBonus;
}

Answer Analyse(const Question& question) {
    Answer answer;
    answer.generation = question.generation;
    const solver::Verdict verdict = solver::Solve(question.position);
    answer.clearable = verdict.clearable;
    if (verdict.clearable) {
        answer.hinted = true;
        if (!verdict.moves.empty()) answer.hint = verdict.moves.front();
    } else if (question.wantHint) {
        answer.hinted = true;
        const solver::BestLine best = solver::Best(question.position);
        if (!best.moves.empty()) answer.hint = best.moves.front();
    }
    return answer;
}

ThreadAnalyst::ThreadAnalyst(std::function<void()> answered) : answered_(std::move(answered)) {}

ThreadAnalyst::~ThreadAnalyst() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ThreadAnalyst::Ask(Question question) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Known& known : known_) {
            // A cached answer without a hint cannot serve a question that wants one.
            if (!SamePosition(known.position, question.position) || (question.wantHint && !known.answer.hinted)) continue;
            done_ = known.answer;
            done_->generation = question.generation;
            pending_.reset();  // older than this one
            // The look-ahead restarts from the position just asked about and discards the cached
            // answers for the old one.
            LookAheadFrom(question.position);
            wake_.notify_one();
            return;
        }
        pending_ = std::move(question);
        // Started by the first question, not with the window: nothing holds up the title.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

std::optional<Answer> ThreadAnalyst::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<Answer> answer = std::move(done_);
    done_.reset();
    return answer;
}

size_t ThreadAnalyst::KnownAhead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return known_.size();
}

// With the mutex held.
void ThreadAnalyst::LookAheadFrom(const solver::Position& position) {
    ahead_ = PositionsAfterOneMove(position);
    known_.clear();
}

void ThreadAnalyst::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A pending question goes before look-ahead work, and stopping goes before both, so a
        // question still pending at destruction is dropped.
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value() || !ahead_.empty(); });
        if (stopping_) return;
        if (!pending_) {
            // One position ahead at a time: a question waits for one at most.
            solver::Position next = std::move(ahead_.back());
            ahead_.pop_back();
            // The solver runs with the mutex released so that Ask and Take are not blocked;
            // look-ahead answers carry generation 0.
            lock.unlock();
            Answer answer = Analyse({0, next, false});
            lock.lock();
            known_.push_back({std::move(next), std::move(answer)});
            continue;
        }
        const Question question = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        Answer answer = Analyse(question);
        lock.lock();
        // An answer given at once from what was worked out ahead may be newer.
        if (!done_ || done_->generation < answer.generation) done_ = std::move(answer);
        LookAheadFrom(question.position);
        if (!answered_) continue;
        lock.unlock();
        // Called with the mutex released, so the callback may call Take, which locks the same
        // mutex.
        answered_();
        lock.lock();
    }
}

std::optional<Answer> InlineAnalyst::Take() {
    // The question is solved here, on the caller's thread, at the moment it is taken.
    if (!pending_) return std::nullopt;
    const Question question = std::move(*pending_);
    pending_.reset();
    return Analyse(question);
}

}  // namespace assist
