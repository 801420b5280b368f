// Shared by the fuzz targets: a private device root on a memory file system
// for inputs that must be files, the build's art, the check of a loaded
// picture, and failing loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Image;

namespace fuzz {

// A device root of this process's own (made once, removed at exit); the
// virtual device is pointed at it by the caller.
const std::string& PrivateRoot();
// Writes bytes to a file under the private root, making its folders.
void WriteRootFile(const std::string& relativePath, const uint8_t* data, std::size_t size);
// The build's device root with the game's art (KESTREL_DEVICE overrides it).
std::string ArtRoot();
// Checks what a loader made of a picture file of these bytes: no image below
// one whole pixel after the header, otherwise one pixel per 3 bytes after
// it, each the value `expected` gives for its blue, green and red bytes.
// Releases the image.
void CheckLoadedPicture(const uint8_t* data, std::size_t size, Image* image,
                        unsigned (*expected)(const uint8_t* bgr));
// Reports a broken rule and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzz
