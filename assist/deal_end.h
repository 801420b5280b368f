// A deal that is over without being cleared: the stock is empty and no
// nearest card of the table plays on the waste. The game sits on it; the
// players' layer says so in words and on the status line.
#pragma once

#include "game/game_record.h"

namespace assist {

// The row of a column's nearest card (1..5), or 0 when the column is empty.
int NearestRow(const GameRecord& record, int column);

// True when the table holds cards, the stock is empty and none of the
// nearest cards is next to the waste, whatever screen shows.
bool NoMoreMoves(const GameRecord& record);

// True when some nearest card is next to the waste.
bool SomeColumnPlays(const GameRecord& record);

}  // namespace assist
