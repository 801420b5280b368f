// Card faces and the card back. A card lies half hidden under the next one
// in its column, so everything needed to tell it apart (rank and suit) sits
// in its top 24 rows; the lower half repeats the top turned round, as on a
// real card.
#include <algorithm>
#include <cmath>

#include "tools/artgen/pictures.h"

namespace art {

namespace {

constexpr int CARD_W = 32;
constexpr int CARD_H = 48;

constexpr Colour BORDER = Rgb(46, 52, 68);
constexpr Colour FACE = Rgb(252, 250, 244);
constexpr Colour GOLD = Rgb(232, 180, 60);
constexpr Colour GOLD_DARK = Rgb(168, 116, 28);

// The rounded outline shared by faces and back; the corners show the table.
void DrawCardBlank(Canvas& card, Colour face) {
    card.Fill(TABLE);
    card.FillRoundRect(0, 0, CARD_W - 1, CARD_H - 1, 3.0f, BORDER);
    card.FillRoundRect(1, 1, CARD_W - 2, CARD_H - 2, 2.0f, face);
}

// Copies the top half onto the bottom half turned through 180 degrees.
void MirrorTopHalf(Canvas& card) {
    for (int y = CARD_H / 2; y < CARD_H; ++y)
        for (int x = 0; x < CARD_W; ++x) card.Set(x, y, card.At(CARD_W - 1 - x, CARD_H - 1 - y));
}

// A court card's crown, 13 x 8, over its suit mark: tall points for the
// king, a high middle jewel for the queen, a low circlet for the jack. 'r'
// marks jewels in the suit colour.
void DrawCrown(Canvas& card, int rank, int x, int y, Colour jewel) {
    static const Pattern king = {"......#......", ".....#r#.....", "#....###....#", "##..#####..##",
                                 "###.#####.###", "#############", "#r###r#r###r#", "ooooooooooooo"};
    static const Pattern queen = {"......#......", ".....#r#.....", ".#...###...#.", "###.#####.###",
                                  "#############", "#############", "##r##r#r##r##", "ooooooooooooo"};
    static const Pattern jack = {".............", ".............", "..#...#...#..", ".###.###.###.",
                                 "#############", "#############", "#r###r#r###r#", "ooooooooooooo"};
    const Pattern& crown = rank == 13 ? king : rank == 12 ? queen : jack;
    card.Stamp(crown, x, y, {{'#', GOLD}, {'o', GOLD_DARK}, {'r', jewel}});
}

}  // namespace

Suit SuitOf(int card) { return cards::BlockSuitOf(card).suit; }

Colour SuitColour(Suit suit, Palette palette) {
    if (palette == Palette::FourColour && suit == Suit::Clubs) return Rgb(16, 128, 52);
    if (palette == Palette::FourColour && suit == Suit::Diamonds) return Rgb(22, 80, 204);
    return suit == Suit::Hearts || suit == Suit::Diamonds ? Rgb(206, 26, 42) : Rgb(26, 30, 44);
}

void DrawSuit(Canvas& canvas, Suit suit, float cx, float cy, float size, Colour c) {
    auto circle = [](float u, float v, float ou, float ov, float r) {
        return (u - ou) * (u - ou) + (v - ov) * (v - ov) <= r * r;
    };
    auto inside = [=](float x, float y) {
        const float u = (x - cx) / size, v = (y - cy) / size;
        switch (suit) {
            case Suit::Hearts:
                return circle(u, v, -0.235f, -0.2f, 0.265f) || circle(u, v, 0.235f, -0.2f, 0.265f) ||
                       PointInPolygon({{-0.49f, -0.13f}, {0.49f, -0.13f}, {0.0f, 0.5f}}, u, v);
            case Suit::Diamonds:
                return std::fabs(u) / 0.4f + std::fabs(v) / 0.5f <= 1.0f;
            case Suit::Spades:
                return circle(u, v, -0.235f, 0.1f, 0.25f) || circle(u, v, 0.235f, 0.1f, 0.25f) ||
                       PointInPolygon({{-0.475f, 0.05f}, {0.475f, 0.05f}, {0.0f, -0.5f}}, u, v) ||
                       PointInPolygon({{0.0f, 0.1f}, {-0.2f, 0.5f}, {0.2f, 0.5f}}, u, v);
            case Suit::Clubs:
                return circle(u, v, 0.0f, -0.24f, 0.21f) || circle(u, v, -0.25f, 0.1f, 0.21f) ||
                       circle(u, v, 0.25f, 0.1f, 0.21f) || circle(u, v, 0.0f, 0.02f, 0.14f) ||
                       PointInPolygon({{0.0f, 0.0f}, {-0.2f, 0.5f}, {0.2f, 0.5f}}, u, v);
        }
        return false;
    };
    const int half = static_cast<int>(size / 2) + 2;
    canvas.FillShape(inside, static_cast<int>(cx) - half, static_cast<int>(cy) - half, static_cast<int>(cx) + half,
                     static_cast<int>(cy) + half, c);
}

Canvas DrawCardFace(int card, Palette palette) {
    const int rank = (card - 1) % 13 + 1;
    const Suit suit = SuitOf(card);
    const Colour ink = SuitColour(suit, palette);

    Canvas face(CARD_W, CARD_H);
    DrawCardBlank(face, FACE);

    // Corner index: rank, and the suit mark beneath it.
    const Pattern& glyph = RankGlyph(rank);
    const int glyphWidth = static_cast<int>(glyph[0].size());
    face.Stamp(glyph, glyphWidth > 7 ? 2 : 3, 3, ink);
    face.Stamp(SmallPip(suit), 3, 16, ink);

    // A large suit mark fills the rest of the visible half; court cards wear
    // a crown over a smaller one on a shaded panel.
    if (rank > 10) {
        DrawCrown(face, rank, 15, 3, ink);
        DrawSuit(face, suit, 21.5f, 16.5f, 9.0f, ink);
    } else {
        DrawSuit(face, suit, 21.5f, 12.0f, 13.0f, ink);
    }

    // The lower half shows the index turned round, and the large mark only as
    // a pale wash: the next card down lets a little of it through.
    MirrorTopHalf(face);
    face.FillRect(1, 24, 18, 46, FACE);
    DrawSuit(face, suit, 10.5f, 35.0f, 13.0f, Lerp(FACE, ink, 0.3f));
    return face;
}

Canvas DrawCardBack() {
    constexpr Colour paper = Rgb(246, 244, 238);
    // Deep indigo, so the red cross over an empty stock stands out.
    constexpr Colour ground = Rgb(30, 34, 96);
    constexpr Colour lattice = Rgb(70, 84, 160);

    Canvas back(CARD_W, CARD_H);
    DrawCardBlank(back, paper);
    back.FillRect(3, 3, CARD_W - 4, CARD_H - 4, [&](int x, int y) {
        const bool line = (x + y) % 6 == 0 || (x - y + 60) % 6 == 0;
        return line ? lattice : ground;
    });
    // Gold lozenge in the middle, an indigo one inside it.
    back.FillPolygon({{16, 14}, {25, 24}, {16, 34}, {7, 24}}, GOLD_DARK);
    back.FillPolygon({{16, 15.5f}, {23.5f, 24}, {16, 32.5f}, {8.5f, 24}}, GOLD);
    back.FillPolygon({{16, 19}, {20.5f, 24}, {16, 29}, {11.5f, 24}}, ground);
    return back;
}

}  // namespace art
