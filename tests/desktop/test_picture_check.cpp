#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/common/device_fs.h"
#include "host/common/picture_check.h"

namespace {

TEST(PictureCheck, NamesAPictureByItsEndingInAnyCase) {
    const struct {
        const char* path;
        bool picture;
    } cases[] = {{"\\kestrel\\images\\1.bmp", true}, {"\\a.BMP", true}, {"\\a.Bmp", true},
                 {"\\sound.wav", false}, {"bmp", false}, {"\\a.bmpx", false}};
    for (const auto& c : cases) EXPECT_EQ(desktop::IsPicture(c.path), c.picture) << c.path;
}

TEST(PictureCheck, SaysWhatIsWrongInOneLineOrNothing) {
    const unsigned char whole[] = {'B', 'M', 0x36, 0x01, 0, 0};  // 310 bytes
    const unsigned char foreign[] = {'G', 'I', 'F', '8', '9', 'a'};
    const struct {
        const char* name;
        uint64_t size;
        const unsigned char* header;
        std::size_t got;
        std::string said;
    } cases[] = {
        {"whole", 310, whole, 6, ""},
        {"cut short", 300, whole, 6, "damaged picture p.bmp: 300 bytes, expected 310"},
        {"grown", 400, whole, 6, "damaged picture p.bmp: 400 bytes, expected 310"},
        {"no header", 310, foreign, 6, "damaged picture p.bmp: 310 bytes, no picture header"},
        {"too short to read", 3, whole, 3, "damaged picture p.bmp: 3 bytes, no picture header"},
    };
    for (const auto& c : cases) {
        const std::string said = desktop::PictureDamage("p.bmp", c.size, c.header, c.got);
        EXPECT_EQ(said, c.said) << c.name;
        EXPECT_EQ(said.find('\n'), std::string::npos) << c.name;
    }
}

std::vector<std::string> askedPaths;

std::string RecordedRealPath(const char* devicePath) {
    askedPaths.push_back(devicePath);
    return std::string("/real") + devicePath;
}

// The hosts check every picture the game opens, 68 at each start: a whole one
// must not cost a look-up of its real path, and a damaged one is named once.
TEST(PictureCheck, LooksUpTheRealPathOnlyOfADamagedPictureAndSaysItOnce) {
    const unsigned char whole[] = {'B', 'M', 0x36, 0x01, 0, 0};  // 310 bytes
    askedPaths.clear();
    desktop::PictureCheck check(RecordedRealPath);
    testing::internal::CaptureStderr();
    for (int open = 0; open < 3; ++open) {
        check.Check("/images/1.bmp", 310, whole, 6);
        check.Check("/images/2.bmp", 300, whole, 6);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(askedPaths, std::vector<std::string>{"/images/2.bmp"});
    // A picture opened again is not looked at again.
    EXPECT_TRUE(check.FirstOpening("/images/1.bmp"));
    EXPECT_FALSE(check.FirstOpening("/images/1.bmp"));
    EXPECT_TRUE(check.FirstOpening("/images/2.bmp"));
    EXPECT_EQ(said, "kestrel: damaged picture /real/images/2.bmp: 300 bytes, expected 310\n");
}

// A host's look at each picture the game opens, on real files, opened as
// the game opens them (a descriptor or a stream): the game reads the file
// next, from its start, so the look must leave it there; a damaged picture
// is named once however often it is opened, and a picture that could not be
// opened is not looked at.
TEST(PictureCheck, LooksAtAnOpenedPictureAndLeavesItAtItsStart) {
    const std::string root = testing::TempDir();
    const auto write = [&root](const char* name, std::size_t size) {
        std::vector<unsigned char> bytes(size, 7);
        const unsigned char header[] = {'B', 'M', 0x36, 0x01, 0, 0};  // 310 bytes
        std::copy(std::begin(header), std::end(header), bytes.begin());
        std::FILE* file = std::fopen((root + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    };
    write("whole.bmp", 310);
    write("short.bmp", 300);
    // Opens a picture, has the check look at it, then reads its first two bytes as the game would.
    using OpenLookRead = std::string (*)(desktop::PictureCheck&, const std::string&, const char*);
    const OpenLookRead openers[] = {
        [](desktop::PictureCheck& check, const std::string& root, const char* name) {
            const int fd = devicefs::OpenFile(root, name);
            check.CheckOpened(name, fd);
            char start[2] = {};
            const long got = devicefs::FileRead(fd, start, sizeof start);
            devicefs::FileClose(fd);
            return std::string(start, got == 2 ? 2 : 0);
        },
        [](desktop::PictureCheck& check, const std::string& root, const char* name) {
            std::FILE* stream = devicefs::OpenStream(root, name, "rb");
            check.CheckOpened(name, stream);
            char start[2] = {};
            const std::size_t got = stream != nullptr ? std::fread(start, 1, sizeof start, stream) : 0;
            if (stream != nullptr) std::fclose(stream);
            return std::string(start, got);
        },
    };
    for (const OpenLookRead openLookRead : openers) {
        askedPaths.clear();
        desktop::PictureCheck check(RecordedRealPath);
        testing::internal::CaptureStderr();
        for (const char* name : {"/whole.bmp", "/short.bmp", "/short.bmp"})
            EXPECT_EQ(openLookRead(check, root, name), "BM") << name << " was not left at its start";
        check.CheckOpened("/missing.bmp", -1);
        check.CheckOpened("/missing.bmp", static_cast<std::FILE*>(nullptr));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "kestrel: damaged picture /real/short.bmp: 300 bytes, expected 310\n");
        EXPECT_EQ(askedPaths, std::vector<std::string>{"/short.bmp"});
    }
    std::remove((root + "/whole.bmp").c_str());
    std::remove((root + "/short.bmp").c_str());
}

}  // namespace
