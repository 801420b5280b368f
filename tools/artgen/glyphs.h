// Hand-set pixel letters for the art: a 5 x 7 label face, the bold card
// ranks, the small suit marks of a card's corner and the status digits.
#pragma once

#include <string>

#include "assets/card_suits.h"
#include "tools/artgen/canvas.h"

namespace art {

using Suit = cards::Suit;

constexpr int LABEL_HEIGHT = 7;

// The 5 x 7 label face (capitals, digits, a few marks); variable width.
const Pattern& LabelGlyph(char ch);
// Width in pixels of text set with one column between letters; bold letters
// are struck twice, one column apart, and so are one column wider.
int LabelWidth(const std::string& text, bool bold = false);
// Sets text with its top-left corner at (x, y); returns the width used.
int DrawLabel(Canvas& canvas, const std::string& text, int x, int y, Colour c, bool bold = false);

// Card ranks 1 (A) to 13 (K), 11 rows tall, 7 wide ("10" is 10 wide).
const Pattern& RankGlyph(int rank);
// A suit mark 7 x 7, for the corner of a card.
const Pattern& SmallPip(Suit suit);
// Status digits 0 to 9, 10 x 14.
const Pattern& DigitGlyph(int digit);

}  // namespace art
