// Device files beneath a root, the same rules whichever opening part is
// linked: the Linux one (openat2) and the plain POSIX one. Built once with
// each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/common/device_fs.h"

namespace {

namespace fs = std::filesystem;

class DeviceFsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("kestrel-devicefs-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "root" / "kestrel" / "images");
        fs::create_directories(base_ / "outside");
        std::ofstream(base_ / "root" / "kestrel" / "images" / "add.bmp") << "inside";
        std::ofstream(base_ / "outside" / "secret.bmp") << "outside";
        fs::create_symlink(base_ / "outside" / "secret.bmp", base_ / "root" / "kestrel" / "out.bmp");
        fs::create_symlink("images/add.bmp", base_ / "root" / "kestrel" / "in.bmp");
        ASSERT_EQ(::mkfifo((base_ / "root" / "kestrel" / "pipe.bmp").c_str(), 0644), 0);
        root_ = (base_ / "root").string();
    }
    void TearDown() override { fs::remove_all(base_); }

    // The file's whole text, or "refused".
    std::string Read(const char* devicePath) {
        const int fd = devicefs::OpenFile(root_, devicePath);
        if (fd < 0) return "refused";
        char buffer[64] = {};
        const long got = devicefs::FileRead(fd, buffer, sizeof buffer - 1);
        devicefs::FileClose(fd);
        return got < 0 ? "error" : std::string(buffer, static_cast<std::size_t>(got));
    }

    fs::path base_;
    std::string root_;
};

TEST_F(DeviceFsTest, OpensWhatLiesBeneathTheRootAndNothingElse) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"\\kestrel\\images\\add.bmp", "inside"},
        {"/kestrel/images/add.bmp", "inside"},
        {"\\kestrel\\.\\images\\\\add.bmp", "inside"},
        {"\\kestrel\\in.bmp", "inside"},                       // a link that stays inside
        {"\\kestrel\\out.bmp", "refused"},                     // a link that leads out
        {"\\kestrel\\..\\..\\outside\\secret.bmp", "refused"},  // ".." climbs out
        {"\\kestrel\\images\\..\\images\\add.bmp", "refused"},  // any ".." part
        {"kestrel\\images\\add.bmp", "refused"},               // not absolute
        {"\\kestrel\\images", "refused"},                      // a folder
        {"\\kestrel\\pipe.bmp", "refused"},                    // not a regular file, and no wait for a writer
        {"\\kestrel\\images\\none.bmp", "refused"},
        {"", "refused"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.path), c.expected) << c.path;
    EXPECT_EQ(devicefs::OpenFile(root_, nullptr), -1);
}

TEST_F(DeviceFsTest, StreamsOnlyRead) {
    for (const char* mode : {"w", "r+", "a", "wb", ""})
        EXPECT_EQ(devicefs::OpenStream(root_, "\\kestrel\\images\\add.bmp", mode), nullptr) << mode;
    EXPECT_EQ(devicefs::OpenStream(root_, "\\kestrel\\out.bmp", "rb"), nullptr);
    std::FILE* stream = devicefs::OpenStream(root_, "\\kestrel\\images\\add.bmp", "rb");
    ASSERT_NE(stream, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), 6u);
    EXPECT_EQ(std::string(buffer), "inside");
    std::fclose(stream);
}

TEST_F(DeviceFsTest, SizeSeekAndRead) {
    const int fd = devicefs::OpenFile(root_, "\\kestrel\\images\\add.bmp");
    ASSERT_GE(fd, 0);
    uint64_t size = 0;
    EXPECT_TRUE(devicefs::FileSize(fd, &size));
    EXPECT_EQ(size, 6u);
    EXPECT_TRUE(devicefs::FileSeek(fd, 2));
    char buffer[8] = {};
    EXPECT_EQ(devicefs::FileRead(fd, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), "side");
    devicefs::FileClose(fd);
}

}  // namespace
