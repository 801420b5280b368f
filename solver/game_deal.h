// The bridge to the game: positions read from its record, and the position
// its own deal function makes from a seed. Needs no device.
#pragma once

#include <cstdint>

#include "game/game_record.h"
#include "solver/solver.h"

namespace solver {

// The position a record shows: its table, waste rank, the stock still to
// draw and the running streak. Reads the record only; a record that is no
// game in play gives a position CheckPosition refuses.
Position PositionOf(const GameRecord& record);

// The position the game deals for a seed (its dealSeed): the table, the
// first waste card's rank and the stock. Touches nothing global.
Position DealPosition(int32_t seed);

}  // namespace solver
