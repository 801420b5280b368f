#include "tools/shot/scenes.h"

#include <cstdint>

#include "gfx/font_table.h"
#include "gfx/surface.h"
#include "tools/shot/game_scenes.h"

namespace shot {
namespace {

constexpr uint16_t LABEL = 0xFE60;  // amber: tells the code labels from the glyphs

// The table colour over the screen, as the game fills it (PlotPixel leaves
// column 0 and row 0 alone).
void FillBackground() {
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 240; ++x) surface.PlotPixel(x, y, BACKGROUND);
}

// Every glyph 33..126 beside its code, then sample lines: the game's own
// texts and both cases in running text.
bool DrawFontScene(const std::vector<std::string>& args) {
    if (!args.empty()) return false;
    FillBackground();
    constexpr int kColumns = 5, kCellWidth = 48, kRowHeight = 11;
    for (int code = 33; code <= 126; ++code) {
        const int cell = code - 33;
        const int x = 1 + (cell % kColumns) * kCellWidth, y = 3 + (cell / kColumns) * kRowHeight;
        surface.DrawText(&FontTable, x, y, LABEL, "%3d", code);
        surface.DrawText(&FontTable, x + 30, y, WHITE, "%c", code);
    }
    static const char* const kSamples[] = {
        "SCORE LEFT SUPER",
        "LOADING CARDS....",
        "SETTING ALPHA LEVEL....",
        "The quick brown fox jumps",
        "over the lazy dog 0123456789",
        "THE QUICK BROWN FOX JUMPS",
        "OVER THE LAZY DOG. 1.0",
        "gjpqy ([{<!?@#$%&*+-/|}])",
    };
    int y = 3 + ((126 - 33) / kColumns + 1) * kRowHeight + 4;
    for (const char* sample : kSamples) {
        surface.DrawText(&FontTable, 1, y, WHITE, "%s", sample);
        y += 12;
    }
    return true;
}

// Each argument on its own line, in white on the table colour.
bool DrawTextScene(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    FillBackground();
    int y = 4;
    for (const std::string& line : args) {
        surface.DrawText(&FontTable, 1, y, WHITE, "%s", line.c_str());
        y += 12;
    }
    return true;
}

}  // namespace

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"font", "every glyph 33..126 with its code, and sample lines", DrawFontScene},
        {"text", "each ARG as a line of text (kestrel-shot text OUT.png LINE...)", DrawTextScene},
        {"title", "the title screen", DrawTitleScene},
        {"deal", "a freshly dealt table (optional SEED, 0..64999)", DrawDealScene},
        {"midgame", "a table played on until two columns are empty (optional SEED)", DrawMidGameScene},
        {"menu", "the menu open over a game (optional SEED)", DrawMenuScene},
    };
    return scenes;
}

}  // namespace shot
