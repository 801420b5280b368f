/*
 * Helpers shared by device tests: resetting the virtual device and key state, finding art and
 * scratch folders, counting back-buffer pixels and writing 24-bit bitmaps. WriteArtSet writes
 * every picture in CatalogueFiles with its list position plus one spelled in its first 7 pixels.
 * ArtSetId reads that number back from a loaded Image, so a test can tell which file ended up in
 * each slot.
 */
#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gfx/surface.h"

namespace testing_support {

void ResetAll() {
    vdev::Reset();
    surface.ClearBackBuffer();
    for (int16_t& slot : surface.keyStates) slot = 0;
}

std::string ArtRoot() {
    // KESTREL_DEVICE, when set, overrides the virtual device's own root.
    const char* root = std::getenv("KESTREL_DEVICE");
    return root != nullptr ? root : vdev::Root();
}

std::string TempFolder(const std::string& name) {
    const char* base = std::getenv("TEST_TMPDIR");
    // The process id and name keep concurrent runs apart, and removing the folder before creating
    // it leaves it empty even if it already existed.
    std::filesystem::path folder = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                                   ("kestrel-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

int CountPixels(int x0, int y0, int x1, int y1, uint16_t colour) {
    int count = 0;
    // Both bounds are inclusive, so (0, 0, 1, 1) checks four pixels.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += surface.backBuffer[x + BACK_BUFFER_PITCH * y] == colour;
    return count;
}

void WriteFileBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteBmp(const std::string& file, const std::vector<uint8_t>& pixelData, int width, int height) {
    std::vector<uint8_t> bytes(54, 0);
    const auto put32 = [&bytes](int at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The file size is the header plus the pixel data. Pixels start at 54, the info header is 40
    // bytes, and the height is positive, so rows run bottom-up. Compression and the other fields
    // stay zero.
    put32(2, static_cast<uint32_t>(54 + pixelData.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, static_cast<uint32_t>(pixelData.size()));
    bytes.insert(bytes.end(), pixelData.begin(), pixelData.end());
    WriteFileBytes(file, bytes);
}

const std::vector<ArtFile>& CatalogueFiles() {
    static const std::vector<ArtFile> files = [] {
        std::vector<ArtFile> list = {{"add.bmp", 32, 48, true},    {"bar.bmp", 240, 26, false},
                                     {"shuffle.bmp", 120, 16, true}, {"title.bmp", 240, 320, false},
                                     {"menu.bmp", 64, 68, false},   {"star.bmp", 32, 32, false},
                                     {"100.bmp", 16, 16, false}};
        // The order is add, bar, shuffle, title, menu and star, then 100 and 101 to 109, then
        // cards 1 to 52: 68 files in all, with 100.bmp the only digit not streamed.
        for (int digit = 1; digit <= 9; ++digit) list.push_back({std::to_string(100 + digit) + ".bmp", 16, 16, true});
        for (int card = 1; card <= 52; ++card) list.push_back({std::to_string(card) + ".bmp", 32, 48, true});
        return list;
    }();
    return files;
}

void WriteArtSet(const std::string& folder) {
    const std::vector<ArtFile>& files = CatalogueFiles();
    for (std::size_t index = 0; index < files.size(); ++index) {
        const ArtFile& art = files[index];
        // Ids run from 1 to 68, so 7 bits hold each of them, and no written picture spells 0.
        const int id = static_cast<int>(index) + 1;
        // The plain colour: some mix of full channels, never black.
        const uint8_t blue = (id & 1) ? 255 : 0, green = (id & 2) ? 255 : 0, red = 255;
        std::vector<uint8_t> data;
        for (int p = 0; p < art.width * art.height; ++p) {
            if (p < 7) {
                // Bit p of the id, lowest first, becomes white or black: id 5 gives white, black,
                // white, then four black.
                const uint8_t bit = ((id >> p) & 1) ? 255 : 0;
                data.insert(data.end(), {bit, bit, bit});
            } else {
                data.insert(data.end(), {blue, green, red});
            }
        }
        WriteBmp(folder + "/kestrel/images/" + art.name, data, art.width, art.height);
    }
}

int ArtSetId(const Image* image) {
    if (image == nullptr || image->pixels == nullptr || image->pixelCount < 7) return -1;
    int id = 0;
    for (int p = 0; p < 7; ++p) {
        // A pixel equal to 0xFFFF sets bit p and a pixel of 0 leaves it clear. Any other value
        // means the picture spells no id.
        if (image->pixels[p] == 0xFFFF) {
            id |= 1 << p;
        } else if (image->pixels[p] != 0) {
            return -1;
        }
    }
    return id;
}

}  // namespace testing_support
