// The art generator's output: the files the game reads, what the pictures
// must show to be usable on the board, and the move sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Generator() {
    const char* bin = std::getenv("KESTREL_BIN");
    return (fs::path(bin != nullptr ? bin : ".") / "kestrel-artgen").string();
}

// The generator's exit code, or -1 if it did not exit normally.
int RunGenerator(const std::string& arguments) {
    const int status = std::system(("'" + Generator() + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// A picture read as the game reads it: pixels after the 54-byte header, rows
// bottom-up; At takes top-down coordinates.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    Rgb At(int x, int y) const {
        const size_t i = 54 + 3 * (static_cast<size_t>(height - 1 - y) * width + x);
        return Rgb{bytes[i + 2], bytes[i + 1], bytes[i]};
    }
};

// Each loader's 16-bit colour is 0 (the key) for these channel values.
bool ScalingLoaderKeys(Rgb c) { return c.r * 31 / 255 == 0 && c.g * 63 / 255 == 0 && c.b * 31 / 255 == 0; }
bool ShiftingLoaderKeys(Rgb c) { return (c.r >> 3) == 0 && (c.g >> 2) == 0 && (c.b >> 3) == 0; }

struct Entry {
    std::string file;
    int width, height;
    bool keyed;
};

std::vector<Entry> Catalogue() {
    std::vector<Entry> entries = {{"add.bmp", 32, 48, false},   {"bar.bmp", 240, 26, true},
                                  {"shuffle.bmp", 120, 16, true}, {"title.bmp", 240, 320, true},
                                  {"menu.bmp", 64, 68, false},  {"star.bmp", 32, 32, true}};
    for (int card = 1; card <= 52; ++card) entries.push_back({std::to_string(card) + ".bmp", 32, 48, false});
    for (int digit = 100; digit <= 109; ++digit) entries.push_back({std::to_string(digit) + ".bmp", 16, 16, true});
    return entries;
}

class ArtgenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = new std::string(testing_support::TempFolder("artgen"));
        exitCode_ = RunGenerator("'" + *out_ + "'");
    }
    static void TearDownTestSuite() {
        fs::remove_all(*out_);
        delete out_;
    }
    void SetUp() override { ASSERT_EQ(exitCode_, 0) << Generator(); }

    static fs::path Images() { return fs::path(*out_) / "kestrel" / "images"; }
    static Picture Load(const std::string& file, int width, int height) {
        Picture p{width, height, ReadBytes(Images() / file)};
        EXPECT_GE(p.bytes.size(), 54u + 3u * width * height) << file;
        if (p.bytes.size() < 54u + 3u * width * height) p.bytes.resize(54u + 3u * width * height);
        return p;
    }

    static std::string* out_;
    static int exitCode_;
};

std::string* ArtgenTest::out_ = nullptr;
int ArtgenTest::exitCode_ = -1;

TEST_F(ArtgenTest, EveryPictureIsAPlain24BitBitmapOfItsSize) {
    for (const Entry& e : Catalogue()) {
        const std::vector<uint8_t> b = ReadBytes(Images() / e.file);
        const size_t size = 54 + 3 * static_cast<size_t>(e.width) * e.height;
        ASSERT_EQ(b.size(), size) << e.file;
        EXPECT_EQ(b[0], 'B') << e.file;
        EXPECT_EQ(b[1], 'M') << e.file;
        EXPECT_EQ(Le32(b, 2), size) << e.file;
        EXPECT_EQ(Le32(b, 10), 54u) << e.file;
        EXPECT_EQ(Le32(b, 14), 40u) << e.file;
        EXPECT_EQ(Le32(b, 18), static_cast<uint32_t>(e.width)) << e.file;
        EXPECT_EQ(Le32(b, 22), static_cast<uint32_t>(e.height)) << e.file;  // positive: bottom-up
        EXPECT_EQ(Le16(b, 26), 1) << e.file;
        EXPECT_EQ(Le16(b, 28), 24) << e.file;
        EXPECT_EQ(Le32(b, 30), 0u) << e.file;
    }
}

// A card is mostly hidden under the next: its top 24 rows must tell its rank.
TEST_F(ArtgenTest, EachRankLooksDifferentInTheTopHalfOfItsCard) {
    for (int suit = 0; suit < 4; ++suit) {
        std::vector<Picture> cards;
        for (int rank = 1; rank <= 13; ++rank) cards.push_back(Load(std::to_string(suit * 13 + rank) + ".bmp", 32, 48));
        for (int a = 0; a < 13; ++a)
            for (int b = a + 1; b < 13; ++b) {
                int differing = 0;
                for (int y = 0; y < 24; ++y)
                    for (int x = 0; x < 32; ++x) differing += !(cards[a].At(x, y) == cards[b].At(x, y));
                EXPECT_GE(differing, 10) << "suit " << suit << ": ranks " << a + 1 << " and " << b + 1;
            }
    }
}

// Overlapping cards stay apart: a light face inside a dark edge, also where
// the top half meets the next card's edge.
TEST_F(ArtgenTest, CardsHaveLightFacesInsideADarkBorder) {
    for (int card = 1; card <= 52; ++card) {
        const Picture p = Load(std::to_string(card) + ".bmp", 32, 48);
        double face = 0;
        int facePixels = 0;
        for (int y = 1; y < 47; ++y)
            for (int x = 1; x < 31; ++x, ++facePixels) face += p.At(x, y).Luma();
        EXPECT_GT(face / facePixels, 190.0) << card;
        for (int y = 4; y < 44; ++y) {
            EXPECT_LT(p.At(0, y).Luma(), 90.0) << card << " left edge, row " << y;
            EXPECT_LT(p.At(31, y).Luma(), 90.0) << card << " right edge, row " << y;
        }
        for (int x = 4; x < 28; ++x) {
            EXPECT_LT(p.At(x, 0).Luma(), 90.0) << card << " top edge, column " << x;
            EXPECT_GT(p.At(x, 1).Luma(), 200.0) << card << " below the top edge, column " << x;
        }
    }
}

