// Writing the pictures and the sound in the formats the game reads.
#pragma once

#include <string>

#include "tools/artgen/canvas.h"
#include "tools/artgen/pictures.h"

namespace art {

// A 24-bit bitmap: 54-byte header, rows bottom-up, blue-green-red bytes.
// Unpainted pixels are written black.
bool WriteBmp(const std::string& path, const Canvas& canvas);
// A RIFF WAVE file of 16-bit mono PCM.
bool WriteWav(const std::string& path, const Sound& sound);

}  // namespace art
