#include "gfx/surface.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Eight pixels as one value, for the keyed blit's choice between picture and
// destination (a GCC and Clang vector type; -O2 leaves such loops scalar).
typedef uint16_t EightPixels __attribute__((vector_size(16)));

// The blend tables as the blended blit reads them: indexed by the 5- or 6-bit
// channels of picture and destination pixel, each entry already masked and
// shifted into place. 12 KB that stay in the first-level cache, where one
// look-up per channel value pairing in the big tables touches 320 KB.
struct ChannelMix {
    uint16_t red[32 * 32];
    uint16_t green[64 * 64];
    uint16_t blue[32 * 32];
};

// Four picture pixels, the four destination pixels under them, and what the
// blended blit writes there. Card art has few colours, so the same fours
// recur all over a frame (some 1000 kinds among the 13440 of a full table);
// remembering them saves twelve look-ups each time. Every entry is true for
// the tables it was made with: the whole memo is remade with them, and only
// BuildBlendTables changes them.
struct MixedFour {
    uint64_t source;
    uint64_t destination;
    uint64_t result;
};
constexpr int MEMO_BITS = 13;  // 8192 entries, 192 KB: a frame's kinds seldom collide

struct BlendedBlitState {
    const Surface* owner = nullptr;  // the Surface whose tables these come from
    bool memoWritten = false;        // the memo holds more than zeroes
    ChannelMix mix;
    MixedFour memo[1 << MEMO_BITS];
};
BlendedBlitState blended;

// What the blended blit leaves at a pixel: the mix, or the destination when
// the mix is black.
inline uint16_t Blend(unsigned s, unsigned d) {
    const uint16_t m = blended.mix.red[(s >> 6 & 0x3E0) | d >> 11] |
                       blended.mix.green[(s & 0x7E0) << 1 | (d >> 5 & 0x3F)] |
                       blended.mix.blue[(s & 0x1F) << 5 | (d & 0x1F)];
    return m != 0 ? m : static_cast<uint16_t>(d);
}

void DeriveBlendedBlitState(const Surface& surface) {
    ChannelMix& mix = blended.mix;
    for (int s = 0; s < 32; ++s) {
        for (int d = 0; d < 32; ++d) {
            const int32_t entry = surface.blendRedBlue[(s << 3) * BLEND_ROW + (d << 3)];
            mix.red[s << 5 | d] = static_cast<uint16_t>((entry & 0xF8) << 8);
            mix.blue[s << 5 | d] = static_cast<uint16_t>((entry & 0xF8) >> 3);
        }
    }
    for (int s = 0; s < 64; ++s)
        for (int d = 0; d < 64; ++d)
            mix.green[s << 6 | d] = static_cast<uint16_t>((surface.blendGreen[(s << 2) * BLEND_ROW + (d << 2)] & 0xFC) << 3);
    // Black over black, true under any tables, fills the memo to start with.
    // A memo never written holds nothing else when black stays black, as it
    // does under every table built here: its pages are left untouched.
    const uint64_t black = Blend(0, 0);
    const MixedFour blackFour{0, 0, black * 0x0001000100010001u};
    if (blended.memoWritten || black != 0) std::fill(std::begin(blended.memo), std::end(blended.memo), blackFour);
    blended.memoWritten = black != 0;
    blended.owner = &surface;
}

void BlendRun(const uint16_t* s, uint16_t* d, int n) {
    MixedFour* const memo = blended.memo;
    const uint16_t* const fours = s + (n & ~3);
    for (; s != fours; s += 4, d += 4) {
        uint64_t source, destination;
        std::memcpy(&source, s, 8);
        std::memcpy(&destination, d, 8);
        const uint64_t hash = source * 0x9E3779B97F4A7C15u ^ destination * 0xC2B2AE3D27D4EB4Fu;
        MixedFour& entry = memo[hash >> (64 - MEMO_BITS)];
        if (entry.source != source || entry.destination != destination) {
            blended.memoWritten = true;
            uint16_t result[4];
            for (int k = 0; k < 4; ++k) result[k] = Blend(s[k], d[k]);
            entry.source = source;
            entry.destination = destination;
            std::memcpy(&entry.result, result, 8);
        }
        std::memcpy(d, &entry.result, 8);
    }
    for (int k = 0; k < (n & 3); ++k) d[k] = Blend(s[k], d[k]);
}

