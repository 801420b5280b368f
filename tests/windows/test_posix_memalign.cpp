/*
 * Checks a posix_memalign for Windows: blocks come back at the asked alignment and std::free
 * returns them. win32::AlignedBlocksHeld counts the aligned blocks still out, so each test can see
 * whether free took the aligned path or the ordinary one. Bad alignments give EINVAL and leave the
 * output pointer null.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/win32/posix_memalign.h"

namespace {

TEST(PosixMemalign, GivesAlignedBlocksThatPlainFreeTakesBack) {
    for (std::size_t alignment : {sizeof(void*), std::size_t{64}, std::size_t{2048}, std::size_t{4096}}) {
        void* block = nullptr;
        ASSERT_EQ(posix_memalign(&block, alignment, 164480), 0) << alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment;
        // Writing the whole block checks that every requested byte is usable.
        std::memset(block, 0xAB, 164480);
        EXPECT_EQ(win32::AlignedBlocksHeld(), 1);
        std::free(block);
        EXPECT_EQ(win32::AlignedBlocksHeld(), 0) << "free handed it back the aligned way";
    }
}

TEST(PosixMemalign, RefusesAnAlignmentThatIsNoPowerOfTwoOrPointerMultiple) {
    void* block = nullptr;
    // 48 is no power of two, 2 is a power of two but no multiple of the pointer size, and 0 is
    // neither.
    EXPECT_EQ(posix_memalign(&block, 48, 16), EINVAL);
    EXPECT_EQ(posix_memalign(&block, 2, 16), EINVAL);
    EXPECT_EQ(posix_memalign(&block, 0, 16), EINVAL);
    EXPECT_EQ(block, nullptr) << "nothing given on a refusal";
}

TEST(PosixMemalign, OrdinaryBlocksStillGoToTheRealFreeAmongAlignedOnes) {
    void* aligned = nullptr;
    ASSERT_EQ(posix_memalign(&aligned, 2048, 100), 0);
    std::vector<void*> plain;
    // A thousand plain blocks freed around one aligned block must not change the count, and
    // free(nullptr) must not change it either.
    for (int i = 0; i < 1000; ++i) plain.push_back(std::malloc(static_cast<std::size_t>(16 + i)));
    for (void* p : plain) std::free(p);
    EXPECT_EQ(win32::AlignedBlocksHeld(), 1);
    std::free(aligned);
    std::free(nullptr);
    EXPECT_EQ(win32::AlignedBlocksHeld(), 0);
}

}  // namespace
