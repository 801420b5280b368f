#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
