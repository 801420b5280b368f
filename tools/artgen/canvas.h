// A small RGB drawing surface for the art generator. Pixels start unpainted;
// a picture drawn with a colour key writes unpainted pixels as black (the
// key), so shapes never need to know what lies outside them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
};

constexpr Colour Rgb(int r, int g, int b) {
    return Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// t = 0 gives a, t = 1 gives b.
Colour Lerp(Colour a, Colour b, float t);
// Scales towards black (f < 1) or white (f > 1, by 2 - f of the headroom).
Colour Shade(Colour c, float f);

struct Point {
    float x, y;
};

// A pixel pattern, one string a row; each character picks a palette entry and
// '.' (or any character without one) leaves the pixel alone.
using Pattern = std::vector<std::string>;
struct Ink {
    char key;
    Colour colour;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool Painted(int x, int y) const;
    Colour At(int x, int y) const;  // black when unpainted

    void Set(int x, int y, Colour c);
    void Erase(int x, int y);
    // Mixes c in by coverage (0 to 1). An unpainted pixel takes c outright
    // when at least half covered, else stays unpainted: edges over the key
    // stay hard, edges over paint are smoothed.
    void Mix(int x, int y, Colour c, float coverage);

    void Fill(Colour c);
    void FillRect(int x0, int y0, int x1, int y1, Colour c);  // inclusive corners
    void FillRect(int x0, int y0, int x1, int y1, const std::function<Colour(int, int)>& paint);

    // Fills every pixel whose area is inside the shape, by 4 x 4 samples per
    // pixel; inside(x, y) takes pixel coordinates where pixel (i, j) spans
    // [i, i + 1) x [j, j + 1).
    void FillShape(const std::function<bool(float, float)>& inside, int x0, int y0, int x1, int y1,
                   const std::function<Colour(int, int)>& paint);
    void FillShape(const std::function<bool(float, float)>& inside, int x0, int y0, int x1, int y1, Colour c);

    void FillPolygon(const std::vector<Point>& points, Colour c);
    void FillPolygon(const std::vector<Point>& points, const std::function<Colour(int, int)>& paint);
    void FillEllipse(float cx, float cy, float rx, float ry, Colour c);
    // A rounded rectangle over pixel edges: left x0 to right x1 + 1.
    void FillRoundRect(int x0, int y0, int x1, int y1, float radius, Colour c);
    void FillRoundRect(int x0, int y0, int x1, int y1, float radius, const std::function<Colour(int, int)>& paint);
    // A stroke of the given width with round ends, between pixel centres.
    void Stroke(float x0, float y0, float x1, float y1, float width, Colour c);

    void Stamp(const Pattern& pattern, int x, int y, const std::vector<Ink>& palette);
    void Stamp(const Pattern& pattern, int x, int y, Colour c);

    // Every pixel next to one that selected(x, y) picks (4 neighbours, or 8
    // with diagonals), yet not picked itself, is set to c: an outline.
    void Outline(const std::function<bool(int, int)>& selected, Colour c, bool diagonals = false);

private:
    int width_, height_;
    std::vector<Colour> pixels_;
    std::vector<uint8_t> painted_;
};

bool PointInPolygon(const std::vector<Point>& points, float x, float y);

}  // namespace art