// Calls run(source, destination, count) for each stored row of the picture,
// with the part of the row that lies in the blits' window (columns 1..239,
// rows 1..319) and that the picture really holds: a short picture is drawn
// only in part. Rows go top of the picture first.
template <typename Run>
void ForEachRun(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height, Run run) {
    if (image == nullptr || image->pixels == nullptr || width <= 0 || height <= 0) return;
    // Stored row i lands on screen row y + height - i, column j on x + j.
    const int64_t firstRow = std::min<int64_t>(height - 1, int64_t{y} + height - 1);
    const int64_t lastRow = std::max<int64_t>(0, int64_t{y} + height - 319);
    const int64_t left = std::max<int64_t>(0, 1 - int64_t{x});
    const int64_t right = std::min<int64_t>(width, 240 - int64_t{x});
    if (left >= right) return;
    for (int64_t i = firstRow; i >= lastRow; --i) {
        const int64_t start = i * width;
        const int64_t end = std::min<int64_t>(right, image->pixelCount - start);
        if (end <= left) continue;
        const int64_t row = int64_t{y} + height - i;
        run(image->pixels + start + left, surface.backBuffer + (x + left) + BACK_BUFFER_PITCH * row,
            static_cast<int>(end - left));
    }
}

}  // namespace

void Surface::BlitOpaque(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ForEachRun(image, x, y, width, height, [](const uint16_t* s, uint16_t* d, int n) {
        std::memcpy(d, s, sizeof(uint16_t) * static_cast<size_t>(n));
    });
}

void Surface::BlitKeyed(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    ForEachRun(image, x, y, width, height, [](const uint16_t* s, uint16_t* d, int n) {
        int j = 0;
        for (; j + 8 <= n; j += 8) {
            EightPixels source, destination;
            std::memcpy(&source, s + j, sizeof source);
            std::memcpy(&destination, d + j, sizeof destination);
            // Where the picture is black the destination stays.
            const EightPixels kept = source | (destination & reinterpret_cast<EightPixels>(source == 0));
            std::memcpy(d + j, &kept, sizeof kept);
        }
        for (; j < n; ++j)
            if (s[j] != 0) d[j] = s[j];
    });
}

void Surface::BlitBlended(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (blended.owner == this) {
        ForEachRun(image, x, y, width, height, BlendRun);
        return;
    }
    // Tables this Surface never built: mix one pixel at a time from them.
    ForEachRun(image, x, y, width, height, [this](const uint16_t* s, uint16_t* d, int n) {
        for (int j = 0; j < n; ++j) {
            const uint16_t m = Mix(s[j], d[j]);
            if (m != 0) d[j] = m;
        }
    });
}

uint16_t Surface::Mix(uint16_t s, uint16_t d) const {
    const int red = blendRedBlue[((s >> 8) & 0xF8) * BLEND_ROW + ((d >> 8) & 0xF8)];
    const int green = blendGreen[((s >> 3) & 0xFC) * BLEND_ROW + ((d >> 3) & 0xFC)];
    const int blue = blendRedBlue[((s << 3) & 0xF8) * BLEND_ROW + ((d << 3) & 0xF8)];
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
}

namespace {

// Every step in single precision, rounded before the next, as the tables
// have always been built: the rounding shows in the entries. The picture's
// term depends on s alone and the destination's on d alone, so each is
// worked out once per row or column; they are the same floats.
void FillBlendTable(int32_t* table, int32_t n, int32_t alpha) {
    const volatile float a = static_cast<float>(alpha) / 255.0f;
    const volatile float w = 1.0f - a;
    float q[BLEND_ROW];
    for (int32_t d = 0; d <= n; ++d) {
        const volatile float df = static_cast<float>(d) / static_cast<float>(n);
        const volatile float qd = df * w;
        q[d] = qd;
    }
    for (int32_t s = 0; s <= n; ++s) {
        const volatile float sf = static_cast<float>(s) / static_cast<float>(n);
        const volatile float ps = sf * a;
        const float p = ps;
        int32_t* row = table + s * BLEND_ROW;
        for (int32_t d = 0; d <= n; ++d) {
            const float t = q[d] + p;
            const float v = t * 255.0f;
            row[d] = static_cast<int32_t>(v);
        }
    }
}

}  // namespace

void Surface::BuildBlendTables(int32_t alpha) {
    FillBlendTable(blendGreen, 252, alpha);
    FillBlendTable(blendRedBlue, 248, alpha);
    DeriveBlendedBlitState(*this);
}
