#include "tools/shot/scenes.h"

#include <cstdint>

#include "common/text_escape.h"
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

std::string CheckNoArgs(const std::vector<std::string>& args) {
    return args.empty() ? "" : "takes no ARGS, and " + text::Quoted(args[0]) + " was given";
}

// Every glyph 33..126 beside its code, then sample lines: the game's own
// texts and both cases in running text.
std::string DrawFontScene(const std::vector<std::string>&) {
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
    return "";
}

constexpr size_t TEXT_LINES = 26;       // rows 12 pixels apart from y 4
constexpr size_t TEXT_LINE_CHARS = 30;  // cells 8 pixels wide from x 1

std::string CheckTextLines(const std::vector<std::string>& args) {
    if (args.empty()) return "give at least one LINE of text";
    if (args.size() > TEXT_LINES) return std::to_string(args.size()) + " lines given; 26 fit";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].size() > TEXT_LINE_CHARS)
            return "line " + std::to_string(i + 1) + " has " + std::to_string(args[i].size()) + " characters; 30 fit";
    }
    return "";
}

// Each argument on its own line, in white on the table colour.
std::string DrawTextScene(const std::vector<std::string>& args) {
    FillBackground();
    int y = 4;
    for (const std::string& line : args) {
        surface.DrawText(&FontTable, 1, y, WHITE, "%s", line.c_str());
        y += 12;
    }
    return "";
}

}  // namespace

const std::vector<Scene>& Scenes() {
    static const std::vector<Scene> scenes = {
        {"font", "every glyph 33..126 with its code, and sample lines", CheckNoArgs, DrawFontScene},
        {"text", "each ARG as a line of text, up to 26 lines of 30 characters (kestrel-shot text OUT.png LINE...)",
         CheckTextLines, DrawTextScene},
        {"first", "the first frame the game shows as it starts (its loading line)", CheckNoArgs, DrawFirstFrameScene},
        {"title", "the title screen", CheckNoArgs, DrawTitleScene},
        {"deal", "a freshly dealt table (optional SEED, 0..64999)", CheckSeed, DrawDealScene},
        {"midgame", "a table played on until two columns are empty (optional SEED)", CheckSeed, DrawMidGameScene},
        {"menu", "the menu open over a game (optional SEED)", CheckSeed, DrawMenuScene},
    };
    return scenes;
}

}  // namespace shot
