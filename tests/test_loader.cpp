// The two bitmap loaders: colour conversion, pixel count, the header left
// unread, and what each does with files it cannot or should not read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/bmp_loader.h"
#include "tests/support/test_support.h"

namespace {

using Loaded = std::unique_ptr<Image, void (*)(Image*)>;

// Checks the two bitmap loaders against files written under a temporary device root. The file-API
// loader takes a UTF-16 device path and the stdio loader takes a printf-style format. Each test
// writes 24-bit pixel data behind a 54-byte header, loads it through one or both loaders via Load,
// and compares the RGB565 words in the returned Image with the expected rounding: floor(byte * max
// / 255) for the file API, a right shift for stdio. Unreadable, escaping, too long or huge files
// give a null image, except that a failed stdio open ends the process with code 1.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

Loaded ViaFileApi(const std::string& devicePath) {
    // The raw pointer is wrapped at once so ReleaseImage runs on every way out of the test, a
    // failed assertion included; for a null result unique_ptr calls no deleter and the Loaded
    // compares equal to nullptr.
    return Loaded(LoadBmpFileApi(Wide(devicePath).c_str()), ReleaseImage);
}
Loaded ViaStdio(const std::string& devicePath) {
    // The device path is the argument of a "%s" format, so any percent sign in it is taken
    // literally rather than as a directive.
    return Loaded(LoadBmpStdio("%s", devicePath.c_str()), ReleaseImage);
}

enum class Loader { FileApi, Stdio };
const char* Name(Loader loader) { return loader == Loader::FileApi ? "file API" : "stdio"; }
Loaded Load(Loader loader, const std::string& devicePath) {
    return loader == Loader::FileApi ? ViaFileApi(devicePath) : ViaStdio(devicePath);
}

// One pixel in the byte order the file stores it: blue, green, red.
struct Bgr {
    uint8_t b, g, r;
};

// Three bytes per pixel with no row padding, so a one-row picture's data is exactly 3 * count
// bytes after the header.
std::vector<uint8_t> PixelBytes(const std::vector<Bgr>& pixels) {
    std::vector<uint8_t> bytes;
    for (const Bgr& p : pixels) bytes.insert(bytes.end(), {p.b, p.g, p.r});
    return bytes;
}

// These split an RGB565 word: red in the top 5 bits, green in the middle 6, blue in the low 5; for
// example 0x0821 gives 1, 1 and 1.
int RedField(uint16_t p) { return p >> 11; }
int GreenField(uint16_t p) { return (p >> 5) & 63; }
int BlueField(uint16_t p) { return p & 31; }

class LoaderTest : public ::testing::Test {
protected:
    // The device root sits one level below outside_, so a file written as "../outside.bmp" lies
    // just outside the root for the escape tests; ResetAll first clears device state left by an
    // earlier test.
    void SetUp() override {
        testing_support::ResetAll();
        outside_ = testing_support::TempFolder("loader");
        root_ = outside_ + "/device";
        std::filesystem::create_directories(root_);
        vdev::SetRoot(root_);
    }
    void TearDown() override {
        std::filesystem::remove_all(outside_);
        testing_support::ResetAll();
    }
    // The real file of a device path "\name".
    std::string File(const std::string& name) const { return root_ + "/" + name; }
    void WritePixels(const std::string& name, const std::vector<Bgr>& pixels) {
        // Writes the pixels as a picture one row high and pixels.size() wide.
        testing_support::WriteBmp(File(name), PixelBytes(pixels), static_cast<int>(pixels.size()), 1);
    }
    void WriteSized(const std::string& name, std::size_t bytes) {
        // Every byte is 0x7F; only the length matters, since the loaders take pixels from byte 54
        // on whatever the header holds.
        testing_support::WriteFileBytes(File(name), std::vector<uint8_t>(bytes, 0x7F));
    }

