/*
 * Draws one panel at a time into an RGB565 buffer and hands that buffer to the shower: a title,
 * lines of text, then rows with one of them chosen. Open and every change of the chosen row redraw
 * the whole buffer. Draw also records the rows' top and the panel's height, which PressAt and
 * RowPlaces read, so a press is placed against the panel last drawn. Close hands the shower null
 * to hide it.
 */
#include "assist/controls/control_panels.h"

#include "assist/stats/stats_panel.h"
#include "gfx/font_table.h"

namespace assist {

namespace {

constexpr int kMargin = 8;
constexpr int kLineHeight = 10;

void Fill(std::vector<uint16_t>& pixels, int x, int y, int w, int h, uint16_t colour) {
    // Nothing is clipped here, so callers keep the rectangle inside the buffer, which is
    // kControlsWidth wide.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) pixels[static_cast<size_t>(row * kControlsWidth + col)] = colour;
}

void Outline(std::vector<uint16_t>& pixels, int x, int y, int w, int h, uint16_t colour) {
    Fill(pixels, x, y, w, 1, colour);
    Fill(pixels, x, y + h - 1, w, 1, colour);
    Fill(pixels, x, y, 1, h, colour);
    Fill(pixels, x + w - 1, y, 1, h, colour);
}

void Text(std::vector<uint16_t>& pixels, int x, int y, const std::string& text, uint16_t ink) {
    // Each character is an 8 x 8 glyph of 64 bytes, and a byte of 1 inks its pixel; text beyond
    // kControlsColumns (26) characters is dropped.
    for (size_t k = 0; k < text.size() && k < static_cast<size_t>(kControlsColumns); ++k) {
        const uint8_t* glyph = FontTable + static_cast<unsigned char>(text[k]) * 64;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[col + row * 8] == 1)
                    pixels[static_cast<size_t>((y + row) * kControlsWidth + x + 8 * static_cast<int>(k) + col)] = ink;
    }
}

}  // namespace

void ControlPanels::Open(const std::string& title, const std::vector<std::string>& lines,
                         const std::vector<PanelRow>& rows) {
    open_ = true;
    title_ = title;
    lines_ = lines;
    rows_ = rows;
    chosen_ = 0;
    Draw();
}

void ControlPanels::Close() {
    if (!open_) return;
    open_ = false;
    if (show_) show_(nullptr, 0, 0);
}

void ControlPanels::Move(int by) {
    if (!open_ || rows_.empty()) return;
    const int n = static_cast<int>(rows_.size());
    // The choice wraps both ways: with 9 rows, row 0 moved by -1 gives (-1 % 9 + 9) % 9 = 8.
    chosen_ = ((chosen_ + by) % n + n) % n;
    Draw();
}

uint32_t ControlPanels::PressAt(int x, int y) {
    const int px = x - kControlsX, py = y - kControlsY;
    // px and py only test the panel's bounds; the rows are matched in screen coordinates. A press
    // in the 2-pixel gap between rows, or above the first row, answers 0.
    if (px < 0 || py < 0 || px >= kControlsWidth || py >= height_) return kOutside;
    const std::vector<std::array<int, 4>> places = RowPlaces();
    for (size_t i = 0; i < places.size(); ++i) {
        const std::array<int, 4>& r = places[i];
        if (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]) {
            chosen_ = static_cast<int>(i);
            Draw();
            return rows_[i].action;
        }
    }
    return 0;
}

std::vector<std::array<int, 4>> ControlPanels::RowPlaces() const {
    std::vector<std::array<int, 4>> places;
    // Each row is kControlsRowHeight tall, and its last 2 pixels are left as a gap: x is 12, the
    // width 216 and the height 18.
    for (size_t i = 0; i < rows_.size(); ++i)
        places.push_back({kControlsX + kMargin - 4, kControlsY + rowsTop_ + static_cast<int>(i) * kControlsRowHeight,
                          kControlsWidth - 2 * (kMargin - 4), kControlsRowHeight - 2});
    return places;
}

// The statistics panel's look: gold edge, white on black; the chosen row
// filled gold, the others outlined.
void ControlPanels::Draw() {
    // The panel holds the title line plus one line per text line, then 4 pixels before the rows.
    // With no lines the rows start at 8 + 10 + 4 = 22, and 9 rows make the panel 22 + 180 + 8 =
    // 210 tall.
    rowsTop_ = kMargin + kLineHeight * static_cast<int>(1 + lines_.size()) + 4;
    height_ = rowsTop_ + kControlsRowHeight * static_cast<int>(rows_.size()) + kMargin;
    pixels_.assign(static_cast<size_t>(kControlsWidth * height_), kPanelPaper);
    Outline(pixels_, 0, 0, kControlsWidth, height_, kPanelEdge);
    Text(pixels_, kMargin, kMargin, title_, kPanelEdge);
    for (size_t i = 0; i < lines_.size(); ++i)
        Text(pixels_, kMargin, kMargin + kLineHeight * static_cast<int>(i + 1), lines_[i], kPanelInk);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int y = rowsTop_ + static_cast<int>(i) * kControlsRowHeight;
        const bool chosen = static_cast<int>(i) == chosen_;
        if (chosen)
            Fill(pixels_, kMargin - 4, y, kControlsWidth - 2 * (kMargin - 4), kControlsRowHeight - 2, kPanelEdge);
        else
            Outline(pixels_, kMargin - 4, y, kControlsWidth - 2 * (kMargin - 4), kControlsRowHeight - 2, 0x7BEF);
        Text(pixels_, kMargin, y + 5, rows_[i].text, chosen ? kPanelPaper : kPanelInk);
    }
    if (show_) show_(pixels_.data(), kControlsWidth, height_);
}

}  // namespace assist
