// Writes pictures to PNG files for people to look at: frames of the game's
// RGB565 screen, and plain RGB pictures made by the tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

// An RGB picture, 3 bytes a pixel, rows top-down.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// RGB565 widened to 8 bits per channel by bit replication (0x1F -> 0xFF).
void Widen565(uint16_t pixel, uint8_t* rgb);

// Copies width x height RGB565 pixels, rows `pitch` pixels apart, each
// repeated scale times in both directions.
Rgb From565(const uint16_t* pixels, int pitch, int width, int height, int scale = 1);

// Writes the picture; false with errno-style failure when the file cannot be written.
bool Write(const std::string& path, const Rgb& picture);

}  // namespace png