    std::string outside_;  // holds the device root and files that lie outside it
    std::string root_;
};

using LoaderDeathTest = LoaderTest;

// Six grey pixels use bytes on which scaling and shifting part, then six fixed colours follow.
// Byte 128 gives 128*31/255 = 15 for red and blue and 128*63/255 = 31 for green through the file
// API, but 128>>3 = 16 and 128>>2 = 32 through stdio.
TEST_F(LoaderTest, ConversionOfTellingByteValues) {
    struct Channel {
        uint8_t byte;
        int redBlueApi, redBlueStdio, greenApi, greenStdio;
    } const channels[] = {{4, 0, 0, 0, 1},       {8, 0, 1, 1, 2},       {128, 15, 16, 31, 32},
                          {248, 30, 31, 61, 62}, {252, 30, 31, 62, 63}, {255, 31, 31, 63, 63}};
    std::vector<Bgr> pixels;
    for (const Channel& c : channels) pixels.push_back({c.byte, c.byte, c.byte});
    // Where each channel goes, and the near-black pixel the two loaders part on.
    pixels.insert(pixels.end(), {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {8, 4, 8}, {0, 0, 0}, {255, 255, 255}});
    WritePixels("c.bmp", pixels);
    // Expected words for the fixed pixels: {8, 4, 8} is 0 through the file API (8*31/255 = 0,
    // 4*63/255 = 0) but 0x0821 through stdio (8>>3 = 1, 4>>2 = 1, 8>>3 = 1).
    struct Fixed {
        uint16_t api, stdio;
    } const fixed[] = {{0x001F, 0x001F}, {0x07E0, 0x07E0}, {0xF800, 0xF800}, {0x0000, 0x0821}, {0, 0}, {0xFFFF, 0xFFFF}};

    for (Loader loader : {Loader::FileApi, Loader::Stdio}) {
        SCOPED_TRACE(Name(loader));
        const Loaded image = Load(loader, "\\c.bmp");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->pixelCount, 12);
        const bool api = loader == Loader::FileApi;
        // Red and blue share one expected value because each grey pixel has equal bytes in all
        // three channels.
        for (int k = 0; k < 6; ++k) {
            const Channel& c = channels[k];
            const uint16_t p = image->pixels[k];
            EXPECT_EQ(RedField(p), api ? c.redBlueApi : c.redBlueStdio) << "byte " << int{c.byte};
            EXPECT_EQ(GreenField(p), api ? c.greenApi : c.greenStdio) << "byte " << int{c.byte};
            EXPECT_EQ(BlueField(p), api ? c.redBlueApi : c.redBlueStdio) << "byte " << int{c.byte};
        }
        for (int k = 0; k < 6; ++k) EXPECT_EQ(image->pixels[6 + k], api ? fixed[k].api : fixed[k].stdio) << k;
    }
}

TEST_F(LoaderTest, EveryByteValueConvertsByFloorOrShift) {
    // Pixel v holds three different bytes, so a channel in the wrong field shows.
    std::vector<Bgr> pixels;
    for (int v = 0; v < 256; ++v)
        pixels.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(v + 85), static_cast<uint8_t>(v + 170)});
    WritePixels("all.bmp", pixels);
    const Loaded api = ViaFileApi("\\all.bmp"), stdio = ViaStdio("\\all.bmp");
    ASSERT_NE(api, nullptr);
    ASSERT_NE(stdio, nullptr);
    ASSERT_EQ(api->pixelCount, 256);
    ASSERT_EQ(stdio->pixelCount, 256);
    // As v runs over 0..255, each channel also takes every byte value once, since adding 85 or 170
    // modulo 256 only reorders them; the counts therefore cover all 256 values of a channel.
    int differRedBlue = 0, differGreen = 0;
    for (int v = 0; v < 256; ++v) {
        const Bgr& p = pixels[v];
        EXPECT_EQ(RedField(api->pixels[v]), p.r * 31 / 255) << v;
        EXPECT_EQ(GreenField(api->pixels[v]), p.g * 63 / 255) << v;
        EXPECT_EQ(BlueField(api->pixels[v]), p.b * 31 / 255) << v;
        EXPECT_EQ(RedField(stdio->pixels[v]), p.r >> 3) << v;
        EXPECT_EQ(GreenField(stdio->pixels[v]), p.g >> 2) << v;
        EXPECT_EQ(BlueField(stdio->pixels[v]), p.b >> 3) << v;
        differRedBlue += BlueField(api->pixels[v]) != BlueField(stdio->pixels[v]);
        differGreen += GreenField(api->pixels[v]) != GreenField(stdio->pixels[v]);
    }
    // The numbers of byte values on which scaling and shifting give different fields: 127 for a
    // 5-bit field and 126 for the 6-bit one.
    EXPECT_EQ(differRedBlue, 127);
    EXPECT_EQ(differGreen, 126);
}

