// Every picture and the sound the game reads, drawn by code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/canvas.h"
#include "tools/artgen/glyphs.h"

namespace art {

// The table the cards lie on (RGB565 0x0293) as file bytes that both
// loaders turn back into 0x0293.
constexpr Colour TABLE = Rgb(0, 82, 156);

// How the game draws a picture; keyed pictures must keep clear of colours
// that only one of the two loaders turns into the key.
enum class Blit { Opaque, Keyed, Blended };

struct Picture {
    std::string file;  // under kestrel/images/
    Blit blit;
    Canvas canvas;
};

// The suits' inks: classic (hearts and diamonds red, spades and clubs
// black), or four colours for small screens (clubs green, diamonds blue).
enum class Palette { Classic, FourColour };

Suit SuitOf(int card);                  // card 1 to 52
Colour SuitColour(Suit suit, Palette palette = Palette::Classic);
// A suit mark drawn smooth, centred on (cx, cy), about size pixels across.
void DrawSuit(Canvas& canvas, Suit suit, float cx, float cy, float size, Colour c);

Canvas DrawCardFace(int card, Palette palette = Palette::Classic);  // 32 x 48
Canvas DrawCardBack();                  // 32 x 48, the stock
Canvas DrawTopBar();                    // 240 x 26
Canvas DrawMenuPanel();                 // 64 x 68
Canvas DrawTitle();                     // 240 x 320
Canvas DrawStar();                      // 32 x 32
Canvas DrawShuffleNotice();             // 120 x 16
Canvas DrawDigit(int digit);            // 16 x 16

// Lifts every painted colour that either loader could read as the key
// (black) to a dark grey both read as a colour.
void MakeKeySafe(Canvas& canvas);

// All 68 pictures in the catalogue's terms.
std::vector<Picture> DrawAllPictures();

// The four-colour deck: the faces whose ink differs from the classic deck's
// (clubs and diamonds), for kestrel/images/four-colour/.
std::vector<Picture> DrawFourColourFaces();

// 16-bit mono PCM samples of the move sound and their rate.
struct Sound {
    int rate;
    std::vector<int16_t> samples;
};
Sound SynthesizeMoveSound();

}  // namespace art
