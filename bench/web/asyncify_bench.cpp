// Times the game's own work in the browser build with and without Asyncify
// (tools/web/asyncify_cost.sh links it both ways and runs it in node): deals
// (their step reads the clock, a path Asyncify instruments) and full redraws
// (a path it leaves alone).
#include <emscripten.h>

#include <cstdio>

#include "assets/catalogue.h"
#include "game/board.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "gfx/surface.h"
#include "platform/startup.h"

namespace {

template <typename Work>
double MsEach(int times, Work work) {
    const double start = emscripten_get_now();
    for (int i = 0; i < times; ++i) work(i);
    return (emscripten_get_now() - start) / times;
}

}  // namespace

int main() {
    LoadAllImages();
    surface.BuildBlendTables(BLEND_ALPHA);
    const double deal = MsEach(300, [](int i) {
        gameRecord.dealSeed = i;
        gameRecord.replayDeal = 1;
        StartDeal();
    });
    const double redraw = MsEach(2000, [](int) { RedrawBoard(); });
    std::printf("deal %.4f ms, redraw %.4f ms\n", deal, redraw);
    return 0;
}
