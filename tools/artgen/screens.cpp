// The screen pictures: top bar, menu panel, title, star, shuffle notice and
// the status digits. Positions are worked out from where the game blits each
// picture: a picture blitted at (x, y) shows its row r on screen row y + 1 + r.
#include <algorithm>
#include <cmath>

#include "tools/artgen/pictures.h"

namespace art {

namespace {

constexpr Colour WHITE = Rgb(255, 255, 255);
constexpr Colour NAVY_TOP = Rgb(44, 60, 88);
constexpr Colour NAVY_BOTTOM = Rgb(20, 30, 50);
constexpr Colour NAVY_EDGE = Rgb(12, 18, 32);
constexpr Colour GOLD = Rgb(240, 192, 72);
constexpr Colour GOLD_LIGHT = Rgb(255, 232, 150);
constexpr Colour GOLD_DARK = Rgb(150, 96, 20);
constexpr Colour STEEL = Rgb(130, 160, 196);

std::function<Colour(int, int)> VerticalGradient(Colour top, Colour bottom, int y0, int y1) {
    return [=](int, int y) {
        return Lerp(top, bottom, std::clamp(float(y - y0) / float(std::max(1, y1 - y0)), 0.0f, 1.0f));
    };
}

// A raised button: a light rim, a gradient body.
void DrawButton(Canvas& canvas, int x0, int y0, int x1, int y1, Colour top, Colour bottom, Colour rim) {
    canvas.FillRoundRect(x0, y0, x1, y1, 3.0f, rim);
    canvas.FillRoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2.0f, VerticalGradient(top, bottom, y0 + 1, y1 - 1));
}

// Text centred on cx with a darker copy one pixel down for depth.
void DrawCentredLabel(Canvas& canvas, const std::string& text, int cx, int y, Colour c, Colour shadow, bool bold) {
    const int x = cx - LabelWidth(text, bold) / 2;
    DrawLabel(canvas, text, x, y + 1, shadow, bold);
    DrawLabel(canvas, text, x, y, c, bold);
}

// The quit cross: two strokes corner to corner.
void DrawCross(Canvas& canvas, float x0, float y0, float x1, float y1, float width, Colour c) {
    canvas.Stroke(x0, y0, x1, y1, width, c);
    canvas.Stroke(x0, y1, x1, y0, width, c);
}

}  // namespace

void MakeKeySafe(Canvas& canvas) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            if (!canvas.Painted(x, y)) continue;
            const Colour c = canvas.At(x, y);
            // Through the scaling loader red and blue under 9 and green under 5 become 0.
            if (c.r < 9 && c.g < 5 && c.b < 9) canvas.Set(x, y, Rgb(12, 12, 16));
        }
}

Canvas DrawTopBar() {
    Canvas bar(240, 26);
    // Body on screen rows 1 to 20, a gold rule and a shade below it; the rest
    // of the picture is transparent so the table shows.
    bar.FillRect(0, 0, 239, 19, VerticalGradient(NAVY_TOP, NAVY_BOTTOM, 0, 19));
    bar.FillRect(0, 0, 239, 0, Rgb(76, 96, 128));
    bar.FillRect(0, 20, 239, 20, GOLD_DARK);
    bar.FillRect(0, 21, 239, 21, NAVY_EDGE);

    // MENU button over x 0 to 49 (touch rows 0 to 19 are picture rows 0 to 18).
    DrawButton(bar, 2, 2, 47, 17, Rgb(70, 130, 170), Rgb(26, 74, 112), Rgb(150, 200, 230));
    for (int i = 0; i < 3; ++i) bar.FillRect(7, 6 + 3 * i, 13, 7 + 3 * i, WHITE);
    DrawLabel(bar, "MENU", 17, 6, Rgb(18, 40, 64), true);
    DrawLabel(bar, "MENU", 17, 5, WHITE, true);

    // Version and info over x 81 to 159.
    DrawButton(bar, 84, 2, 156, 17, Rgb(60, 76, 104), Rgb(30, 42, 66), STEEL);
    bar.FillEllipse(96.0f, 10.0f, 6.0f, 6.0f, GOLD);
    bar.FillRect(95, 6, 96, 7, NAVY_BOTTOM);
    bar.FillRect(95, 9, 96, 13, NAVY_BOTTOM);
    DrawLabel(bar, "KESTREL", 106, 6, Rgb(12, 20, 36), false);
    DrawLabel(bar, "KESTREL", 106, 5, GOLD_LIGHT, false);

    // Quit over x 181 and beyond: a red button with a cross.
    DrawButton(bar, 184, 2, 236, 17, Rgb(200, 60, 60), Rgb(130, 20, 28), Rgb(250, 160, 150));
    DrawLabel(bar, "QUIT", 190, 6, Rgb(80, 10, 16), true);
    DrawLabel(bar, "QUIT", 190, 5, WHITE, true);
    DrawCross(bar, 222, 6, 230, 13, 2.2f, WHITE);

    MakeKeySafe(bar);
    return bar;
}

