// Leaks and double releases over a whole run: the program plays a deal and
// quits by the Start button. Every picture must be released exactly once and
// every place left empty; the back buffer freed once, at process end; and
// LeakSanitizer must find nothing. The release counts come from the
// sanitizer allocator's hooks, so they are checked in the sanitizer build;
// the other build checks what it can without them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/catalogue.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "tests/support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_SANITIZED 1
#endif
#endif

#ifdef KESTREL_SANITIZED
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace {

constexpr int PICTURES = 6 + IMAGE_SLOTS;

// Each picture is two blocks: the Image and its pixels.
struct Tracked {
    const volatile void* block = nullptr;
    int frees = 0;
};
Tracked tracked[2 * PICTURES];
const volatile void* backBufferBlock = nullptr;

// Called by the allocator on every free; writes, never allocates.
[[maybe_unused]] void OnFree(const volatile void* block) {
    if (block == nullptr) return;
    for (Tracked& t : tracked)
        if (t.block == block) ++t.frees;
    if (block == backBufferBlock) {
        static const char line[] = "back buffer freed\n";
        [[maybe_unused]] const ssize_t ignored = ::write(2, line, sizeof line - 1);
    }
}
[[maybe_unused]] void OnMalloc(const volatile void*, std::size_t) {}

Image** Place(int k) {
    static Image** places[PICTURES] = {&addImage, &barImage, &shuffleImage, &titleImage, &menuImage, &starImage};
    for (int slot = 0; slot < IMAGE_SLOTS; ++slot) places[6 + slot] = &ImageTable[slot];
    return places[k];
}

// At the first step every picture is loaded: note its blocks, then play a
// little and quit with Start.
void Script() {
    static int calls = 0;
    if (calls++ == 0) {
        for (int k = 0; k < PICTURES; ++k) {
            const Image* image = *Place(k);
            tracked[2 * k].block = image;
            tracked[2 * k + 1].block = image != nullptr ? image->pixels : nullptr;
        }
        vdev::QueueStylus(host::EventKind::StylusDown, 120, 160);
        return;
    }
    switch (calls) {
        case 3: vdev::QueueStylus(host::EventKind::StylusUp, 120, 160); break;  // the deal
        case 5: vdev::QueueKey(true, vdev::KeyCode(SlotIndex(KeySlot::A))); break;                  // a draw
        case 7: vdev::QueueKey(false, vdev::KeyCode(SlotIndex(KeySlot::A))); break;
        case 9: vdev::QueueStylus(host::EventKind::StylusDown, 10, 10); break;  // the menu
        case 11: vdev::QueueKey(true, vdev::KeyCode(SlotIndex(KeySlot::Start))); break;             // quit
        default: break;
    }
}

[[noreturn]] void RunAndReport() {
#ifdef KESTREL_SANITIZED
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif
    backBufferBlock = surface.backBuffer;
    vdev::SetIdleHook(Script);
    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);

    int loaded = 0, empty = 0, releasedOnce = 0;
    for (int k = 0; k < PICTURES; ++k) {
        loaded += tracked[2 * k].block != nullptr && tracked[2 * k + 1].block != nullptr;
        empty += *Place(k) == nullptr;
        releasedOnce += tracked[2 * k].frees == 1 && tracked[2 * k + 1].frees == 1;
    }
    std::fprintf(stderr, "code %d, %d loaded, %d places empty\n", code, loaded, empty);
#ifdef KESTREL_SANITIZED
    std::fprintf(stderr, "%d released once\n", releasedOnce);
    std::fprintf(stderr, "leaks found: %d\n", __lsan_do_recoverable_leak_check());
#endif
    std::fflush(stderr);
    std::exit(code);  // the back buffer is freed after this, by the Surface's clean-up
}

TEST(LeakTest, ANormalQuitReleasesEveryPictureOnceAndFreesTheBackBufferAtExit) {
    vdev::Reset();
    vdev::SetRoot(testing_support::ArtRoot());
    using ::testing::AllOf;
    using ::testing::HasSubstr;
#ifdef KESTREL_SANITIZED
    // LeakSanitizer runs again at exit; a leak there changes the exit code.
    EXPECT_EXIT(RunAndReport(), ::testing::ExitedWithCode(0),
                AllOf(HasSubstr("code 0, 68 loaded, 68 places empty\n68 released once\nleaks found: 0\n"),
                      ::testing::EndsWith("back buffer freed\n")));
#else
    EXPECT_EXIT(RunAndReport(), ::testing::ExitedWithCode(0), HasSubstr("code 0, 68 loaded, 68 places empty\n"));
#endif
}

}  // namespace
