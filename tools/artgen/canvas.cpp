/*
 * Draws art into an in-memory grid of colours with a parallel painted mask, so unpainted pixels
 * read as the default Colour and stay apart from painted ones. Every filled shape ends in
 * FillShape, which takes an inside test in continuous coordinates, supersamples it over each pixel
 * of a box and hands the coverage to Mix. Polygons, ellipses, rounded rectangles and strokes only
 * supply that test and a box. Mix blends with what is painted and decides whether an empty pixel
 * gets painted at all, while stamping and outlining work on whole pixels through Set.
 */
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Rounds to nearest and clamps into 0..255, so overshoots saturate instead of wrapping.
uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// 4 × 4 = 16 sample points per pixel, so coverage steps by 1/16.
constexpr int kSamples = 4;  // per axis, per pixel

}  // namespace

// t is not clamped; each channel is clamped afterwards, so a t outside 0..1 extrapolates and then
// saturates.
Colour Lerp(Colour a, Colour b, float t) {
    return Colour{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

// An f up to 1 scales toward black. Above 1 it mixes toward white by f - 1, so 1.5 is halfway to
// white and 2 is white.
Colour Shade(Colour c, float f) {
    if (f <= 1.0f) return Colour{Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)};
    return Lerp(c, Rgb(255, 255, 255), f - 1.0f);
}

// Pixels start as the default Colour and unpainted. painted_ is sized from pixels_, which needs
// pixels_ declared before painted_ in the class.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height), painted_(pixels_.size(), 0) {}

// Inside is tested first, so an off-canvas point never indexes the arrays.
bool Canvas::Painted(int x, int y) const { return Inside(x, y) && painted_[static_cast<size_t>(y) * width_ + x]; }

Colour Canvas::At(int x, int y) const {
    // Unpainted and off-canvas pixels both read as the default Colour.
    return Painted(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : Colour{};
}

void Canvas::Set(int x, int y, Colour c) {
    if (!Inside(x, y)) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    painted_[static_cast<size_t>(y) * width_ + x] = 1;
}

// Erase makes a pixel unpainted again, which also changes how later Mix calls treat it.
void Canvas::Erase(int x, int y) {
    if (!Inside(x, y)) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Colour{};
    painted_[static_cast<size_t>(y) * width_ + x] = 0;
}

void Canvas::Mix(int x, int y, Colour c, float coverage) {
    if (!Inside(x, y) || coverage <= 0.0f) return;
    if (!Painted(x, y)) {
        if (coverage >= 0.5f) Set(x, y, c);
        return;
    }
    // On an unpainted pixel partial coverage has nothing to blend with. A pixel at least half
    // covered is set solid, and a thinner one stays unpainted, which keeps shape edges hard
    // against the empty background. A painted pixel blends by coverage, capped at 1.
    Set(x, y, Lerp(At(x, y), c, std::min(coverage, 1.0f)));
}

void Canvas::Fill(Colour c) { FillRect(0, 0, width_ - 1, height_ - 1, c); }

// Bounds are inclusive. Set passes over off-canvas pixels, so any range is allowed.
void Canvas::FillRect(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, const std::function<Colour(int, int)>& paint) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Set(x, y, paint(x, y));
}

// The box is clipped to the canvas. Each pixel tests points at offsets 0.125, 0.375, 0.625 and
// 0.875 on both axes, and the share of hits becomes the coverage given to Mix. For example, 12 of
// 16 hits blends the paint at 0.75 over a painted pixel. paint is called only for pixels with at
// least one hit.
void Canvas::FillShape(const std::function<bool(float, float)>& inside, int x0, int y0, int x1, int y1,
                       const std::function<Colour(int, int)>& paint) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            if (hits > 0) Mix(x, y, paint(x, y), static_cast<float>(hits) / (kSamples * kSamples));
        }
}

void Canvas::FillShape(const std::function<bool(float, float)>& inside, int x0, int y0, int x1, int y1, Colour c) {
    FillShape(inside, x0, y0, x1, y1, [c](int, int) { return c; });
}

// Even-odd test with a ray from (x, y) toward +x. Each edge, including the one from the last point
// back to the first, flips the result when it straddles y and crosses right of x. Straddling also
// keeps b.y - a.y from being zero. With no points the loop does not run and the result is false.
bool PointInPolygon(const std::vector<Point>& points, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

void Canvas::FillPolygon(const std::vector<Point>& points, const std::function<Colour(int, int)>& paint) {
    // The box is truncated to int and widened by a pixel on each side, so fractional or negative
    // coordinates cannot cut off edge pixels.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    FillShape([&points](float x, float y) { return PointInPolygon(points, x, y); }, static_cast<int>(minX) - 1,
              static_cast<int>(minY) - 1, static_cast<int>(maxX) + 1, static_cast<int>(maxY) + 1, paint);
}

