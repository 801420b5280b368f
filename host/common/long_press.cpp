#include "host/common/long_press.h"

#include <cstdlib>

namespace desktop {

void LongPress::Down(int x, int y, uint32_t nowMs) {
    held_ = true;
    since_ = nowMs;
    x_ = x;
    y_ = y;
}

void LongPress::Moved(int x, int y) {
    if (std::abs(x - x_) > kSlop || std::abs(y - y_) > kSlop) held_ = false;
}

bool LongPress::Due(uint32_t nowMs) {
    if (!held_ || nowMs - since_ < kHoldMs) return false;
    held_ = false;
    return true;
}

}  // namespace desktop
