/*
 * Puts the record back on the title and clears the flow's flags, the stylus and every held key, so
 * each run starts alike.
 */
#include "game/power_on.h"

#include <cstring>

#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "platform/window_proc.h"

void ResetGameMemory() {
    gameRecord = GameRecord{};
    gameRecord.gameState = GameState::Title;
    tapLatch = bannerShown = titleShown = 0;
    stylusX = stylusY = stylusDown = 0;
    std::memset(surface.keyStates, 0, sizeof surface.keyStates);
}