void Canvas::FillPolygon(const std::vector<Point>& points, Colour c) {
    FillPolygon(points, [c](int, int) { return c; });
}

// A sample is inside when its distance, scaled by the radii, is at most 1; the box is the extents
// widened by one pixel.
void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Colour c) {
    FillShape(
        [=](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        static_cast<int>(cx - rx) - 1, static_cast<int>(cy - ry) - 1, static_cast<int>(cx + rx) + 1,
        static_cast<int>(cy + ry) + 1, c);
}

// Pixel bounds are inclusive, so in sample space the shape runs from x0 to x1 + 1. A point is
// inside when it lies within radius of the nearest point of the rectangle shrunk by radius. This
// rounds the four corners and keeps straight sides; radius 0 gives the plain rectangle.
void Canvas::FillRoundRect(int x0, int y0, int x1, int y1, float radius,
                           const std::function<Colour(int, int)>& paint) {
    const float left = static_cast<float>(x0), top = static_cast<float>(y0);
    const float right = static_cast<float>(x1 + 1), bottom = static_cast<float>(y1 + 1);
    FillShape(
        [=](float x, float y) {
            if (x < left || x > right || y < top || y > bottom) return false;
            const float cx = std::clamp(x, left + radius, right - radius);
            const float cy = std::clamp(y, top + radius, bottom - radius);
            const float dx = x - cx, dy = y - cy;
            return dx * dx + dy * dy <= radius * radius;
        },
        x0, y0, x1, y1, paint);
}

void Canvas::FillRoundRect(int x0, int y0, int x1, int y1, float radius, Colour c) {
    FillRoundRect(x0, y0, x1, y1, radius, [c](int, int) { return c; });
}

// The stroke is a capsule: every point within width / 2 of the segment. The distance is found by
// projecting onto the segment and clamping t to 0..1, which gives round caps.
void Canvas::Stroke(float x0, float y0, float x1, float y1, float width, Colour c) {
    // Pixel centres sit at +0.5.
    x0 += 0.5f, y0 += 0.5f, x1 += 0.5f, y1 += 0.5f;
    const float r = width / 2.0f;
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a zero-length stroke from dividing by zero; such a stroke draws a dot of
    // radius r.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    FillShape(
        [=](float x, float y) {
            const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
            const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
            return ex * ex + ey * ey <= r * r;
        },
        static_cast<int>(std::min(x0, x1) - r) - 1, static_cast<int>(std::min(y0, y1) - r) - 1,
        static_cast<int>(std::max(x0, x1) + r) + 1, static_cast<int>(std::max(y0, y1) + r) + 1, c);
}

// Each pattern character that matches an ink key is set in that ink. Characters with no ink leave
// the canvas as it was, and rows may differ in length. If two inks share a key, the later one
// wins.
void Canvas::Stamp(const Pattern& pattern, int x, int y, const std::vector<Ink>& palette) {
    for (size_t row = 0; row < pattern.size(); ++row)
        for (size_t col = 0; col < pattern[row].size(); ++col)
            for (const Ink& ink : palette)
                if (pattern[row][col] == ink.key) Set(x + static_cast<int>(col), y + static_cast<int>(row), ink.colour);
}

// A single-colour stamp paints only the '#' characters.
void Canvas::Stamp(const Pattern& pattern, int x, int y, Colour c) { Stamp(pattern, x, y, {{'#', c}}); }

// Paints in c each unselected pixel touching a selected one, four ways or eight with diagonals.
// The selection is captured first, so outline pixels set during the pass are not themselves taken
// as selected.
void Canvas::Outline(const std::function<bool(int, int)>& selected, Colour c, bool diagonals) {
    std::vector<uint8_t> picked(pixels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) picked[static_cast<size_t>(y) * width_ + x] = selected(x, y);
    auto isPicked = [&](int x, int y) { return Inside(x, y) && picked[static_cast<size_t>(y) * width_ + x]; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (isPicked(x, y)) continue;
            bool near = isPicked(x - 1, y) || isPicked(x + 1, y) || isPicked(x, y - 1) || isPicked(x, y + 1);
            if (diagonals)
                near = near || isPicked(x - 1, y - 1) || isPicked(x + 1, y - 1) || isPicked(x - 1, y + 1) ||
                       isPicked(x + 1, y + 1);
            if (near) Set(x, y, c);
        }
}

}  // namespace art
