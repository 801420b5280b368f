// When frames reach the window: at most one a display refresh, without ever
// making the game wait for it; and how long a poll that finds no input may
// wait for some.
#pragma once

#include <cstdint>

namespace desktop {

class FramePacer {
public:
    explicit FramePacer(uint32_t refreshMs) : refreshMs_(refreshMs) {}

    // A frame unlike the one last shown has been presented.
    void NewFrame();
    // A new frame waits and a refresh has passed since the last one shown.
    bool ShouldShow(uint32_t nowMs) const;
    void Shown(uint32_t nowMs);

    // How long a poll that found no input may wait for some before answering
    // "none": until a waiting frame is due, or a whole refresh when nothing
    // new was presented since the previous such answer; else not at all.
    uint32_t IdleWaitMs(uint32_t nowMs) const;
    // Nothing presented since the last step and nothing waiting: the game
    // is waiting for the player.
    bool Idle() const { return !frameWaiting_ && !newSinceStep_; }
    // The poll answered "none": a game step runs next.
    void StepBegins() { newSinceStep_ = false; }

    uint32_t RefreshMs() const { return refreshMs_; }

private:
    uint32_t refreshMs_;
    bool frameWaiting_ = false;
    bool newSinceStep_ = false;
    bool everShown_ = false;
    uint32_t lastShownMs_ = 0;
};

}  // namespace desktop
