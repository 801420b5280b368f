#include "host/sdl/frame_pacer.h"

namespace desktop {

void FramePacer::NewFrame() {
    frameWaiting_ = true;
    newSinceStep_ = true;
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
    if (frameWaiting_) return ShouldShow(nowMs) ? 0 : refreshMs_ - (nowMs - lastShownMs_);
    return newSinceStep_ ? 0 : refreshMs_;
}

}  // namespace desktop
