// The game's one record: the deck, the table, the ranks, the counters and
// flags of the current deal, and the state of the game flow.
#pragma once

#include <cstdint>

typedef int32_t CardId;  // 1..52; 0 is no card

enum class GameState : int32_t { Deal = 0, Play = 1, Title = 2, Menu = 3, Cleared = 4 };
static_assert(sizeof(GameState) == 4, "the record keeps the state as a 32-bit word");

constexpr int DECK_CARDS = 52;
constexpr int COLUMNS = 7;
constexpr int ROWS = 5;
constexpr int TABLE_CARDS = COLUMNS * ROWS;
constexpr int FIRST_WASTE_POSITION = 36;
constexpr int DEAL_SEEDS = 65000;

struct GameRecord {
    CardId Deck[DECK_CARDS + 1];               // positions 1..52; 0 is never read
    CardId Tableau[COLUMNS + 1][ROWS + 1];     // [column 1..7][row 1..5]; row 5 nearest the player
    int32_t RankTable[DECK_CARDS + 1];         // [CardId 1..52]
    int32_t cardsDealt;
    int32_t wasteRank;
    int32_t wasteOffset;
    uint32_t score;
    int32_t stockLeft;
    uint32_t superBonus;
    int32_t carryScore;
    int32_t replayDeal;
    int32_t dealSeed;
    GameState gameState;
};

extern GameRecord gameRecord;

// A card's rank, 1 (ace) to 13 (king): the rule the rank table is filled by,
// for the game and every tool that reads cards from the record.
constexpr int32_t RankOf(CardId id) { return (id - 1) % 13 + 1; }
// The rank of a card as the game reads it: from the record's rank table.
int32_t CardRank(CardId id);
// Called by StartDeal: unless the deal is replayed, a fresh dealSeed in
// 0..64999 from the tick count (read once); clears replayDeal.
void ChooseDealSeed();
// Called by StartDeal after ChooseDealSeed: lays dealSeed's cards into Deck
// and Tableau with one Present per card placed (nothing else is drawn), and
// sets the ranks; the first waste card is at FIRST_WASTE_POSITION.
void ShuffleAndDeal();
