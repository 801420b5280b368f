#include "programs/web/worker_analyst.h"

#include <emscripten.h>

#include <utility>
#include <vector>

#include "assist/assistant/analyst_words.h"
#include "host/players.h"

namespace {

web::WorkerAnalyst* registered = nullptr;

// False when the page has no worker to ask.
EM_JS(int, PageAskSolver, (const int32_t* words, int count), {
    return Module.kestrelPage.askSolver(HEAP32.slice(words >> 2, (words >> 2) + count)) ? 1 : 0;
});

}  // namespace

namespace web {

WorkerAnalyst::WorkerAnalyst() { registered = this; }
WorkerAnalyst::~WorkerAnalyst() { registered = nullptr; }

void WorkerAnalyst::Ask(assist::Question question) {
    waiting_ = std::move(question);
    if (!out_) SendWaiting();
}

std::optional<assist::Answer> WorkerAnalyst::Take() {
    if (here_ && waiting_) {
        const assist::Question question = std::move(*waiting_);
        waiting_.reset();
        return assist::Analyse(question);
    }
    std::optional<assist::Answer> answer = std::move(done_);
    done_.reset();
    return answer;
}

void WorkerAnalyst::SendWaiting() {
    if (here_ || !waiting_) return;
    const std::vector<int32_t> words = assist::QuestionWords(*waiting_);
    if (PageAskSolver(words.data(), static_cast<int>(words.size())) == 0) {
        here_ = true;
        return;
    }
    out_ = std::move(waiting_);
    waiting_.reset();
}

void WorkerAnalyst::Answered(const int32_t* words, size_t count) {
    assist::Answer answer;
    if (!out_ || !assist::AnswerFromWords(words, count, &answer) || answer.generation != out_->generation) {
        WorkerLost();  // not the answer to the question out: the worker is not to be trusted
        return;
    }
    out_.reset();
    done_ = std::move(answer);
    SendWaiting();
    host::WakeGame();
}

// The question out is answered here, unless a newer one waits.
void WorkerAnalyst::WorkerLost() {
    here_ = true;
    if (out_ && !waiting_) waiting_ = std::move(out_);
    out_.reset();
    host::WakeGame();
}

}  // namespace web

extern "C" {

// The page's: the worker answered (five words).
EMSCRIPTEN_KEEPALIVE void web_solver_answer(int32_t w0, int32_t w1, int32_t w2, int32_t w3, int32_t w4) {
    const int32_t words[] = {w0, w1, w2, w3, w4};
    if (registered != nullptr) registered->Answered(words, sizeof words / sizeof words[0]);
}

// The page's: the worker failed or could not start.
EMSCRIPTEN_KEEPALIVE void web_solver_lost() {
    if (registered != nullptr) registered->WorkerLost();
}

// The worker's, in its own instance of the program: one question's words
// in, the answer's five words out; 0 for words that are no question.
EMSCRIPTEN_KEEPALIVE int web_analyse(const int32_t* words, int count, int32_t* answer) {
    assist::Question question;
    if (count < 0 || !assist::QuestionFromWords(words, static_cast<size_t>(count), &question)) return 0;
    const std::array<int32_t, assist::kAnswerWords> out = assist::AnswerWords(assist::Analyse(question));
    for (size_t i = 0; i < out.size(); ++i) answer[i] = out[i];
    return 1;
}

}  // extern "C"
