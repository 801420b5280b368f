#include "host/common/frame_store.h"

#include <cstring>

namespace desktop {

uint16_t* FrameStore::Begin(bool displayOpen) {
    begun_ = displayOpen;
    return begun_ ? incoming_ : nullptr;
}

bool FrameStore::End() {
    if (!begun_) return false;
    begun_ = false;
    if (std::memcmp(incoming_, latest_, sizeof latest_) == 0) return false;
    std::memcpy(latest_, incoming_, sizeof latest_);
    return true;
}

void FrameStore::Put(const uint16_t* pixels) { std::memcpy(latest_, pixels, sizeof latest_); }

}  // namespace desktop
