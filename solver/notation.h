// Positions and moves as text, the way kestrel-solve reads and prints them.
//
// A position is "C1|C2|C3|C4|C5|C6|C7;W;STOCK": seven columns, each listed
// buried card first; the waste as a card or a bare rank; the stock in
// drawing order. A card is a rank letter (A 2-9 T J Q K) and the letter of
// the suit its picture shows (S H C D, assets/card_suits.h); cards are
// separated by blanks. Example:
//   "6C 6D AH|...|QS 5D;8H;9C 4D 6H"
// Moves are the column played (1..7) or D for a draw, space-separated.
#pragma once

#include <string>
#include <vector>

#include "solver/solver.h"

namespace solver {

// A card's rank and suit letters, as "AS".
std::string CardText(Card card);
// Fills position and returns "" when text is a well-formed position, else
// says what is wrong in one line (position then holds no meaningful deal).
std::string ParsePosition(const std::string& text, Position* position);
std::string PositionText(const Position& position);
std::string MovesText(const std::vector<Move>& moves);

}  // namespace solver
