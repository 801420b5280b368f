/*
 * Turns RGB565 frames into 8-bit RGB pictures and writes RGB pictures as PNG through libpng.
 * From565 widens each pixel with Widen565 and enlarges by repeating pixels; Write gives libpng an
 * error handler that long-jumps back into Write, so a failure at any step lands in its cleanup
 * branch.
 */
#include "tools/common/png_writer.h"

#include <png.h>

#include <cstdio>

namespace png {

void Widen565(uint16_t pixel, uint8_t* rgb) {
    // Red is the top 5 bits, green the middle 6, blue the low 5.
    const unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    // Copying the top bits into the empty low bits maps 0 to 0 and 0x1F to 0xF8 | 0x07 = 0xFF.
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

Rgb From565(const uint16_t* pixels, int pitch, int width, int height, int scale) {
    Rgb picture;
    picture.width = width * scale;
    picture.height = height * scale;
    picture.bytes.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            Widen565(pixels[(x / scale) + pitch * (y / scale)],
                     &picture.bytes[(static_cast<size_t>(y) * picture.width + x) * 3]);
    return picture;
}

namespace {

// libpng's own messages are left unprinted: the caller tells the failure
// once, in its own words, and errno still says why.
void Quietly(png_structp writer, png_const_charp) { png_longjmp(writer, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool Write(const std::string& path, const Rgb& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quietly, IgnoreWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // setjmp returns nonzero when Quietly long-jumps after a libpng error; the structs are
    // destroyed and the file closed.
    if (info == nullptr || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(writer, file);
    png_set_IHDR(writer, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(writer, &picture.bytes[static_cast<size_t>(y) * picture.width * 3]);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    // The result of fclose counts, since buffered bytes are flushed there and a write failure may
    // only show then.
    return std::fclose(file) == 0;
}

}  // namespace png
