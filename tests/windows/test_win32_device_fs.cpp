/*
 * Exercises the Windows device-path file layer against a real temporary folder. Device paths
 * resolve to files below a root folder, open in binary, read and seek by descriptor, and open as
 * read-only streams. A file is placed beside the root, outside it, so the tests can show that
 * paths climbing out with .. are refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/common/device_fs.h"
#include "tests/support/test_support.h"

namespace {

class Win32DeviceFs : public ::testing::Test {
protected:
    void SetUp() override {
        // root_ sits inside base_, so outside.bmp lies one level above the root.
        base_ = testing_support::TempFolder("device-fs");
        root_ = base_ + "\\root";
        std::filesystem::create_directories(root_ + "\\kestrel\\images");
        // CR, LF and ^Z bytes would be changed or cut short by a text-mode read, so the six bytes
        // prove binary reading.
        Write(root_ + "\\kestrel\\images\\a.bmp", std::string("BM\r\n\x1A\r", 6));
        Write(base_ + "\\outside.bmp", "secret");
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string base_, root_;
};

TEST_F(Win32DeviceFs, OpensAFileBelowTheRootInBinary) {
    const int fd = devicefs::OpenFile(root_, "\\kestrel\\images\\a.bmp");
    ASSERT_GE(fd, 0);
    uint64_t size = 0;
    ASSERT_TRUE(devicefs::FileSize(fd, &size));
    EXPECT_EQ(size, 6u);
    char bytes[8] = {};
    EXPECT_EQ(devicefs::FileRead(fd, bytes, sizeof bytes), 6) << "CR, LF and ^Z read as bytes";
    EXPECT_EQ(std::string(bytes, 6), std::string("BM\r\n\x1A\r", 6));
    ASSERT_TRUE(devicefs::FileSeek(fd, 2));
    EXPECT_EQ(devicefs::FileRead(fd, bytes, 1), 1);
    EXPECT_EQ(bytes[0], '\r');
    devicefs::FileClose(fd);
}

TEST_F(Win32DeviceFs, AStreamReadsTheSameBytes) {
    // Forward slashes are accepted as well as backslashes.
    std::FILE* stream = devicefs::OpenStream(root_, "/kestrel/images/a.bmp", "r");
    ASSERT_NE(stream, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 6u);
    std::fclose(stream);
    EXPECT_EQ(devicefs::OpenStream(root_, "\\kestrel\\images\\a.bmp", "w"), nullptr) << "never to write";
}

TEST_F(Win32DeviceFs, RefusesWhatIsNoFileBelowTheRoot) {
    // The refused paths cover climbing out, a folder, a missing file, a relative path and the
    // empty path.
    const char* refused[] = {"\\..\\outside.bmp", "\\kestrel\\..\\..\\outside.bmp", "\\kestrel\\images",
                             "\\kestrel\\images\\missing.bmp", "kestrel\\images\\a.bmp", ""};
    for (const char* path : refused) EXPECT_EQ(devicefs::OpenFile(root_, path), -1) << path;
    EXPECT_EQ(devicefs::Resolve(root_, "\\..\\outside.bmp"), "");
    std::string expected = root_ + "\\kestrel\\images\\a.bmp";
    // Resolve gives the full path with every separator a backslash, root part included, so the
    // expected value is normalised the same way.
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(devicefs::Resolve(root_, "/kestrel/images/a.bmp"), expected);
}

}  // namespace
