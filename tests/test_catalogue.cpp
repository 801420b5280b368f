// The picture catalogue: which file goes where, through which loader and in
// which order; what a missing file does; release; the move sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/catalogue.h"
#include "tests/support/test_support.h"

namespace {

const std::string kImages = "\\kestrel\\images\\";

std::vector<std::string> Describe(const std::vector<vdev::FileOpen>& opens) {
    std::vector<std::string> lines;
    for (const vdev::FileOpen& open : opens)
        lines.push_back(std::string(open.stream ? "stream " : "file ") + (open.ok ? "ok " : "failed ") + open.devicePath);
    return lines;
}

// The opens LoadAllImages makes when the files in `missing` are absent: one
// per file-API picture, two per stream picture (measure, then read), and a
// missing stream picture ends it.
std::vector<std::string> ExpectedOpens(const std::set<std::string>& missing) {
    std::vector<vdev::FileOpen> opens;
    for (const testing_support::ArtFile& art : testing_support::CatalogueFiles()) {
        const std::string path = kImages + art.name;
        const bool absent = missing.count(art.name) != 0;
        if (!art.stream) {
            opens.push_back({path, false, !absent});
        } else if (absent) {
            opens.push_back({path, true, false});
            break;
        } else {
            opens.push_back({path, true, true});
            opens.push_back({path, true, true});
        }
    }
    return Describe(opens);
}

// Names the first difference, where a whole-list comparison would be cut short.
::testing::AssertionResult SameOpens(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    for (std::size_t k = 0; k < actual.size() && k < expected.size(); ++k)
        if (actual[k] != expected[k])
            return ::testing::AssertionFailure() << "open " << k << " is \"" << actual[k] << "\", expected \""
                                                 << expected[k] << "\"";
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " opens, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

// Where each picture of CatalogueFiles() must end up, in the same order.
std::vector<Image**> Places() {
    std::vector<Image**> places = {&addImage, &barImage, &shuffleImage, &titleImage, &menuImage, &starImage};
    for (int slot = 52; slot <= 61; ++slot) places.push_back(&ImageTable[slot]);
    for (int slot = 0; slot <= 51; ++slot) places.push_back(&ImageTable[slot]);
    return places;
}

// Compared in a death test's child at its exit, and reported on stderr.
std::vector<std::string> expectedAtExit;
void ReportOpensAtExit() {
    const std::vector<std::string> actual = Describe(vdev::FileOpens());
    const ::testing::AssertionResult same = SameOpens(actual, expectedAtExit);
    std::fprintf(stderr, "%s\n", same ? "opens as expected" : same.message());
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        folder_ = testing_support::TempFolder("catalogue");
        testing_support::WriteArtSet(folder_);
        vdev::SetRoot(folder_);
    }
    void TearDown() override {
        ReleaseAllImages();
        std::filesystem::remove_all(folder_);
        testing_support::ResetAll();
    }
    void Remove(const std::string& name) { ASSERT_TRUE(std::filesystem::remove(folder_ + "/kestrel/images/" + name)); }

    // Checks each place holds its own picture at its full size, or nothing
    // when its file is in `missing`.
    void ExpectPlaces(const std::set<std::string>& missing) {
        const std::vector<testing_support::ArtFile>& files = testing_support::CatalogueFiles();
        const std::vector<Image**> places = Places();
        ASSERT_EQ(files.size(), 68u);
        for (std::size_t k = 0; k < files.size(); ++k) {
            const Image* image = *places[k];
            if (missing.count(files[k].name)) {
                EXPECT_EQ(image, nullptr) << files[k].name;
                continue;
            }
            ASSERT_NE(image, nullptr) << files[k].name;
            EXPECT_EQ(testing_support::ArtSetId(image), static_cast<int>(k) + 1) << files[k].name;
            EXPECT_EQ(image->pixelCount, files[k].width * files[k].height) << files[k].name;
        }
    }

    std::string folder_;
};

using CatalogueDeathTest = CatalogueTest;

TEST_F(CatalogueTest, LoadsEveryPictureIntoItsPlaceInOrder) {
    LoadAllImages();
    EXPECT_TRUE(SameOpens(Describe(vdev::FileOpens()), ExpectedOpens({})));
    EXPECT_EQ(vdev::FileOpens().size(), 5u + 63u * 2u);
    ExpectPlaces({});
}

TEST_F(CatalogueTest, MissingFileApiPicturesLeaveTheirPlacesEmptyAndLoadingGoesOn) {
    const std::set<std::string> missing = {"bar.bmp", "title.bmp", "menu.bmp", "star.bmp", "100.bmp"};
    for (const std::string& name : missing) Remove(name);
    LoadAllImages();
    EXPECT_TRUE(SameOpens(Describe(vdev::FileOpens()), ExpectedOpens(missing)));
    ExpectPlaces(missing);
}

TEST_F(CatalogueDeathTest, AMissingStreamPictureEndsLoadingWithCode1) {
    // "add.bmp" is the first file: nothing else is opened. "52.bmp" is the
    // last: all other 67 pictures were read first.
    for (const char* name : {"add.bmp", "52.bmp"}) {
        SCOPED_TRACE(name);
        Remove(name);
        expectedAtExit = ExpectedOpens({name});
        EXPECT_EXIT(
            {
                std::atexit(ReportOpensAtExit);
                LoadAllImages();
            },
            ::testing::ExitedWithCode(1), "opens as expected");
        testing_support::WriteArtSet(folder_);
    }
    EXPECT_EQ(ExpectedOpens({"add.bmp"}).size(), 1u);
    EXPECT_EQ(ExpectedOpens({"52.bmp"}).size(), 5u + 62u * 2u + 1u);
}

TEST_F(CatalogueTest, ReleaseEmptiesEveryPlaceOnce) {
    Remove("star.bmp");
    LoadAllImages();
    ReleaseAllImages();
    for (Image** place : Places()) EXPECT_EQ(*place, nullptr);
    // A second release finds nothing to free (a double free would be caught
    // by the address sanitizer), and a fresh load fills the places again.
    ReleaseAllImages();
    testing_support::WriteArtSet(folder_);
    LoadAllImages();
    ExpectPlaces({});
}

TEST_F(CatalogueTest, EachMoveSoundPlaysTheOneSoundFile) {
    PlayMoveSound();
    EXPECT_EQ(vdev::Sounds(), std::vector<std::string>{"\\kestrel\\snd\\get.wav"});
    PlayMoveSound();
    EXPECT_EQ(vdev::Sounds(), (std::vector<std::string>{"\\kestrel\\snd\\get.wav", "\\kestrel\\snd\\get.wav"}));
    EXPECT_TRUE(vdev::FileOpens().empty());  // the game holds nothing of it
}

}  // namespace
