#include "tools/shot/game_scenes.h"

#include <algorithm>
#include <cstdint>

#include "assets/catalogue.h"
#include "common/text_escape.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/startup.h"
#include "platform/window_proc.h"
#include "tools/common/cli.h"

namespace shot {
namespace {

// The art and the blend tables, as start-up prepares them.
void PrepareGame() {
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);
    surface.ClearBackBuffer();
}

// The deal of the optional seed argument (1 by default), freshly dealt.
void DealFromArgs(const std::vector<std::string>& args) {
    uint64_t seed = 1;
    if (!args.empty()) cli::ParseNumber(args[0], 0, DEAL_SEEDS - 1, &seed);
    PrepareGame();
    gameRecord.dealSeed = static_cast<int32_t>(seed);
    gameRecord.replayDeal = 1;
    StartDeal();
}

int NearestRow(int col) {
    for (int row = ROWS; row >= 1; --row)
        if (gameRecord.Tableau[col][row] != 0) return row;
    return 0;
}

int EmptiedColumns() {
    int empty = 0;
    for (int col = 1; col <= COLUMNS; ++col) empty += gameRecord.Tableau[col][1] == 0;
    return empty;
}

// A greedy player: plays the first playable column, else draws.
bool PlayOneMove() {
    for (int col = 1; col <= COLUMNS; ++col) {
        const int row = NearestRow(col);
        if (row > 0 && IsPlayable(CardRank(gameRecord.Tableau[col][row]), gameRecord.wasteRank)) {
            PlayColumn(ColumnTap(col).x);
            return true;
        }
    }
    if (gameRecord.cardsDealt >= DECK_CARDS) return false;
    DrawFromStock();
    return true;
}

}  // namespace

std::string CheckSeed(const std::vector<std::string>& args) {
    uint64_t seed = 0;
    if (args.size() > 1) return "takes at most one SEED, and " + std::to_string(args.size()) + " ARGS were given";
    if (!args.empty() && !cli::ParseNumber(args[0], 0, DEAL_SEEDS - 1, &seed))
        return "SEED " + text::Quoted(args[0]) + " is not a whole number from 0 to 64999";
    return "";
}

std::string DrawDealScene(const std::vector<std::string>& args) {
    DealFromArgs(args);
    return "";
}

// Plays on until two columns are empty (or no move is left) and a streak shows.
std::string DrawMidGameScene(const std::vector<std::string>& args) {
    DealFromArgs(args);
    while ((EmptiedColumns() < 2 || gameRecord.superBonus == 0) && gameRecord.gameState == GameState::Play && PlayOneMove()) {
    }
    return "";
}

std::string DrawMenuScene(const std::vector<std::string>& args) {
    DealFromArgs(args);
    for (int moves = 0; moves < 6 && PlayOneMove(); ++moves) {
    }
    surface.keyStates[SlotIndex(KeySlot::C)] = 1;
    StepPlay();
    surface.keyStates[SlotIndex(KeySlot::C)] = 0;
    return gameRecord.gameState == GameState::Menu ? "" : "the menu did not open";
}

// The game started as the program starts it, on the headless device; the
// first frame it shows is kept, and the game is closed at its first look for
// input.
std::string DrawFirstFrameScene(const std::vector<std::string>&) {
    static uint16_t first[BACK_BUFFER_PIXELS];
    bool kept = false;
    vdev::SetFrameHook([&kept] {
        if (kept) return;
        std::copy(vdev::Screen(), vdev::Screen() + BACK_BUFFER_PIXELS, first);
        kept = true;
        vdev::QueueClose();
    });
    static WCHAR commandLine[1] = {0};
    WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    vdev::SetFrameHook(nullptr);
    if (!kept) return "the game showed no frame";
    std::copy(first, first + BACK_BUFFER_PIXELS, surface.backBuffer);
    return "";
}

std::string DrawTitleScene(const std::vector<std::string>&) {
    PrepareGame();
    StepTitle();
    return "";
}

}  // namespace shot
