#include "game/game_flow.h"

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "gfx/font_table.h"
#include "gfx/surface.h"
#include "platform/system.h"
#include "platform/window_proc.h"

int32_t tapLatch = 0;
int32_t bannerShown = 0;
int32_t titleShown = 0;

const char* const VERSION_BANNER = "v1.0 KESTREL C++17 EDITION";

namespace {

bool Held(KeySlot slot) { return surface.keyStates[SlotIndex(slot)] == 1; }
bool Touching() { return stylusDown == 1; }
// A touch not yet acted on.
bool FreshTouch() { return Touching() && tapLatch == 0; }

bool StylusIn(const TouchZone& zone) { return zone.Contains(stylusX, stylusY); }

void DrawStockCross() {
    surface.DrawLine(6, 312, 30, 275, RED);
    surface.DrawLine(6, 275, 30, 312, RED);
    surface.Present();
}

void OpenMenu() {
    tapLatch = 1;
    surface.BlitBlended(menuImage, 0, 17, 64, 68);
    surface.BlitKeyed(barImage, 0, 0, 240, 26);  // the bar lies over the panel's top rows
    surface.Present();
    gameRecord.gameState = GameState::Menu;
}

}  // namespace

void RunStep() {
    switch (gameRecord.gameState) {
        case GameState::Deal: StartDeal(); break;
        case GameState::Play: StepPlay(); break;
        case GameState::Title: StepTitle(); break;
        case GameState::Menu: StepMenu(); break;
        case GameState::Cleared: FinishClearedTable(); break;
    }
}

bool QuitRequested() { return Held(KeySlot::Start) || StylusIn(QUIT_ZONE); }

int RunMainLoop() {
    for (;;) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        RunStep();
        // QuitGame leaves the quit message queued, so no step runs after it.
        if (QuitRequested()) QuitGame();
    }
}

void StartDeal() {
    GameRecord& g = gameRecord;
    g.wasteOffset = 0;
    if (g.carryScore == 0) g.score = 0;
    ChooseDealSeed();
    g.carryScore = 0;
    g.superBonus = 0;
    ShuffleAndDeal();
    // The only repaint of the pile strip: it wipes the last deal's stock and waste.
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 240; ++x) surface.PlotPixel(x, y, BACKGROUND);
    g.stockLeft = 16;
    RedrawBoard();
    const CardId firstWaste = g.Deck[FIRST_WASTE_POSITION];
    g.wasteRank = CardRank(firstWaste);
    g.cardsDealt = FIRST_WASTE_POSITION;
    surface.BlitOpaque(ImageTable[CardSlot(firstWaste)], WASTE_X + g.wasteOffset, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
    surface.BlitOpaque(addImage, STOCK_X, PILE_Y, CARD_WIDTH, CARD_HEIGHT);
    g.wasteOffset += WASTE_STEP;
    surface.Present();
    g.gameState = GameState::Play;
}

void StepTitle() {
    if (titleShown == 0) {
        titleShown = 1;
        surface.BlitKeyed(titleImage, 0, 0, 240, 320);
        surface.Present();
    }
    if (Touching()) gameRecord.gameState = GameState::Deal;
}

// Seven tests in order; each sees what the earlier ones changed.
void StepPlay() {
    GameRecord& g = gameRecord;
    if (g.cardsDealt == 52) DrawStockCross();
    if (g.cardsDealt < 52 && tapLatch == 0 && (Held(KeySlot::A) || (Touching() && StylusIn(STOCK_ZONE)))) {
        tapLatch = 1;
        DrawFromStock();
    }
    if (!Held(KeySlot::A) && !Touching()) tapLatch = 0;
    if (Touching() && StylusIn(BANNER_ZONE) && bannerShown == 0) {
        bannerShown = 1;
        surface.DrawText(&FontTable, 1, 190, WHITE, "%s", VERSION_BANNER);
        surface.Present();
    }
    if (!Touching() && bannerShown == 1) {
        bannerShown = 0;
        surface.DrawText(&FontTable, 1, 190, BACKGROUND, "%s", VERSION_BANNER);  // erases it
        surface.Present();
    }
    if (tapLatch == 0 && (Held(KeySlot::C) || (StylusIn(MENU_BUTTON_ZONE) && Touching()))) OpenMenu();
    if (Touching() && tapLatch == 0 && StylusIn(TABLE_BAND)) {
        tapLatch = 1;
        PlayColumn(stylusX);
    }
}

// An item acts on a touch that went down while the menu shows: the latch is
// released as in play, and each item takes the touch it acts on. Resume
// presents nothing: the panel shows until the next frame.
void StepMenu() {
    GameRecord& g = gameRecord;
    if (!Held(KeySlot::A) && !Touching()) tapLatch = 0;
    if (FreshTouch() && StylusIn(RESUME_ZONE)) {
        tapLatch = 1;
        RedrawBoard();
        g.gameState = GameState::Play;
    }
    if (FreshTouch() && StylusIn(NEW_DEAL_ZONE)) {
        tapLatch = 1;
        surface.BlitKeyed(shuffleImage, 60, 195, 120, 16);
        g.carryScore = 0;
        g.replayDeal = 0;
        g.gameState = GameState::Deal;
    }
    if (FreshTouch() && StylusIn(REPLAY_ZONE)) {
        tapLatch = 1;
        g.carryScore = 0;
        g.replayDeal = 1;
        g.gameState = GameState::Deal;
    }
}

void QuitGame() {
    ReleaseAllImages();
    SendMessageW(surface.window, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(surface.window));
    SendMessageW(surface.window, WM_CLOSE, 0, 0);
}
