/*
 * Finds the screen rectangle a hint marks. For a draw it is the stock; for a column it is the card
 * nearest the player, grown by kRoom pixels on every side.
 */
#include "assist/assistant/hint_mark.h"

#include <cstdio>
#include <cstdlib>

#include "game/board.h"

namespace assist {

namespace {

constexpr int kRoom = 2;

host::MarkRect Around(int x, int y) { return {x - kRoom, y - kRoom, CARD_WIDTH + 2 * kRoom, CARD_HEIGHT + 2 * kRoom}; }

int NearestRow(const GameRecord& record, int col) {
    // The scan runs from the last row down, so the first occupied row it finds holds the nearest
    // card; 0 means the column is empty.
    for (int row = ROWS; row >= 1; --row)
        if (record.Tableau[col][row] > 0) return row;
    return 0;
}

}  // namespace

host::MarkRect MarkFor(const GameRecord& record, solver::Move move) {
    if (move.IsDraw()) return Around(STOCK_X, PILE_Y);
    const int row = move.column >= 1 && move.column <= COLUMNS ? NearestRow(record, move.column) : 0;
    if (row == 0) {
        std::fprintf(stderr, "assist: a hint for column %d, which holds no card\n", move.column);
        std::abort();
    }
    return Around(ColumnX(move.column), RowY(row));
}

}  // namespace assist
