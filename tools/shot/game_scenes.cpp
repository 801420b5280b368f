#include "tools/shot/game_scenes.h"

#include <cstdint>

#include "assets/catalogue.h"
#include "common/text_escape.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/plays.h"
#include "game/touch_zones.h"
#include "gfx/surface.h"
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

std::string DrawTitleScene(const std::vector<std::string>&) {
    PrepareGame();
    StepTitle();
    return "";
}

}  // namespace shot
