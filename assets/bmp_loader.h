// Reads 24-bit bitmap files into Images: the 54-byte header is skipped
// unread, pixels are converted in file order (so rows stay bottom-up).
#pragma once

#include <cstdint>

#include "gfx/surface.h"
#include "platform/system.h"

constexpr int BMP_HEADER_SIZE = 54;

// Through the file calls by UTF-16 path, scaling each channel. No image
// when the file cannot be opened or read.
Image* LoadBmpFileApi(LPCWSTR path);
// Through buffered streams, dropping low bits. The path is the format
// expanded with the arguments. Ends the process with exit code 1 when the
// file cannot be opened.
Image* LoadBmpStdio(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bytes that can be read from the file; ends the process with exit code
// 1 when it cannot be opened.
uint64_t ProbeFileSize(const char* path);

void ReleaseImage(Image* image);
