// PNG contact sheets of the art as the game would show it.
#pragma once

#include <string>

#include "tools/artgen/pictures.h"

namespace art {

// Writes sheet.png, cards-zoom.png, bar.png, title.png, board.png, menu.png and
// menu-zoom.png into folder; false if any cannot be written.
bool WritePreviews(const std::string& folder);

}  // namespace art