Canvas DrawMenuPanel() {
    Canvas menu(64, 68);
    // Picture row r shows on screen row 18 + r; the bar covers screen rows 1
    // to 21, so rows 0 to 3 are hidden. Zones: new deal rows 0 to 26, replay
    // rows 28 to 49, resume rows 51 to 67.
    menu.Fill(TABLE);
    menu.FillRoundRect(-4, -4, 63, 67, 4.0f, STEEL);
    menu.FillRoundRect(-4, -4, 62, 66, 3.0f, VerticalGradient(Rgb(34, 48, 74), Rgb(18, 26, 44), 0, 67));

    struct Item {
        const char* label;
        int top, bottom;
    } items[] = {{"NEW DEAL", 10, 25}, {"REPLAY", 30, 47}, {"RESUME", 52, 64}};
    const Colour tops[] = {Rgb(64, 150, 110), Rgb(70, 120, 180), Rgb(180, 132, 50)};
    const Colour bottoms[] = {Rgb(24, 88, 60), Rgb(28, 64, 116), Rgb(110, 72, 16)};
    for (int i = 0; i < 3; ++i) {
        const Item& item = items[i];
        DrawButton(menu, 3, item.top, 59, item.bottom, tops[i], bottoms[i], Shade(tops[i], 1.45f));
        const int mid = (item.top + item.bottom + 1) / 2;
        DrawCentredLabel(menu, item.label, 31, mid - 4, WHITE, Shade(bottoms[i], 0.5f), false);
    }
    // Rules in the gaps between the zones.
    menu.FillRect(6, 27, 56, 27, Rgb(70, 90, 120));
    menu.FillRect(6, 50, 56, 50, Rgb(70, 90, 120));
    return menu;
}

Canvas DrawStar() {
    Canvas star(32, 32);
    // A gold star with a dark ribbon across it where the game writes the
    // column's value in white 8 x 8 text (picture rows 11 to 18, x 5 to 28).
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 == 0 ? 15.8f : 6.6f;
        points.push_back({16.0f + r * std::cos(angle), 16.8f + r * std::sin(angle)});
    }
    star.FillPolygon(points, [](int x, int y) { return Lerp(GOLD_LIGHT, Rgb(220, 140, 30), (x + y) / 50.0f); });
    star.Outline([&](int x, int y) { return star.Painted(x, y); }, GOLD_DARK);

    star.FillRect(1, 10, 30, 19, Rgb(30, 46, 90));
    star.FillRect(1, 9, 30, 9, GOLD_DARK);
    star.FillRect(1, 20, 30, 20, GOLD_DARK);
    // Swallow-tail ends.
    for (int y = 10; y <= 19; ++y) {
        const int cut = 2 - std::abs(2 * y - 29) / 4;
        for (int x = 0; x < cut; ++x) {
            star.Erase(1 + x, y);
            star.Erase(30 - x, y);
        }
    }
    MakeKeySafe(star);
    return star;
}

Canvas DrawShuffleNotice() {
    Canvas notice(120, 16);
    notice.FillRoundRect(0, 0, 119, 15, 7.5f, GOLD_DARK);
    notice.FillRoundRect(1, 1, 118, 14, 6.5f, VerticalGradient(Rgb(46, 62, 96), Rgb(18, 26, 46), 1, 14));
    DrawCentredLabel(notice, "SHUFFLING...", 60, 4, WHITE, Rgb(8, 12, 24), true);
    MakeKeySafe(notice);
    return notice;
}

Canvas DrawDigit(int digit) {
    Canvas picture(16, 16);
    // Ink within columns 0 to 11: the next digit starts 13 columns on.
    const Pattern& glyph = DigitGlyph(digit);
    for (int row = 0; row < static_cast<int>(glyph.size()); ++row)
        for (int col = 0; col < static_cast<int>(glyph[row].size()); ++col)
            if (glyph[row][col] == '#')
                picture.Set(1 + col, 1 + row, Lerp(WHITE, Rgb(255, 212, 110), row / 13.0f));
    picture.Outline([&](int x, int y) { return picture.Painted(x, y); }, Rgb(14, 26, 48), true);
    MakeKeySafe(picture);
    return picture;
}

