#include "game/game_record.h"

#include <cstdlib>

#include "gfx/surface.h"
#include "platform/system.h"

GameRecord gameRecord = [] {
    GameRecord record{};
    record.gameState = Title;
    return record;
}();

int32_t CardRank(CardId id) { return gameRecord.RankTable[id]; }

void ChooseDealSeed() {
    if (gameRecord.replayDeal == 0) {
        std::srand(GetTickCount());
        gameRecord.dealSeed = std::rand() % DEAL_SEEDS;
    }
    gameRecord.replayDeal = 0;
    std::srand(static_cast<unsigned>(gameRecord.dealSeed));
}

void ShuffleAndDeal() {
    GameRecord& g = gameRecord;
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row) g.Tableau[col][row] = 0;
    for (int p = 0; p <= DECK_CARDS; ++p) g.Deck[p] = 0;

    for (CardId card = 1; card <= DECK_CARDS; ++card) {
        int p = std::rand() % DECK_CARDS + 1;
        while (g.Deck[p] != 0) p = std::rand() % DECK_CARDS + 1;  // taken: draw again, show nothing
        g.Deck[p] = card;
        surface.Present();
    }

    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) g.Tableau[col][row] = g.Deck[(row - 1) * COLUMNS + col];
    g.cardsDealt = FIRST_WASTE_POSITION;
    for (CardId id = 1; id <= DECK_CARDS; ++id) g.RankTable[id] = (id - 1) % 13 + 1;
}
