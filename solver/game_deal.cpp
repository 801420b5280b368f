#include "solver/game_deal.h"

#include "game/game_record.h"

namespace solver {

Position DealPosition(int32_t seed) {
    gameRecord.dealSeed = seed;
    gameRecord.replayDeal = 1;
    ChooseDealSeed();
    ShuffleAndDeal();
    Position position;
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row)
            if (gameRecord.Tableau[col][row] > 0) position.columns[col - 1].push_back(gameRecord.Tableau[col][row]);
    position.wasteRank = CardRank(gameRecord.Deck[FIRST_WASTE_POSITION]);
    for (int p = FIRST_WASTE_POSITION + 1; p <= DECK_CARDS; ++p) position.stock.push_back(gameRecord.Deck[p]);
    return position;
}

}  // namespace solver
