/*
 * NewFrame and InputCame mark activity. StepBegins folds those per-step flags into the busy and
 * quiet counts, and ShouldShow and IdleWaitMs weigh the counts against when the last frame was
 * shown.
 */
#include "host/common/frame_pacer.h"

#include <algorithm>

namespace desktop {

namespace {
constexpr int kFallbackRefreshHz = 60;
}  // namespace

int PacedRefreshHz(int reportedHz) { return reportedHz > 0 ? reportedHz : kFallbackRefreshHz; }

// Ceiling division: 60 Hz gives 1059 / 60 = 17 ms.
uint32_t RefreshMs(int hz) { return static_cast<uint32_t>((1000 + hz - 1) / hz); }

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
    // The unsigned difference stays correct across a wrap of the millisecond clock.
    return frameWaiting_ && (!everShown_ || !newSinceStep_ || nowMs - lastShownMs_ >= refreshMs_);
}

void FramePacer::Shown(uint32_t nowMs) {
    frameWaiting_ = false;
    everShown_ = true;
    lastShownMs_ = nowMs;
}

uint32_t FramePacer::IdleWaitMs(uint32_t nowMs) const {
    const bool busy = busySteps_ >= kBusyStepsBeforeHolding;
    // This is the time left until the waiting frame is due: shown at 100, now 105, refresh 17
    // gives 12 ms.
    if (frameWaiting_ && !ShouldShow(nowMs) && busy) return refreshMs_ - (nowMs - lastShownMs_);
    if (frameWaiting_ || newSinceStep_ || inputSinceStep_) return 0;  // the next step may settle it
    return quietSteps_ < kQuietStepsBeforeRest ? refreshMs_ : kRestWaitMs;
}

void FramePacer::StepBegins() {
    busySteps_ = newSinceStep_ ? std::min(busySteps_ + 1, kBusyStepsBeforeHolding) : 0;
    if (!newSinceStep_ && !inputSinceStep_ && quietSteps_ < kQuietStepsBeforeRest) ++quietSteps_;
    newSinceStep_ = false;
    inputSinceStep_ = false;
}

}  // namespace desktop
