// A deal as a pure function of its seed: where the shuffle puts each card
// and the table that results, worked out without drawing anything or
// touching the game's record.
#pragma once

#include <cstdint>

#include "game/game_record.h"

struct DealtCards {
    CardId deck[DECK_CARDS + 1];            // [position 1..52]; [0] is 0
    int32_t placedAt[DECK_CARDS + 1];       // [CardId 1..52]: its position; cards are placed in the order 1..52
    CardId tableau[COLUMNS + 1][ROWS + 1];  // [column 1..7][row 1..5], row by row from positions 1..35; index 0 is 0
};

// The cards the game deals for a seed (the record's dealSeed, read as
// unsigned). Called by ShuffleAndDeal and by tools that need a deal without
// the game; the same seed gives the same cards on every machine.
DealtCards DealCards(uint32_t seed);
