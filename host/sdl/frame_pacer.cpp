/*
 * Holds the pacing state that NewFrame, InputCame and StepBegins update and that ShouldShow and
 * IdleWaitMs read. A presented frame waits until a refresh has passed since the last frame shown.
 * Steps with neither input nor a new frame are counted up to kQuietStepsBeforeRest.
 */
#include "host/sdl/frame_pacer.h"

namespace desktop {

void FramePacer::NewFrame() {
    frameWaiting_ = true;
    newSinceStep_ = true;
    quietSteps_ = 0;
}

void FramePacer::InputCame() {
    inputSinceStep_ = true;
    quietSteps_ = 0;
}

bool FramePacer::ShouldShow(uint32_t nowMs) const {
    return frameWaiting_ && (!everShown_ || nowMs - lastShownMs_ >= refreshMs_);
}

void FramePacer::Shown(uint32_t nowMs) {
    frameWaiting_ = false;
    everShown_ = true;
    lastShownMs_ = nowMs;
}

uint32_t FramePacer::IdleWaitMs(uint32_t nowMs) const {
    // Example: with refresh 16, last shown at 100 and now 110, a waiting frame leaves 6 ms to
    // wait.
    if (frameWaiting_) return ShouldShow(nowMs) ? 0 : refreshMs_ - (nowMs - lastShownMs_);
    if (newSinceStep_ || inputSinceStep_) return 0;
    return quietSteps_ < kQuietStepsBeforeRest ? refreshMs_ : kRestWaitMs;
}

void FramePacer::StepBegins() {
    if (!newSinceStep_ && !inputSinceStep_ && quietSteps_ < kQuietStepsBeforeRest) ++quietSteps_;
    newSinceStep_ = false;
    inputSinceStep_ = false;
}

}  // namespace desktop
