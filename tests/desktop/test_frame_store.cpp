// The desktop hosts' frames: only a new one counts as new, a closed display
// takes none, and a restored frame is the newest whatever it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/common/frame_store.h"

namespace {

using desktop::FrameStore;

// A frame drawn by the game: every pixel `colour`.
bool Draw(FrameStore& store, uint16_t colour) {
    uint16_t* pixels = store.Begin(true);
    if (pixels == nullptr) return false;
    std::fill(pixels, pixels + FrameStore::kPixels, colour);
    return store.End();
}

bool AllOf(const uint16_t* pixels, uint16_t colour) {
    return std::all_of(pixels, pixels + FrameStore::kPixels, [colour](uint16_t p) { return p == colour; });
}

TEST(FrameStore, OnlyANewFrameIsNew) {
    FrameStore store;
    EXPECT_TRUE(AllOf(store.Latest(), 0)) << "all zero before the first";
    const struct {
        uint16_t colour;
        bool isNew;
    } frames[] = {{0, false}, {0xF800, true}, {0xF800, false}, {0x001F, true}, {0xF800, true}};
    for (const auto& f : frames) {
        EXPECT_EQ(Draw(store, f.colour), f.isNew) << f.colour;
        EXPECT_TRUE(AllOf(store.Latest(), f.colour));
    }
    store.Begin(true)[7] = 0x1234;  // one pixel is enough
    EXPECT_TRUE(store.End());
    EXPECT_EQ(store.Latest()[7], 0x1234);
}

TEST(FrameStore, NothingBegunNothingKept) {
    FrameStore store;
    EXPECT_EQ(store.Begin(false), nullptr) << "the display is closed";
    EXPECT_FALSE(store.End());
    EXPECT_FALSE(store.End()) << "an end without a begin";
    ASSERT_TRUE(Draw(store, 0x07E0));
    EXPECT_FALSE(store.End()) << "a second end of the same frame";
}

TEST(FrameStore, ARestoredFrameIsTheNewest) {
    FrameStore store;
    ASSERT_TRUE(Draw(store, 0x07E0));
    uint16_t restored[FrameStore::kPixels];
    std::fill(restored, restored + FrameStore::kPixels, uint16_t{0x001F});
    store.Put(restored);
    EXPECT_TRUE(AllOf(store.Latest(), 0x001F));
    EXPECT_TRUE(Draw(store, 0x07E0)) << "the game's frame before it is new again";
}

}  // namespace
