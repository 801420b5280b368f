// Shared set-up for tests that drive the game on the headless device.
#pragma once

#include <cstdint>
#include <string>

#include "host/virtual/virtual_device.h"

namespace testing_support {

// Power-on state for the device and the game's process-wide records.
void ResetAll();
// The folder the build filled with the game's art.
std::string ArtRoot();
// A fresh, empty folder under the test's temporary directory.
std::string TempFolder(const std::string& name);
// Counts back-buffer pixels in the rectangle (inclusive) equal to colour.
int CountPixels(int x0, int y0, int x1, int y1, uint16_t colour);

}  // namespace testing_support
