/*
 * Holds the game's single record, which starts on the title state, and the two steps that begin a
 * deal. ChooseDealSeed fixes dealSeed, keeping it when a replay was asked. ShuffleAndDeal then
 * lays that seed's cards into Deck and Tableau and refills the rank table that CardRank reads.
 */
#include "game/game_record.h"

#include "game/deal_cards.h"
#include "game/deal_random.h"
#include "gfx/surface.h"
#include "platform/system.h"

GameRecord gameRecord = [] {
    GameRecord record{};
    record.gameState = GameState::Title;
    return record;
}();

int32_t CardRank(CardId id) { return gameRecord.RankTable[id]; }

void ChooseDealSeed() {
    if (gameRecord.replayDeal == 0) gameRecord.dealSeed = DealRandom(GetTickCount()).Next() % DEAL_SEEDS;
    gameRecord.replayDeal = 0;
}

void ShuffleAndDeal() {
    GameRecord& g = gameRecord;
    const DealtCards dealt = DealCards(static_cast<uint32_t>(g.dealSeed));
    for (int col = 1; col <= COLUMNS; ++col)
        for (int row = 1; row <= ROWS; ++row) g.Tableau[col][row] = 0;
    for (int p = 0; p <= DECK_CARDS; ++p) g.Deck[p] = 0;

    for (CardId card = 1; card <= DECK_CARDS; ++card) {
        g.Deck[dealt.placedAt[card]] = card;
        surface.Present();  // one frame per card placed; redraws nothing
    }

    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) g.Tableau[col][row] = dealt.tableau[col][row];
    g.cardsDealt = FIRST_WASTE_POSITION;
    // Ranks are refilled on every deal from RankOf: card 14 gives (13 % 13) + 1 = 1, an ace.
    for (CardId id = 1; id <= DECK_CARDS; ++id) g.RankTable[id] = RankOf(id);
}
