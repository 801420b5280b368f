#include "solver/game_deal.h"

#include <algorithm>

#include "game/deal_cards.h"

namespace solver {

namespace {

// The table's cards column by column, buried card first; empty cells skipped.
void ReadColumns(const CardId (&tableau)[COLUMNS + 1][ROWS + 1], Position* position) {
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row)
            if (tableau[col][row] > 0) position->columns[col - 1].push_back(tableau[col][row]);
}

// Deck positions from first to 52, the next card to draw first.
void ReadStock(const CardId (&deck)[DECK_CARDS + 1], int first, Position* position) {
    for (int p = std::max(first, 1); p <= DECK_CARDS; ++p) position->stock.push_back(deck[p]);
}

}  // namespace

Position PositionOf(const GameRecord& record) {
    Position position;
    ReadColumns(record.Tableau, &position);
    position.wasteRank = record.wasteRank;
    ReadStock(record.Deck, std::min(record.cardsDealt, DECK_CARDS) + 1, &position);
    position.superBonus = record.superBonus;
    return position;
}

Position DealPosition(int32_t seed) {
    const DealtCards dealt = DealCards(static_cast<uint32_t>(seed));
    Position position;
    ReadColumns(dealt.tableau, &position);
    position.wasteRank = RankOf(dealt.deck[FIRST_WASTE_POSITION]);
    ReadStock(dealt.deck, FIRST_WASTE_POSITION + 1, &position);
    return position;
}

}  // namespace solver