TEST_F(LoaderTest, PixelCountIsWholePixelsAfterTheHeaderInFileOrder) {
    // A 32 x 48 picture: white first, red last, black between; then 0, 1 or 2
    // stray bytes that make no pixel.
    std::vector<Bgr> pixels(32 * 48, Bgr{0, 0, 0});
    pixels.front() = {255, 255, 255};
    pixels.back() = {0, 0, 255};
    // pixelCount is (size - 54) / 3, so one or two stray bytes add no pixel and 32 * 48 = 1536
    // holds for extra 0, 1 and 2.
    for (int extra = 0; extra <= 2; ++extra) {
        std::vector<uint8_t> bytes = PixelBytes(pixels);
        bytes.insert(bytes.end(), extra, 0xFF);
        testing_support::WriteBmp(File("p.bmp"), bytes, 32, 48);
        for (Loader loader : {Loader::FileApi, Loader::Stdio}) {
            const Loaded image = Load(loader, "\\p.bmp");
            ASSERT_NE(image, nullptr) << Name(loader) << " with " << extra << " extra bytes";
            EXPECT_EQ(image->pixelCount, 32 * 48) << Name(loader) << " with " << extra << " extra bytes";
            // The first and last pixels in file order are first and last in the image, so no rows
            // are flipped.
            EXPECT_EQ(image->pixels[0], 0xFFFF) << Name(loader);
            EXPECT_EQ(image->pixels[32 * 48 - 1], RED) << Name(loader);
            EXPECT_EQ(image->pixels[32 * 48 - 2], 0) << Name(loader);
        }
    }
    // The smallest files that hold a pixel.
    for (std::size_t size : {57u, 58u, 59u, 60u}) {
        // Sizes 57, 58 and 59 give (size - 54) / 3 = 1 pixel; size 60 gives 2.
        WriteSized("s.bmp", size);
        for (Loader loader : {Loader::FileApi, Loader::Stdio}) {
            const Loaded image = Load(loader, "\\s.bmp");
            ASSERT_NE(image, nullptr) << Name(loader) << " " << size;
            EXPECT_EQ(image->pixelCount, static_cast<int32_t>((size - 54) / 3)) << Name(loader) << " " << size;
        }
    }
}

// Four files hold the same 40-pixel data behind different headers: a correct one, one claiming 2 x
// 7, one made of 0xFF bytes, and a zeroed one with only the "BM" signature and 8 in the
// bits-per-pixel byte at offset 28. Each file must load exactly like the correct one.
TEST_F(LoaderTest, TheHeaderIsNotConsulted) {
    std::vector<Bgr> pixels;
    for (int k = 0; k < 40; ++k) pixels.push_back({static_cast<uint8_t>(k * 6), static_cast<uint8_t>(255 - k), 99});
    const std::vector<uint8_t> data = PixelBytes(pixels);
    testing_support::WriteBmp(File("true.bmp"), data, 40, 1);
    testing_support::WriteBmp(File("claims.bmp"), data, 2, 7);
    std::vector<uint8_t> bytes(54 + data.size(), 0xFF);  // not a bitmap header at all
    std::copy(data.begin(), data.end(), bytes.begin() + 54);
    testing_support::WriteFileBytes(File("garbage.bmp"), bytes);
    {  // claims 8 bits per pixel
        std::vector<uint8_t> eightBit = bytes;
        std::fill(eightBit.begin(), eightBit.begin() + 54, 0);
        eightBit[0] = 'B';
        eightBit[1] = 'M';
        eightBit[28] = 8;
        testing_support::WriteFileBytes(File("eight.bmp"), eightBit);
    }
    for (Loader loader : {Loader::FileApi, Loader::Stdio}) {
        const Loaded reference = Load(loader, "\\true.bmp");
        ASSERT_NE(reference, nullptr);
        for (const char* other : {"\\claims.bmp", "\\garbage.bmp", "\\eight.bmp"}) {
            const Loaded image = Load(loader, other);
            ASSERT_NE(image, nullptr) << Name(loader) << " " << other;
            ASSERT_EQ(image->pixelCount, 40) << Name(loader) << " " << other;
            EXPECT_TRUE(std::equal(image->pixels, image->pixels + 40, reference->pixels)) << Name(loader) << " " << other;
        }
    }
}

