// The bridge to the game: the position its own deal code makes from a seed.
#pragma once

#include <cstdint>

#include "solver/solver.h"

namespace solver {

// Deals as the game does for a replayed seed (its srand/rand, its shuffle)
// and reads the table, the first waste card and the stock from the game's
// record, which is left holding that deal.
Position DealPosition(int32_t seed);

}  // namespace solver
