/*
 * Decides whether a deal is stuck: the whole deck is dealt, cards remain on the table, and no
 * column's nearest card plays on the waste.
 */
#include "assist/deal_end.h"

#include "game/plays.h"

namespace assist {

int NearestRow(const GameRecord& record, int column) {
    // Scans from the highest row down, so the first nonzero slot is the nearest card; a zero slot
    // holds no card.
    for (int row = ROWS; row >= 1; --row)
        if (record.Tableau[column][row] != 0) return row;
    return 0;
}

bool SomeColumnPlays(const GameRecord& record) {
    for (int column = 1; column <= COLUMNS; ++column) {
        const int row = NearestRow(record, column);
        if (row != 0 && IsPlayable(RankOf(record.Tableau[column][row]), record.wasteRank)) return true;
    }
    return false;
}

bool NoMoreMoves(const GameRecord& record) {
    if (record.cardsDealt < DECK_CARDS) return false;
    bool tableHoldsCards = false;
    for (int column = 1; column <= COLUMNS; ++column) tableHoldsCards = tableHoldsCards || NearestRow(record, column) != 0;
    return tableHoldsCards && !SomeColumnPlays(record);
}

}  // namespace assist