TEST_F(LoaderTest, EachLoaderOpensItsFileAsItShould) {
    WritePixels("o.bmp", {{1, 2, 3}});
    ASSERT_NE(ViaFileApi("\\o.bmp"), nullptr);
    ASSERT_NE(ViaStdio("\\o.bmp"), nullptr);
    // The file-API loader opens once without a stream; the stream loader opens twice, and both of
    // those opens succeed.
    const std::vector<vdev::FileOpen>& opens = vdev::FileOpens();
    ASSERT_EQ(opens.size(), 3u);  // the stream loader measures, then reads
    EXPECT_EQ(opens[0].devicePath, "\\o.bmp");
    EXPECT_FALSE(opens[0].stream);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(opens[k].devicePath, "\\o.bmp");
        EXPECT_TRUE(opens[k].stream);
        EXPECT_TRUE(opens[k].ok);
    }
    testing_support::WriteFileBytes(File("p.bmp"), std::vector<uint8_t>(1234, 1));
    EXPECT_EQ(ProbeFileSize("\\p.bmp"), 1234u);
}

// Files neither loader can make a picture of, but which a stream-loaded file
// may be without ending the process.
TEST_F(LoaderTest, FilesWithoutAWholePixelGiveNoImage) {
    // No size leaves a whole pixel after byte 54: 0 and 1 are shorter than the header, and 55 or
    // 56 leave one or two bytes. Both loaders return null for each.
    for (std::size_t size : {0u, 1u, 54u, 55u, 56u}) {
        WriteSized("short.bmp", size);
        for (Loader loader : {Loader::FileApi, Loader::Stdio})
            EXPECT_EQ(Load(loader, "\\short.bmp"), nullptr) << Name(loader) << " " << size;
    }
}

// Each path fails in a different way: no such file, a climb out of the root directly or through a
// named folder, a directory, a link to a file outside, no leading backslash, and an empty path.
// The file-API loader returns null for all of them and the process goes on.
TEST_F(LoaderTest, TheFileApiLoaderGoesOnWhereItCannotRead) {
    WritePixels("../outside.bmp", {{1, 2, 3}});
    std::filesystem::create_directories(File("folder.bmp"));
    std::filesystem::create_symlink(outside_ + "/outside.bmp", File("link.bmp"));
    for (const char* path : {"\\missing.bmp", "\\..\\outside.bmp", "\\kestrel\\..\\..\\outside.bmp", "\\folder.bmp",
                             "\\link.bmp", "outside.bmp", ""})
        EXPECT_EQ(ViaFileApi(path), nullptr) << path;
    // A lone surrogate names no file.
    const char16_t broken[] = {u'\\', 0xD800, u'.', u'b', 0};
    // 0xD800 is a high surrogate with no low surrogate after it, so the string is not valid
    // UTF-16.
    EXPECT_EQ(LoadBmpFileApi(broken), nullptr);
}

TEST_F(LoaderTest, LinksAreFollowedOnlyWhileTheyStayInsideTheRoot) {
    WritePixels("kestrel/inside.bmp", {{1, 2, 3}});
    WritePixels("../outside.bmp", {{1, 2, 3}});
    std::filesystem::create_symlink("kestrel/inside.bmp", File("near.bmp"));
    std::filesystem::create_symlink("../outside.bmp", File("climbs.bmp"));
    std::filesystem::create_directory_symlink("..", File("up"));
    // A relative link to a file inside the root loads through both loaders; a link to a file
    // outside, and a directory link to the root's parent used as a folder, are refused by the
    // file-API loader.
    for (Loader loader : {Loader::FileApi, Loader::Stdio}) EXPECT_NE(Load(loader, "\\near.bmp"), nullptr) << Name(loader);
    EXPECT_EQ(ViaFileApi("\\climbs.bmp"), nullptr);
    EXPECT_EQ(ViaFileApi("\\up\\outside.bmp"), nullptr);
}

