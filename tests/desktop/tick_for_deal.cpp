// kestrel-tick-for-deal SEED SIM_SEED: the --tick0 that makes kestrel-sim deal
// SEED first, for a script whose first deal at --tick0 0 was SIM_SEED. The
// game's own seed choice is asked for every clock value, from 0 up.
#include <cstdio>
#include <cstdlib>

#include "game/game_record.h"
#include "host/virtual/virtual_device.h"

namespace {

int32_t SeedAtTick(uint32_t tick) {
    vdev::SetTick(tick);
    gameRecord.replayDeal = 0;
    ChooseDealSeed();
    return gameRecord.dealSeed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrel-tick-for-deal SEED SIM_SEED\n");
        return 2;
    }
    const int32_t seed = std::atoi(argv[1]), simSeed = std::atoi(argv[2]);
    vdev::Reset();
    vdev::SetTickStepPerRead(0);
    uint32_t reads = 0;  // the clock the script's deal reads, counted from --tick0
    while (SeedAtTick(reads) != simSeed)
        if (++reads > 1000000) return 1;
    for (uint32_t tick = reads; tick < 100000000; ++tick)
        if (SeedAtTick(tick) == seed) {
            std::printf("%u\n", tick - reads);
            return 0;
        }
    return 1;
}
