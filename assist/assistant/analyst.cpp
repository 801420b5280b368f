#include "assist/assistant/analyst.h"

#include <utility>

namespace assist {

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

void ThreadAnalyst::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        const Question question = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        Answer answer = Analyse(question);
        lock.lock();
        done_ = std::move(answer);
        if (!answered_) continue;
        lock.unlock();
        answered_();
        lock.lock();
    }
}

std::optional<Answer> InlineAnalyst::Take() {
    if (!pending_) return std::nullopt;
    const Question question = std::move(*pending_);
    pending_.reset();
    return Analyse(question);
}

}  // namespace assist
