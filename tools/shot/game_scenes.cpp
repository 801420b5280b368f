#include "tools/shot/game_scenes.h"

#include <cstdlib>

#include "assets/catalogue.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "gfx/surface.h"
#include "platform/window_proc.h"

namespace shot {
namespace {

// The art and the blend tables, as start-up prepares them.
void PrepareGame() {
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);
    surface.ClearBackBuffer();
}

// One optional argument: the deal seed (0..64999), 1 by default.
bool DealFromArgs(const std::vector<std::string>& args) {
    if (args.size() > 1) return false;
    char* end = nullptr;
    const long seed = args.empty() ? 1 : std::strtol(args[0].c_str(), &end, 10);
    if (!args.empty() && (*end != '\0' || seed < 0 || seed >= DEAL_SEEDS)) return false;
    PrepareGame();
    gameRecord.dealSeed = static_cast<int32_t>(seed);
    gameRecord.replayDeal = 1;
    StartDeal();
    return true;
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
            PlayColumn((col - 1) * 34 + 10);
            return true;
        }
    }
    if (gameRecord.cardsDealt >= DECK_CARDS) return false;
    DrawFromStock();
    return true;
}

}  // namespace

bool DrawDealScene(const std::vector<std::string>& args) { return DealFromArgs(args); }

// Plays on until two columns are empty (or no move is left) and a streak shows.
bool DrawMidGameScene(const std::vector<std::string>& args) {
    if (!DealFromArgs(args)) return false;
    while ((EmptiedColumns() < 2 || gameRecord.superBonus == 0) && gameRecord.gameState == Play && PlayOneMove()) {
    }
    return true;
}

bool DrawMenuScene(const std::vector<std::string>& args) {
    if (!DealFromArgs(args)) return false;
    for (int moves = 0; moves < 6 && PlayOneMove(); ++moves) {
    }
    surface.keyStates[C] = 1;
    StepPlay();
    surface.keyStates[C] = 0;
    return gameRecord.gameState == Menu;
}

bool DrawTitleScene(const std::vector<std::string>& args) {
    if (!args.empty()) return false;
    PrepareGame();
    StepTitle();
    return true;
}

}  // namespace shot
