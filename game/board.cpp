#include "game/board.h"

#include "assets/catalogue.h"
#include "game/game_record.h"
#include "gfx/font_table.h"
#include "gfx/surface.h"

namespace {

// Draws the cards row by row, so each lower card lies over the one above it.
int DrawTableau() {
    int cards = 0;
    for (int row = 1; row <= ROWS; ++row) {
        for (int col = 1; col <= COLUMNS; ++col) {
            const CardId card = gameRecord.Tableau[col][row];
            if (card == 0) continue;
            surface.BlitBlended(ImageTable[CardSlot(card)], ColumnX(col), RowY(row), CARD_WIDTH, CARD_HEIGHT);
            ++cards;
        }
    }
    return cards;
}

// An emptied column shows a star and the bonus emptying it earned. Cards
// leave from the bottom up, so an empty top cell means an empty column.
void MarkEmptiedColumns() {
    for (int col = 1; col <= COLUMNS; ++col) {
        if (gameRecord.Tableau[col][1] != 0) continue;
        surface.BlitKeyed(starImage, ColumnX(col), 36, 32, 32);
        surface.DrawText(&FontTable, ColumnX(col) + 5, 48, WHITE, "%d", col * 100);
    }
}

void DrawStatus() {
    surface.DrawText(&FontTable, 1, 214, WHITE, "SCORE");
    surface.DrawText(&FontTable, 104, 214, WHITE, "LEFT");
    surface.DrawText(&FontTable, 146, 214, WHITE, "SUPER");
    surface.DrawNumber(1, 225, 16, 16, "%u", gameRecord.score);
    surface.DrawNumber(104, 225, 16, 16, "%d", gameRecord.stockLeft);
    surface.DrawNumber(144, 225, 16, 16, "%u", gameRecord.superBonus);
}

}  // namespace

void RedrawBoard() {
    for (int r = 0; r <= BOARD_LAST_ROW; ++r) surface.DrawLine(0, r, 240, r, BACKGROUND);
    const int cardsLeft = DrawTableau();
    MarkEmptiedColumns();
    surface.BlitKeyed(barImage, 0, 0, 240, 26);
    DrawStatus();
    if (cardsLeft == 0) gameRecord.gameState = GameState::Cleared;
}
