// When frames reach the window: at most one a display refresh, without ever
// making the game wait for it; and how long a poll that finds no input may
// wait for some.
#pragma once

#include <cstdint>

namespace desktop {

class FramePacer {
public:
    // Quiet steps (no input, nothing new presented) after which the game is
    // taken to be waiting for the player, and how long a poll may then wait.
    static constexpr uint32_t kQuietStepsBeforeRest = 3;
    static constexpr uint32_t kRestWaitMs = 100;

    explicit FramePacer(uint32_t refreshMs) : refreshMs_(refreshMs) {}

    // A frame unlike the one last shown has been presented.
    void NewFrame();
    // Input went to the game: the step that reads it runs without waiting.
    void InputCame();
    // A new frame waits and a refresh has passed since the last one shown.
    bool ShouldShow(uint32_t nowMs) const;
    void Shown(uint32_t nowMs);

    // How long a poll that found no input may wait for some before answering
    // "none": until a waiting frame is due; not at all after input or a new
    // frame; a refresh after a quiet step; kRestWaitMs once the steps have
    // been quiet for a while (the game's steps only react to input, and its
    // timed waits run inside one step).
    uint32_t IdleWaitMs(uint32_t nowMs) const;
    // Nothing presented since the last step and nothing waiting: the game
    // is waiting for the player.
    bool Idle() const { return !frameWaiting_ && !newSinceStep_; }
    // The poll answered "none": a game step runs next.
    void StepBegins();

    uint32_t RefreshMs() const { return refreshMs_; }

private:
    uint32_t refreshMs_;
    bool frameWaiting_ = false;
    bool newSinceStep_ = false;
    bool inputSinceStep_ = false;
    uint32_t quietSteps_ = 0;
    bool everShown_ = false;
    uint32_t lastShownMs_ = 0;
};

}  // namespace desktop
