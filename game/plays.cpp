#include "game/plays.h"

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_record.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "platform/system.h"

namespace {

constexpr uint32_t STOCK_BONUS = 4;  // flat, however many stock cards were left

void PutOnWaste(CardId card) {
    surface.BlitBlended(ImageTable[CardSlot(card)], WASTE_X + gameRecord.wasteOffset, PILE_Y, CARD_WIDTH,
                        CARD_HEIGHT);
    gameRecord.wasteOffset += WASTE_STEP;
}

// The nearest card of a column is its highest occupied row; 0 when empty.
int NearestRow(int col) {
    for (int row = ROWS; row >= 1; --row)
        if (gameRecord.Tableau[col][row] > 0) return row;
    return 0;
}

// Busy wait on the tick counter. The unsigned difference keeps the wait
// right when the counter wraps past 2^32 during it.
void WaitSince(DWORD start, DWORD delay) {
    while (GetTickCount() - start < delay) {
    }
}

void ShowStage() {
    RedrawBoard();
    surface.Present();
}

}  // namespace

bool IsPlayable(int32_t r, int32_t w) {
    return r == w + 1 || w == r + 1 || (r == 13 && w == 1) || (r == 1 && w == 13);
}

void DrawFromStock() {
    GameRecord& g = gameRecord;
    PlayMoveSound();
    const CardId card = g.Deck[g.cardsDealt + 1];
    g.cardsDealt += 1;
    g.wasteRank = CardRank(card);
    g.stockLeft -= 1;
    g.score += g.superBonus;
    g.superBonus = 0;
    RedrawBoard();
    PutOnWaste(card);  // over the fan: the waste is never cleared during a deal
    surface.BlitOpaque(addImage, STOCK_X, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
    surface.Present();
}

void PlayColumn(int32_t x) {
    GameRecord& g = gameRecord;
    const int col = ColumnUnder(x);
    const int row = col <= COLUMNS ? NearestRow(col) : 0;
    if (row > 0 && IsPlayable(CardRank(g.Tableau[col][row]), g.wasteRank)) {
        const CardId card = g.Tableau[col][row];
        PlayMoveSound();
        PutOnWaste(card);
        g.Tableau[col][row] = 0;
        g.superBonus *= 2;
        if (g.superBonus == 0) g.superBonus = 2;
        g.score += static_cast<uint32_t>(row * 10);
        if (g.Tableau[col][1] == 0) g.score += static_cast<uint32_t>(col * 100);
        RedrawBoard();
        g.wasteRank = CardRank(card);
    }
    surface.Present();
}

void FinishClearedTable() {
    GameRecord& g = gameRecord;
    const DWORD t0 = GetTickCount();
    g.carryScore = 1;
    g.score += g.superBonus;
    g.superBonus = 0;
    if (g.stockLeft > 0) {
        g.stockLeft = 0;
        g.superBonus = STOCK_BONUS;
        const DWORD t1 = GetTickCount();
        ShowStage();
        WaitSince(t1, 750);
    }
    ShowStage();
    WaitSince(t0, 2500);
    const DWORD t2 = GetTickCount();
    g.score += g.superBonus;  // the bonus stays on show as SUPER until the next deal
    ShowStage();
    WaitSince(t2, 1000);
    ShowStage();
    g.replayDeal = 0;
    g.gameState = GameState::Deal;
}
