// What the board looks like: the upper screen area (rows 0..258) repainted
// from the game record, and where every element of the screen lies.
#pragma once

#include <cstdint>

constexpr int CARD_WIDTH = 32;
constexpr int CARD_HEIGHT = 48;
constexpr int BOARD_LAST_ROW = 258;
constexpr int PILE_Y = 268;
constexpr int STOCK_X = 2;
constexpr int WASTE_X = 38;
constexpr int WASTE_STEP = 3;

inline int32_t ColumnX(int32_t col) { return col * 34 - 32; }
inline int32_t RowY(int32_t row) { return row * 24 + 10; }

// Repaints the board area only (never the pile strip below it) and switches
// the game to Cleared when no table card is left. Draws; never presents.
void RedrawBoard();
