// The desktop's panels of controls, drawn like the statistics panel over
// the picture (never in the game's frame) and worked by the mouse, a finger
// and the keys: the controls (the right button), the keys (F1, ?) and the
// settings. While one is open it takes the presses and the keys it answers:
// Up and Down choose a row, Enter or Space or a press on a row does it,
// Escape or a press beside the panel closes it; any other key closes it and
// goes on to the game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace assist {

// A row the player can choose; what it does is the companion's.
struct PanelRow {
    std::string text;   // at most kControlsColumns characters
    uint32_t action;    // the companion's code for it (a player key, or one of its own)
};

// Where the panels lie on the 240 x 320 screen, and their rows.
constexpr int kControlsX = 8;
constexpr int kControlsY = 28;
constexpr int kControlsWidth = 224;
constexpr int kControlsRowHeight = 20;
constexpr int kControlsColumns = (kControlsWidth - 16) / 8;

class ControlPanels {
public:
    // Shows pixels (w x h RGB565 at kControlsX, kControlsY); null hides.
    using Shower = std::function<void(const uint16_t* pixels, int w, int h)>;
    explicit ControlPanels(Shower show) : show_(std::move(show)) {}

    // Opens a panel: a title, lines of text, then the rows to choose from
    // (the first chosen). Replaces any panel open.
    void Open(const std::string& title, const std::vector<std::string>& lines, const std::vector<PanelRow>& rows);
    void Close();
    bool IsOpen() const { return open_; }
    const std::string& Title() const { return title_; }

    // Up (-1) or Down (+1): the next row, round the ends.
    void Move(int by);
    // The action of the row chosen.
    uint32_t Chosen() const { return rows_.empty() ? 0 : rows_[static_cast<size_t>(chosen_)].action; }
    // A press at (x, y) on the screen: the row's action (and it is chosen),
    // 0 beside the rows but on the panel, or kOutside beside the panel.
    static constexpr uint32_t kOutside = 0xFFFFFFFFu;
    uint32_t PressAt(int x, int y);
    // The rows' screen rectangles (x, y, w, h), for tests and hosts.
    std::vector<std::array<int, 4>> RowPlaces() const;
    int Height() const { return height_; }

private:
    void Draw();

    Shower show_;
    bool open_ = false;
    std::string title_;
    std::vector<std::string> lines_;
    std::vector<PanelRow> rows_;
    int chosen_ = 0;
    int rowsTop_ = 0;  // the first row's top, in the panel
    int height_ = 0;
    std::vector<uint16_t> pixels_;
};

}  // namespace assist
