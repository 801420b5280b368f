// kestrel-icon: the desktop icon, made from one of the game's card pictures
// (a 24-bit BMP) laid on the table's green, square, at whole multiples.
//   kestrel-icon CARD.bmp OUT.png SCALE [OUT.png SCALE ...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/common/png_writer.h"

namespace {

constexpr uint8_t kTable[3] = {0x00, 0x52, 0x9C};  // the table colour 0x0293, widened

uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// An uncompressed 24-bit BMP, either row order; false for anything else.
bool ReadBmp(const std::string& path, png::Rgb* picture) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || Le(bytes, 28, 2) != 24 || Le(bytes, 30, 4) != 0)
        return false;
    const int width = static_cast<int>(Le(bytes, 18, 4));
    const int32_t rawHeight = static_cast<int32_t>(Le(bytes, 22, 4));
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t offset = Le(bytes, 10, 4), pitch = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || width > 4096 || height <= 0 || height > 4096) return false;
    if (offset + pitch * static_cast<size_t>(height) > bytes.size()) return false;
    *picture = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + pitch * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)  // BMP stores blue, green, red
                picture->bytes[(static_cast<size_t>(y) * width + x) * 3 + c] = bytes[row + x * 3 + (2 - c)];
    }
    return true;
}

// The card centred on a square of table green, every pixel scale x scale.
png::Rgb Icon(const png::Rgb& card, int scale) {
    const int side = std::max(card.width, card.height);
    png::Rgb icon{side * scale, side * scale, {}};
    icon.bytes.resize(static_cast<size_t>(icon.width) * icon.height * 3);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const int cx = x / scale - (side - card.width) / 2, cy = y / scale - (side - card.height) / 2;
            const bool onCard = cx >= 0 && cx < card.width && cy >= 0 && cy < card.height;
            const uint8_t* from = onCard ? &card.bytes[(static_cast<size_t>(cy) * card.width + cx) * 3] : kTable;
            std::copy(from, from + 3, &icon.bytes[(static_cast<size_t>(y) * icon.width + x) * 3]);
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    png::Rgb card;
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: kestrel-icon CARD.bmp OUT.png SCALE [OUT.png SCALE ...]\n");
        return 2;
    }
    if (!ReadBmp(argv[1], &card)) {
        std::fprintf(stderr, "kestrel-icon: %s is not a 24-bit BMP\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int scale = std::atoi(argv[i + 1]);
        if (scale < 1 || scale > 16 || !png::Write(argv[i], Icon(card, scale))) {
            std::fprintf(stderr, "kestrel-icon: cannot write %s at scale %s\n", argv[i], argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
