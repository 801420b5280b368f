#include "game/deal_random.h"

namespace {

constexpr int64_t kParkMillerModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kParkMillerFactor = 16807;
constexpr int kWarmUpValues = 310;

}  // namespace

DealRandom::DealRandom(uint32_t seed) {
    // r[0] = seed, r[1..30] by Park-Miller; r[31..33] repeat r[0..2], which
    // are the words at indices 0..2 already, so the first new value is r[34].
    // The seed enters the first step as a signed 32-bit number: a seed of
    // 2^31 or more counts as negative, its remainder lifted into 0 .. 2^31 - 2.
    const uint32_t first = seed == 0 ? 1 : seed;
    words_[0] = first;
    int64_t word = static_cast<int32_t>(first);
    for (int i = 1; i < kWords; ++i) {
        word = kParkMillerFactor * word % kParkMillerModulus;
        if (word < 0) word += kParkMillerModulus;
        words_[i] = static_cast<uint32_t>(word);
    }
    next_ = kNear;
    for (int i = 0; i < kWarmUpValues; ++i) Next();
}

int32_t DealRandom::Next() {
    uint32_t& word = words_[next_];
    word += words_[(next_ + kWords - kNear) % kWords];
    next_ = (next_ + 1) % kWords;
    return static_cast<int32_t>(word >> 1);
}
