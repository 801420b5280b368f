/*
 * Gives cards 1..52, in order, random positions, redrawing taken ones. Positions 1..35 fill the
 * tableau row by row, so row 2, column 1 is position 8.
 */
#include "game/deal_cards.h"

#include "game/deal_random.h"

DealtCards DealCards(uint32_t seed) {
    DealtCards dealt{};
    DealRandom random(seed);
    for (CardId card = 1; card <= DECK_CARDS; ++card) {
        int p = random.Next() % DECK_CARDS + 1;
        while (dealt.deck[p] != 0) p = random.Next() % DECK_CARDS + 1;  // taken: draw again
        dealt.deck[p] = card;
        dealt.placedAt[card] = p;
    }
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) dealt.tableau[col][row] = dealt.deck[(row - 1) * COLUMNS + col];
    return dealt;
}
