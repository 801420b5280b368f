// The game's own pseudo-random numbers: the additive feedback generator that
// deals come from, so that a seed gives the same cards on every machine.
// Seeded and drawn like the C library's srand/rand of the machine the game
// was made on: for any seed s, DealRandom(s) gives the values that srand(s)
// then rand(), rand(), ... gave there.
//
// How: r[0] is the seed (0 taken as 1) and r[1..30] follow by the Park-Miller
// generator (x -> 16807 x mod 2^31 - 1, the seed read as a signed 32-bit
// number); r[31..33] repeat r[0..2]; then r[i] = r[i - 31] + r[i - 3]
// (mod 2^32). The first 310 of these are thrown away; each value is the next
// r[i] shifted right by one (0 .. 2^31 - 1).
#pragma once

#include <array>
#include <cstdint>

class DealRandom {
public:
    // Any 32-bit seed; called once per deal and once per fresh seed choice.
    explicit DealRandom(uint32_t seed);
    // The next value, 0 .. 2^31 - 1; the sequence never ends.
    int32_t Next();

private:
    static constexpr int kWords = 31;  // the lag r[i - 31]
    static constexpr int kNear = 3;    // the lag r[i - 3]
    std::array<uint32_t, kWords> words_;  // r[i - 31] .. r[i - 1], each at index (its i) mod 31
    int next_ = 0;                         // index of r[i - 31] for the next value
};
