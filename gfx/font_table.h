// The built-in 8 x 8 font: 256 glyphs of 64 bytes, one byte (0 or 1) per
// pixel; the byte of column col, row row of code c is at col + row * 8 + c * 64.
#pragma once

#include "gfx/surface.h"

extern const FontGlyphs& FontTable;