namespace {

// Felt: a soft light in the middle falling off to the edges, with a faint
// weave.
void DrawFelt(Canvas& title) {
    title.FillRect(0, 0, title.Width() - 1, title.Height() - 1, [](int x, int y) {
        const float dx = (x - 120) / 150.0f, dy = (y - 150) / 210.0f;
        const float light = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
        const Colour c = Lerp(Rgb(4, 40, 70), Rgb(10, 96, 150), light);
        return (x + y) % 4 == 0 && (x - y + 400) % 4 == 0 ? Shade(c, 1.06f) : c;
    });
}

// A kestrel gliding: pointed wings with dark tips, a long tail with a dark
// band. Drawn on a 60 x 27 grid, scaled up, its top-left at (left, top).
void DrawKestrel(Canvas& title, float left, float top, float scale) {
    const std::vector<Point> bird = {{30, 1.5f}, {32.5f, 3}, {34, 7},    {44, 5},    {53, 4},     {60, 7},
                                     {53, 10},   {45, 13},   {37, 15},   {33, 17},   {34.5f, 25}, {30, 26.5f},
                                     {25.5f, 25}, {27, 17},  {23, 15},   {15, 13},   {7, 10},     {0, 7},
                                     {7, 4},     {16, 5},    {26, 7},    {27.5f, 3}};
    std::vector<Point> placed;
    for (const Point& p : bird) placed.push_back({left + p.x * scale, top + p.y * scale});
    title.FillPolygon(placed, [=](int x, int y) {
        const float u = (x + 0.5f - left) / scale, v = (y + 0.5f - top) / scale;
        if (std::fabs(u - 30) > 23 || (v > 22 && v < 24.5f)) return Rgb(84, 44, 18);
        return Lerp(Rgb(240, 178, 92), Rgb(178, 96, 38), v / 27.0f);
    });
}

// The name in label letters blown up into gold blocks: a drop shadow, a dark
// outline, a gradient face lit along its top and left edges.
void DrawBlockName(Canvas& title, const std::string& name, int top, int scale) {
    Canvas letters(title.Width(), title.Height());
    int pen = (title.Width() - LabelWidth(name) * scale) / 2;
    for (char ch : name) {
        const Pattern& glyph = LabelGlyph(ch);
        for (int row = 0; row < LABEL_HEIGHT; ++row)
            for (int col = 0; col < static_cast<int>(glyph[row].size()); ++col)
                if (glyph[row][col] == '#')
                    letters.FillRect(pen + col * scale, top + row * scale, pen + (col + 1) * scale - 1,
                                     top + (row + 1) * scale - 1, WHITE);
        pen += (static_cast<int>(glyph[0].size()) + 1) * scale;
    }
    Canvas outline(title.Width(), title.Height());
    outline.Outline([&](int x, int y) { return letters.Painted(x, y); }, WHITE, true);
    for (int y = 0; y < title.Height(); ++y)
        for (int x = 0; x < title.Width(); ++x)
            if (letters.Painted(x - 3, y - 3)) title.Set(x, y, Rgb(2, 22, 40));
    for (int y = 0; y < title.Height(); ++y)
        for (int x = 0; x < title.Width(); ++x) {
            if (outline.Painted(x, y)) title.Set(x, y, Rgb(70, 36, 6));
            if (!letters.Painted(x, y)) continue;
            const float t = float(y - top) / (LABEL_HEIGHT * scale);
            Colour c = t < 0.5f ? Lerp(GOLD_LIGHT, GOLD, t * 2) : Lerp(GOLD, Rgb(200, 110, 20), (t - 0.5f) * 2);
            if (!letters.Painted(x, y - 1) || !letters.Painted(x - 1, y)) c = Shade(c, 1.5f);
            title.Set(x, y, c);
        }
}

// A run of cards, each one up or down from the last, at twice their size,
// fanned in an arc with soft shadows.
void DrawCardFan(Canvas& title, int top) {
    const int run[] = {7, 21, 35, 49, 11};  // 7, 8, 9, 10, J in turn of suits
    for (int i = 0; i < 5; ++i) {
        const Canvas card = DrawCardFace(run[i]);
        const int x0 = 28 + i * 30, y0 = top + std::abs(i - 2) * 8;
        for (int y = 2; y < 94; ++y)
            for (int x = 2; x < 62; ++x) title.Set(x0 + x + 5, y0 + y + 5, Shade(title.At(x0 + x + 5, y0 + y + 5), 0.5f));
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 64; ++x) {
                const Colour c = card.At(x / 2, y / 2);
                // The card's table-coloured corners stay out of the picture.
                if (c.r == TABLE.r && c.g == TABLE.g && c.b == TABLE.b) continue;
                title.Set(x0 + x, y0 + y, c);
            }
    }
}

}  // namespace

Canvas DrawTitle() {
    // Covers the whole screen: the start-up texts lie under it.
    Canvas title(240, 320);
    DrawFelt(title);
    DrawKestrel(title, 81, 4, 1.3f);
    DrawBlockName(title, "KESTREL", 46, 5);

    const int subtitle = 46 + LABEL_HEIGHT * 5 + 12;
    DrawCentredLabel(title, "P A T I E N C E", 120, subtitle, Rgb(200, 230, 240), Rgb(2, 30, 50), false);
    const Suit suits[] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
    for (int i = 0; i < 4; ++i) {
        const Colour c = i % 2 == 0 ? Rgb(220, 236, 244) : Rgb(240, 70, 80);
        const float x = i < 2 ? 58.0f + i * 10 : 172.0f + (i - 2) * 10;
        DrawSuit(title, suits[i], x, subtitle + 3.5f, 8.0f, c);
    }

    DrawCardFan(title, 132);

    DrawButton(title, 50, 262, 189, 283, GOLD, Rgb(200, 120, 20), GOLD_LIGHT);
    DrawCentredLabel(title, "TAP TO START", 120, 269, Rgb(60, 24, 0), Rgb(250, 220, 130), true);
    DrawLabel(title, "V1.0", 210, 306, Rgb(120, 170, 200), false);
    MakeKeySafe(title);
    return title;
}

}  // namespace art
