// Winnable deals only: a new deal drawn at random among those the solver
// clears from the opening. The game's own replay path deals it, as REPLAY
// and a deal asked for by number do.
#pragma once

#include <cstdint>
#include <functional>

namespace assist {

// True when the solver clears deal `deal` from its opening.
bool ClearableFromOpening(int32_t deal);

// A deal number drawn with `next` (any 32-bit random source) among those
// ClearableFromOpening accepts; numbers it refuses are drawn again.
int32_t DrawWinnableDeal(const std::function<uint32_t()>& next);

// The same with the program's own random source, seeded once from the system.
int32_t DrawWinnableDeal();

}  // namespace assist
