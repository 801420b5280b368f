// Where a hint points on the screen: around the nearest card of the column
// to play, or around the stock.
#pragma once

#include "game/game_record.h"
#include "host/players.h"
#include "solver/solver.h"

namespace assist {

// Called by the assistant for a move of a line from the record's position:
// the card's (or the stock's) rectangle with two pixels of room all round.
// A column move names a column that holds a card.
host::MarkRect MarkFor(const GameRecord& record, solver::Move move);

}  // namespace assist
