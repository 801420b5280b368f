#include "host/common/frame_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace desktop {

namespace {

constexpr std::size_t kBytes = FrameStore::kPixels * sizeof(uint16_t);

}  // namespace

FrameStore::FrameStore() : incoming_(ZeroedPixels()), latest_(ZeroedPixels()) {}

// The store is made before the window opens, when every page written is
// paid for again after the display library's start-up (it may fork): fresh
// zeroed pages from calloc are not written until the first frame comes.
FrameStore::Pixels FrameStore::ZeroedPixels() {
    auto* pixels = static_cast<uint16_t*>(std::calloc(kPixels, sizeof(uint16_t)));
    if (pixels == nullptr) throw std::bad_alloc();
    return Pixels(pixels);
}

uint16_t* FrameStore::Begin(bool displayOpen) {
    begun_ = displayOpen;
    return begun_ ? incoming_.get() : nullptr;
}

bool FrameStore::End() {
    if (!begun_) return false;
    begun_ = false;
    if (SameAsLatest(incoming_.get())) return false;
    std::memcpy(latest_.get(), incoming_.get(), kBytes);
    latestWritten_ = true;
    return true;
}

void FrameStore::Put(const uint16_t* pixels) {
    std::memcpy(latest_.get(), pixels, kBytes);
    latestWritten_ = true;
}

// Before the first frame the newest is all zero, and its pages, never
// written, are not read to find that out (each read would fault one in).
bool FrameStore::SameAsLatest(const uint16_t* pixels) const {
    if (!latestWritten_) return std::all_of(pixels, pixels + kPixels, [](uint16_t pixel) { return pixel == 0; });
    return std::memcmp(pixels, latest_.get(), kBytes) == 0;
}

}  // namespace desktop
