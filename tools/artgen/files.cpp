/*
 * Builds each file whole in a byte vector with the little-endian Put16 and Put32 helpers, then
 * hands it to Save in a single write. A Canvas becomes a 24-bit bitmap and a Sound becomes a WAVE
 * file. Both writers return false when the stream fails.
 */
#include "tools/artgen/files.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace art {

namespace {

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so 0x12345 gives 0x45
// then 0x23.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 54 becomes the bytes 36 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Truncates any existing file. The stream's fail state persists through the write and the close,
// so a failed open, write or close all yield false.
bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace

bool WriteBmp(const std::string& path, const Canvas& canvas) {
    const uint32_t rowBytes = static_cast<uint32_t>(canvas.Width()) * 3;
    // Each row must fill a multiple of four bytes: width 32 gives 96 bytes and no padding, while
    // width 30 would give 90 plus 2.
    const uint32_t padding = (4 - rowBytes % 4) % 4;  // none for the game's widths
    const uint32_t pixelBytes = (rowBytes + padding) * static_cast<uint32_t>(canvas.Height());
    std::vector<uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte information header.
    Put32(out, 54 + pixelBytes);  // file size
    Put32(out, 0);                // reserved
    Put32(out, 54);               // offset of the pixels
    Put32(out, 40);               // information header size
    Put32(out, static_cast<uint32_t>(canvas.Width()));
    Put32(out, static_cast<uint32_t>(canvas.Height()));  // positive: bottom-up
    Put16(out, 1);                // planes
    Put16(out, 24);               // bits per pixel
    Put32(out, 0);                // no compression
    Put32(out, pixelBytes);
    // Pixels per metre.
    Put32(out, 2835);             // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);                // colours used
    Put32(out, 0);                // important colours
    // Rows are written from the bottom up to match the positive height.
    for (int y = canvas.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Colour c = canvas.At(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t i = 0; i < padding; ++i) out.push_back(0);
    }
    return Save(path, out);
}

bool WriteWav(const std::string& path, const Sound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte tag and size field: 4 for "WAVE", 24 for the fmt
    // chunk and 8 for the data chunk header, plus the samples.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(sound.rate));
    Put32(out, static_cast<uint32_t>(sound.rate) * 2);  // bytes a second
    Put16(out, 2);                                      // bytes a frame
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    // Negative samples go out as their two's-complement bits, so -1 is written as FF FF.
    for (int16_t s : sound.samples) Put16(out, static_cast<uint16_t>(s));
    return Save(path, out);
}

}  // namespace art
