// When frames reach the window: at most one a display refresh, without ever
// making the game wait for it; and how long a poll that finds no input may
// wait for some.
#pragma once

#include <cstdint>

namespace desktop {

// The refresh rate frames are paced by, for the rate the display reports
// (0 or less when it reports none, as a virtual X server does): that rate,
// else 60 Hz. Called by the window and by the latency bench, which prints it.
int PacedRefreshHz(int reportedHz);
// One refresh of hz (> 0) in whole milliseconds, rounded up, so that pacing
// by it never shows more than one frame a refresh.
uint32_t RefreshMs(int hz);

class FramePacer {
public:
    // Quiet steps (no input, nothing new presented) after which the game is
    // taken to be waiting for the player, and how long a poll may then wait.
    static constexpr uint32_t kQuietStepsBeforeRest = 3;
    static constexpr uint32_t kRestWaitMs = 100;
    // Steps in a row presenting new frames (start-up counts as one) after
    // which a waiting frame is held until a refresh has passed.
    static constexpr uint32_t kBusyStepsBeforeHolding = 2;

    explicit FramePacer(uint32_t refreshMs) : refreshMs_(refreshMs) {}

    // A frame unlike the one last shown has been presented.
    void NewFrame();
    // Input went to the game: the step that reads it runs without waiting.
    void InputCame();
    // A new frame waits, and a refresh has passed since the last one shown or
    // the game has settled (its last step presented nothing new): the last
    // frame of a burst is shown at once, the ones before it at most one a
    // refresh.
    bool ShouldShow(uint32_t nowMs) const;
    void Shown(uint32_t nowMs);

    // How long a poll that found no input may wait for some before answering
    // "none": not at all after input or a new frame, except that a game
    // presenting step after step waits until its waiting frame is due; a
    // refresh after a quiet step; kRestWaitMs once the steps have been quiet
    // for a while (the game's steps only react to input, and its timed waits
    // run inside one step).
    uint32_t IdleWaitMs(uint32_t nowMs) const;
    // Nothing presented since the last step and nothing waiting: the game
    // is waiting for the player.
    bool Idle() const { return !frameWaiting_ && !newSinceStep_; }
    // A new frame was presented since the last step began (before the first
    // step: while the game started).
    bool NewSinceStep() const { return newSinceStep_; }
    // The poll answered "none": a game step runs next.
    void StepBegins();

private:
    uint32_t refreshMs_;
    bool frameWaiting_ = false;
    bool newSinceStep_ = false;
    bool inputSinceStep_ = false;
    uint32_t quietSteps_ = 0;
    uint32_t busySteps_ = 0;  // steps in a row, before the last one, that presented a new frame
    bool everShown_ = false;
    uint32_t lastShownMs_ = 0;
};

}  // namespace desktop
