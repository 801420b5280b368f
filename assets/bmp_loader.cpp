/*
 * Turns 24-bit bitmap files into Images of 16-bit 5-6-5 pixels by two routes: the Windows file
 * calls with per-channel scaling through tables built once, and stdio streams with a plain bit
 * shift. The two routes can give the same byte values one step apart: red 128 scales to 15 but
 * shifts to 16. Both refuse a file shorter than the header plus one pixel or larger than the cap,
 * build the result with NewImage, and leave it to ReleaseImage to free.
 */
#include "assets/bmp_loader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr int PATH_BUFFER_SIZE = 260;
// Refused: no picture of the game comes near this, and a larger file would
// only exhaust memory.
constexpr uint64_t MAX_PICTURE_FILE_BYTES = 16u * 1024 * 1024;

// Allocates the Image and its pixel array separately and deletes the first if the second fails, so
// the caller gets both or null; the file cap keeps the count far inside int32_t.
Image* NewImage(uint64_t pixelCount) {
    Image* image = new (std::nothrow) Image{nullptr, static_cast<int32_t>(pixelCount)};
    if (image == nullptr) return nullptr;
    image->pixels = static_cast<uint16_t*>(std::malloc(pixelCount * sizeof(uint16_t)));
    if (image->pixels == nullptr) {
        delete image;
        return nullptr;
    }
    return image;
}

// Each channel scaled in single precision, worked out once per byte value.
struct ScaledChannels {
    uint16_t red[256], green[256], blue[256];
    ScaledChannels() {
        // The cast truncates toward zero: green 128 gives 128/255*63 = 31.6, stored as 31.
        const auto scale = [](int value, float top) {
            return static_cast<uint16_t>(static_cast<float>(value) / 255.0f * top);
        };
        for (int v = 0; v < 256; ++v) {
            red[v] = static_cast<uint16_t>(scale(v, 31.0f) << 11);
            green[v] = static_cast<uint16_t>(scale(v, 63.0f) << 5);
            blue[v] = scale(v, 31.0f);
        }
    }
};

uint16_t ScaledPixel(uint8_t b, uint8_t g, uint8_t r) {
    // Built on the first call only, as C++ function-local statics are.
    static const ScaledChannels channels;
    return static_cast<uint16_t>(channels.red[r] | channels.green[g] | channels.blue[b]);
}

uint16_t ShiftedPixel(uint8_t b, uint8_t g, uint8_t r) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

Image* LoadBmpFileApi(LPCWSTR path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    const DWORD size = GetFileSize(file, nullptr);
    // The lower bound guarantees one whole pixel after the header; bytes past the last multiple of
    // three are ignored, e.g. a 356-byte file leaves 302 bytes, read as 100 pixels.
    if (size == INVALID_FILE_SIZE || size < BMP_HEADER_SIZE + 3 || size > MAX_PICTURE_FILE_BYTES ||
        SetFilePointer(file, BMP_HEADER_SIZE, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        CloseHandle(file);
        return nullptr;
    }
    const DWORD dataSize = size - BMP_HEADER_SIZE;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(dataSize));
    DWORD got = 0;
    // Short-circuits so ReadFile is never called without a buffer.
    const BOOL read = data != nullptr && ReadFile(file, data, dataSize, &got, nullptr);
    CloseHandle(file);
    // A short read is a failure: the missing pixels are not made up.
    Image* image = read && got == dataSize ? NewImage(dataSize / 3) : nullptr;
    for (int32_t i = 0; image != nullptr && i < image->pixelCount; ++i)
        image->pixels[i] = ScaledPixel(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
    std::free(data);
    return image;
}

uint64_t ProbeFileSize(const char* path) {
    std::FILE* stream = DeviceFopen(path, "r");
    if (stream == nullptr) std::exit(1);
    uint64_t total = 0;
    char scratch[100];
    // Counts bytes by reading 100 at a time; a read error stops the count at what was read so far,
    // and the caller judges the file by that size alone.
    while (!std::feof(stream)) {
        const std::size_t got = std::fread(scratch, 1, sizeof scratch, stream);
        if (std::ferror(stream)) break;
        total += got;
        if (total > MAX_PICTURE_FILE_BYTES) break;  // enough to refuse it
    }
    std::fclose(stream);
    return total;
}

Image* LoadBmpStdio(const char* format, ...) {
    if (format == nullptr) return nullptr;
    char path[PATH_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length it needed, so 260 or more means the path would have been
    // cut short.
    if (length < 0 || length >= static_cast<int>(sizeof path)) return nullptr;  // refused, not overflowed

    // The file is opened twice, once to size it and once to read it, and the read must return
    // exactly the probed size or the image is dropped.
    const uint64_t size = ProbeFileSize(path);
    if (size < BMP_HEADER_SIZE + 3 || size > MAX_PICTURE_FILE_BYTES) return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(size));
    Image* image = raw != nullptr ? NewImage((size - BMP_HEADER_SIZE) / 3) : nullptr;
    std::FILE* stream = image != nullptr ? DeviceFopen(path, "r") : nullptr;
    const bool read = stream != nullptr && std::fread(raw, 1, size, stream) == size;
    if (stream != nullptr) std::fclose(stream);
    if (!read) {
        ReleaseImage(image);
        image = nullptr;
    }
    for (int32_t i = 0; image != nullptr && i < image->pixelCount; ++i) {
        // Unlike LoadBmpFileApi, the header was read into raw and is stepped over here.
        const uint8_t* p = raw + BMP_HEADER_SIZE + 3 * i;
        image->pixels[i] = ShiftedPixel(p[0], p[1], p[2]);
    }
    std::free(raw);
    return image;
}

void ReleaseImage(Image* image) {
    if (image == nullptr) return;
    std::free(image->pixels);
    delete image;
}
