// The game's folders call posix_memalign, which Windows lacks: here it is,
// on _aligned_malloc. Such a block must go back through _aligned_free, while
// the game hands it to free like any other, so free is wrapped at link time
// (-Wl,--wrap=free): blocks given out here are known by address and freed
// the aligned way, everything else goes on to the real free.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "host/win32/posix_memalign.h"

extern "C" void __real_free(void* block);

namespace {

// The game holds one such block (its back buffer); a few more are allowed.
constexpr int kSlots = 16;
std::atomic<void*> aligned[kSlots];

bool PowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* block = _aligned_malloc(size == 0 ? 1 : size, alignment);
    if (block == nullptr) return ENOMEM;
    for (std::atomic<void*>& slot : aligned) {
        void* empty = nullptr;
        if (slot.compare_exchange_strong(empty, block)) {
            *out = block;
            return 0;
        }
    }
    _aligned_free(block);
    return ENOMEM;
}

extern "C" void __wrap_free(void* block) {
    if (block == nullptr) return;
    for (std::atomic<void*>& slot : aligned) {
        void* expected = block;
        if (slot.compare_exchange_strong(expected, nullptr)) return _aligned_free(block);
    }
    __real_free(block);
}

namespace win32 {

int AlignedBlocksHeld() {
    int held = 0;
    for (const std::atomic<void*>& slot : aligned) held += slot.load() != nullptr;
    return held;
}

}  // namespace win32
