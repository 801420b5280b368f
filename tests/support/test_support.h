// Shared set-up for tests that drive the game on the headless device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/virtual/virtual_device.h"

struct Image;

namespace testing_support {

// Power-on state for the device and the game's process-wide records.
void ResetAll();
// The folder the build filled with the game's art.
std::string ArtRoot();
// A fresh, empty folder under the test's temporary directory.
std::string TempFolder(const std::string& name);
// Counts back-buffer pixels in the rectangle (inclusive) equal to colour.
int CountPixels(int x0, int y0, int x1, int y1, uint16_t colour);

// Writes bytes to a file, making its folders.
void WriteFileBytes(const std::string& file, const std::vector<uint8_t>& bytes);
// Writes a bitmap file: a 54-byte header describing a 24-bit picture of
// width x height, then pixelData (blue, green, red per pixel) as given.
void WriteBmp(const std::string& file, const std::vector<uint8_t>& pixelData, int width, int height);

// One picture file of the catalogue, in loading order.
struct ArtFile {
    std::string name;  // under "\kestrel\images\"
    int width;
    int height;
    bool stream;  // read by the stream loader rather than the file calls
};
// The 68 picture files in the order the catalogue loads them.
const std::vector<ArtFile>& CatalogueFiles();
// Fills folder/kestrel/images with all 68 pictures at their sizes: each is a
// plain colour whose first 7 pixels spell its position in CatalogueFiles()
// plus 1, in black and white (which both loaders convert alike).
void WriteArtSet(const std::string& folder);
// The position + 1 an art-set picture spells, or -1 when it spells none.
int ArtSetId(const Image* image);

}  // namespace testing_support
