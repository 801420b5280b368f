// kestrel-icon: the desktop icon, made from one of the game's card pictures
// (a 24-bit BMP) on a transparent square, at whole multiples; the table
// colour around the card's rounded corners becomes transparent too.
//   kestrel-icon CARD.bmp OUT.png SCALE [OUT.png SCALE ...]
// An OUT ending in .ico is a Windows icon holding that one PNG picture.
#include <png.h>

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

constexpr uint8_t kTable[3] = {0x00, 0x52, 0x9C};  // the table colour 0x0293, widened: the card art's background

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

// Which pixels of the card are its background: the table colour reached
// from the card's edge (its rounded corners), not any inside it.
std::vector<bool> Background(const png::Rgb& card) {
    std::vector<bool> outside(static_cast<size_t>(card.width) * card.height, false);
    std::vector<std::pair<int, int>> open;
    const auto isTable = [&card](int x, int y) {
        return std::equal(kTable, kTable + 3, &card.bytes[(static_cast<size_t>(y) * card.width + x) * 3]);
    };
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= card.width || y >= card.height) return;
        const size_t at = static_cast<size_t>(y) * card.width + x;
        if (outside[at] || !isTable(x, y)) return;
        outside[at] = true;
        open.emplace_back(x, y);
    };
    for (int x = 0; x < card.width; ++x) reach(x, 0), reach(x, card.height - 1);
    for (int y = 0; y < card.height; ++y) reach(0, y), reach(card.width - 1, y);
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        reach(x + 1, y), reach(x - 1, y), reach(x, y + 1), reach(x, y - 1);
    }
    return outside;
}

// The card centred on a transparent square, every pixel scale x scale, RGBA.
std::vector<uint8_t> Icon(const png::Rgb& card, int scale, int* side) {
    const int cardSide = std::max(card.width, card.height);
    *side = cardSide * scale;
    const std::vector<bool> outside = Background(card);
    std::vector<uint8_t> icon(static_cast<size_t>(*side) * *side * 4, 0);
    for (int y = 0; y < *side; ++y) {
        for (int x = 0; x < *side; ++x) {
            const int cx = x / scale - (cardSide - card.width) / 2, cy = y / scale - (cardSide - card.height) / 2;
            if (cx < 0 || cx >= card.width || cy < 0 || cy >= card.height) continue;
            const size_t from = static_cast<size_t>(cy) * card.width + cx;
            if (outside[from]) continue;
            uint8_t* to = &icon[(static_cast<size_t>(y) * *side + x) * 4];
            std::copy(&card.bytes[from * 3], &card.bytes[from * 3] + 3, to);
            to[3] = 255;
        }
    }
    return icon;
}

// The picture's colours (RGBA, as they come) and each pixel's index among
// them; false when there are more than a palette holds.
bool AsPalette(const std::vector<uint8_t>& rgba, std::vector<uint8_t>* colours, std::vector<uint8_t>* indices) {
    std::vector<uint32_t> seen;
    colours->clear();
    indices->clear();
    for (size_t at = 0; at + 4 <= rgba.size(); at += 4) {
        auto found = std::find(seen.begin(), seen.end(), Le(rgba, at, 4));
        if (found == seen.end()) {
            if (seen.size() == 256) return false;
            found = seen.insert(seen.end(), Le(rgba, at, 4));
            colours->insert(colours->end(), rgba.begin() + static_cast<std::ptrdiff_t>(at), rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
        }
        indices->push_back(static_cast<uint8_t>(found - seen.begin()));
    }
    return true;
}

// A card is pixel art of a few dozen colours: written with a palette, the
// icon is about half the size (the web page's first visit counts it).
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    std::vector<uint8_t> colours, indices;
    if (!AsPalette(rgba, &colours, &indices)) {
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    }
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours.size() / 4);
    return png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colours.data()) != 0;
}

void Le(std::vector<uint8_t>* bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An icon file of one picture stored as PNG (read by Windows since Vista).
bool WriteIco(const std::string& path, const std::vector<uint8_t>& rgba, int side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (side > 256 || !png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
    std::vector<uint8_t> picture(size);
    if (!png_image_write_to_memory(&image, picture.data(), &size, 0, rgba.data(), 0, nullptr)) return false;
    std::vector<uint8_t> ico;
    Le(&ico, 0, 2), Le(&ico, 1, 2), Le(&ico, 1, 2);                      // an icon file of one picture
    Le(&ico, side & 0xFF, 1), Le(&ico, side & 0xFF, 1), Le(&ico, 0, 2);  // 256 is written 0; no palette
    Le(&ico, 1, 2), Le(&ico, 32, 2), Le(&ico, static_cast<uint32_t>(size), 4), Le(&ico, 22, 4);
    ico.insert(ico.end(), picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(size));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    return static_cast<bool>(file);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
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
        int side = 0;
        const bool made = scale >= 1 && scale <= 16;
        const std::vector<uint8_t> icon = made ? Icon(card, scale, &side) : std::vector<uint8_t>();
        const bool written = made && (EndsWith(argv[i], ".ico") ? WriteIco(argv[i], icon, side) : WritePng(argv[i], icon, side));
        if (!written) {
            std::fprintf(stderr, "kestrel-icon: cannot write %s at scale %s\n", argv[i], argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