TEST_F(LoaderTest, HugeFilesAreRefusedWithoutBeingRead) {
    // Sparse files: 100 MiB, and 4 GiB + 60 bytes, whose size cut to 32 bits
    // would look like a one-pixel picture.
    struct rusage before;
    // Peak resident memory is taken before and after in KiB, as the failure message says, so the
    // limit below is 64 MiB, smaller than the first file.
    getrusage(RUSAGE_SELF, &before);
    for (uint64_t size : {uint64_t{100} << 20, (uint64_t{1} << 32) + 60}) {
        testing_support::WriteFileBytes(File("huge.bmp"), {});
        std::error_code error;
        std::filesystem::resize_file(File("huge.bmp"), size, error);
        // Where the filesystem cannot make a sparse file this large, the test is skipped rather
        // than failed.
        if (error) GTEST_SKIP() << "no sparse file of " << size << " bytes here: " << error.message();
        for (Loader loader : {Loader::FileApi, Loader::Stdio})
            EXPECT_EQ(Load(loader, "\\huge.bmp"), nullptr) << Name(loader) << " " << size;
    }
    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew by KiB";
}

TEST_F(LoaderTest, PathsAreExpandedWithinTheirBuffer) {
    // The longest path that fits the buffer loads; one character more is
    // refused before any file is opened, though that file exists too.
    const std::string folders = "\\" + std::string(120, 'd') + "\\" + std::string(120, 'e') + "\\";
    // folders is 1 + 120 + 1 + 120 + 1 = 243 characters, so fits gets 12 'f's and tooLong gets 13,
    // giving 259 and 260 characters with ".bmp".
    const std::string fits = folders + std::string(259 - folders.size() - 4, 'f') + ".bmp";
    const std::string tooLong = folders + std::string(260 - folders.size() - 4, 'f') + ".bmp";
    ASSERT_EQ(fits.size(), 259u);
    for (const std::string& path : {fits, tooLong}) {
        std::string real = path;
        std::replace(real.begin(), real.end(), '\\', '/');
        // Both files exist, so the refusal of tooLong comes from its length, not from a missing
        // file.
        testing_support::WriteBmp(root_ + real, PixelBytes({{1, 2, 3}}), 1, 1);
    }
    EXPECT_NE(ViaStdio(fits), nullptr);
    const std::size_t opensBefore = vdev::FileOpens().size();
    EXPECT_EQ(ViaStdio(tooLong), nullptr);
    // This format expands to 1 + 300 + 4 = 305 characters and is refused the same way, so the
    // length is checked after expansion.
    EXPECT_EQ(Loaded(LoadBmpStdio("\\%0300d.bmp", 7), ReleaseImage), nullptr);
    // No open was recorded for either refusal; since a failed stream open ends the process, the
    // refusal has to come before any open.
    EXPECT_EQ(vdev::FileOpens().size(), opensBefore);
}

TEST_F(LoaderTest, AMissingFormatGivesNoImage) {
    const char* volatile missing = nullptr;
    // A null format gives null and opens no file.
    EXPECT_EQ(LoadBmpStdio(missing, 0), nullptr);
    EXPECT_TRUE(vdev::FileOpens().empty());
}

// The unopenable paths that give null through the file API make both the stream loader and
// ProbeFileSize exit with code 1. EXPECT_EXIT runs each call in a child process, so the test
// itself survives.
TEST_F(LoaderDeathTest, TheStreamLoaderEndsTheProcessWhenItCannotOpen) {
    WritePixels("../outside.bmp", {{1, 2, 3}});
    std::filesystem::create_directories(File("folder.bmp"));
    std::filesystem::create_symlink(outside_ + "/outside.bmp", File("link.bmp"));
    for (const char* path : {"\\missing.bmp", "\\..\\outside.bmp", "\\folder.bmp", "\\link.bmp"}) {
        EXPECT_EXIT(ViaStdio(path), ::testing::ExitedWithCode(1), "") << path;
        EXPECT_EXIT(ProbeFileSize(path), ::testing::ExitedWithCode(1), "") << path;
    }
}

}  // namespace
