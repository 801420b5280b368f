// The solver in the page's worker: a second instance of this program, made
// by the page from the module it compiled, answers there, so that a verdict
// or a hint never holds up a frame or a key. One question is out at a time;
// the newest one asked meanwhile waits for it and replaces any older one
// still waiting. Each answer ends the game's wait for input. Without a
// worker (none in the browser, or it failed) questions are answered here,
// inside Take, as on a host without threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "assist/assistant/analyst.h"

namespace web {

class WorkerAnalyst final : public assist::Analyst {
public:
    WorkerAnalyst();
    ~WorkerAnalyst() override;
    void Ask(assist::Question question) override;
    std::optional<assist::Answer> Take() override;

    // The page's calls: the worker's answer to the question out (words as
    // assist::AnswerWords makes them), or the worker is gone.
    void Answered(const int32_t* words, size_t count);
    void WorkerLost();

private:
    void SendWaiting();

    std::optional<assist::Question> waiting_;
    std::optional<assist::Question> out_;  // kept to answer here if the worker goes
    std::optional<assist::Answer> done_;
    bool here_ = false;  // no worker: answer inside Take
};

}  // namespace web