// Black is the key; a near-black colour must be a colour through both loaders
// or the key through both, or it shows in one picture and not in another.
TEST_F(ArtgenTest, KeyedPicturesHoldNoColourThatOnlyOneLoaderTurnsIntoTheKey) {
    for (const Entry& e : Catalogue()) {
        if (!e.keyed) continue;
        const Picture p = Load(e.file, e.width, e.height);
        int mismatches = 0, inked = 0;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                const Rgb c = p.At(x, y);
                mismatches += ScalingLoaderKeys(c) != ShiftingLoaderKeys(c);
                inked += !ScalingLoaderKeys(c);
            }
        EXPECT_EQ(mismatches, 0) << e.file;
        EXPECT_GT(inked, 0) << e.file;
    }
}

// Digits are drawn 13 columns apart: ink past column 12 would run under the
// next digit.
TEST_F(ArtgenTest, DigitsKeepTheirInkClearOfTheNextDigit) {
    std::vector<Picture> digits;
    for (int d = 0; d <= 9; ++d) digits.push_back(Load(std::to_string(100 + d) + ".bmp", 16, 16));
    for (int d = 0; d <= 9; ++d)
        for (int y = 0; y < 16; ++y)
            for (int x = 13; x < 16; ++x) EXPECT_TRUE(digits[d].At(x, y) == (Rgb{0, 0, 0})) << d << " at " << x << "," << y;
    for (int a = 0; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) EXPECT_NE(digits[a].bytes, digits[b].bytes) << a << " and " << b;
}

// The column value is written in white over the star at picture rows 11 to
// 18, columns 5 to 28: what lies there must be dark or see-through.
TEST_F(ArtgenTest, StarLeavesADarkBandForTheWhiteColumnValue) {
    const Picture star = Load("star.bmp", 32, 32);
    for (int y = 11; y <= 18; ++y)
        for (int x = 5; x <= 28; ++x) EXPECT_LT(star.At(x, y).Luma(), 100.0) << x << "," << y;
}

TEST_F(ArtgenTest, MoveSoundIsAShortUnclippedClickIn16BitMonoPcm) {
    const std::vector<uint8_t> w = ReadBytes(fs::path(*out_) / "kestrel" / "snd" / "get.wav");
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(w, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(w, 16), 16u);
    EXPECT_EQ(Le16(w, 20), 1);  // PCM
    EXPECT_EQ(Le16(w, 22), 1);  // mono
    const uint32_t rate = Le32(w, 24);
    EXPECT_GE(rate, 8000u);
    EXPECT_LE(rate, 48000u);
    EXPECT_EQ(Le32(w, 28), rate * 2);
    EXPECT_EQ(Le16(w, 32), 2);
    EXPECT_EQ(Le16(w, 34), 16);
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    const uint32_t dataBytes = Le32(w, 40);
    ASSERT_EQ(dataBytes, w.size() - 44);

    std::vector<int> samples;
    for (uint32_t i = 0; i + 1 < dataBytes; i += 2) samples.push_back(static_cast<int16_t>(Le16(w, 44 + i)));
    // The sound lasts 60 to 120 ms of samples at its own rate.
    EXPECT_GE(samples.size() * 1000, rate * 60u);
    EXPECT_LE(samples.size() * 1000, rate * 120u);
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 32000);   // headroom, no clipping
    EXPECT_GT(peak, 6000);    // loud enough to hear
    EXPECT_LT(std::abs(samples.front()), 200);  // starts and ends without a click
    EXPECT_LT(std::abs(samples.back()), 200);
}

// Same output on every run, and the build put that output in the device root.
TEST_F(ArtgenTest, OutputIsReproducibleAndIsWhatTheBuildInstalled) {
    const std::string again = testing_support::TempFolder("artgen-again");
    ASSERT_EQ(RunGenerator("'" + again + "'"), 0);
    const fs::path device = testing_support::ArtRoot();
    std::vector<std::string> files = {"kestrel/snd/get.wav"};
    for (const Entry& e : Catalogue()) files.push_back("kestrel/images/" + e.file);
    for (const std::string& file : files) {
        const std::vector<uint8_t> first = ReadBytes(fs::path(*out_) / file);
        EXPECT_EQ(first, ReadBytes(fs::path(again) / file)) << file;
        EXPECT_EQ(first, ReadBytes(device / file)) << file << " in " << device;
    }
    fs::remove_all(again);
}

TEST(ArtgenCommandLine, FailsWithoutAWritableOutputFolder) {
    const std::string folder = testing_support::TempFolder("artgen-bad");
    std::ofstream(fs::path(folder) / "file") << "x";
    EXPECT_NE(RunGenerator(""), 0);
    EXPECT_NE(RunGenerator("'" + folder + "/file/out'"), 0);
    EXPECT_NE(RunGenerator("'" + folder + "' --preview"), 0);
    fs::remove_all(folder);
}

}  // namespace
