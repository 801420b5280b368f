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

// The game reads a picture a hundred bytes at a time to its end, seeks, and
// reads it whole: a stream read whole as it opens must answer exactly as one
// read from the system, at every size up to and past the whole-read limit.
TEST_F(DeviceFsTest, AStreamReadsAsTheFileDoesWhetherReadWholeOrNot) {
    const struct {
        const char* name;
        uint64_t size;
        bool whole;  // read whole as it opens (no descriptor behind it)
    } cases[] = {
        {"empty.bmp", 0, true},
        {"small.bmp", 4659, true},
        {"limit.bmp", devicefs::kWholeFileBytes, true},
        {"large.bmp", devicefs::kWholeFileBytes + 1, false},
    };
    for (const auto& c : cases) {
        std::string bytes(c.size, '\0');
        for (uint64_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        std::ofstream(base_ / "root" / "kestrel" / c.name, std::ios::binary) << bytes;
        std::FILE* stream = devicefs::OpenStream(root_, (std::string("\\kestrel\\") + c.name).c_str(), "r");
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_EQ(fileno(stream) < 0, c.whole) << c.name;
        std::string read;
        char piece[100];
        while (!std::feof(stream)) read.append(piece, std::fread(piece, 1, sizeof piece, stream));
        EXPECT_TRUE(read == bytes) << c.name << ": in pieces, " << read.size() << " bytes";
        EXPECT_FALSE(std::ferror(stream)) << c.name;
        EXPECT_EQ(std::fseek(stream, 0, SEEK_END), 0) << c.name;
        EXPECT_EQ(std::ftell(stream), static_cast<long>(c.size)) << c.name;
        EXPECT_NE(std::fseek(stream, -static_cast<long>(c.size) - 1, SEEK_CUR), 0) << c.name << ": before its start";
        EXPECT_EQ(std::fseek(stream, static_cast<long>(c.size / 2), SEEK_SET), 0) << c.name;
        read.assign(c.size - c.size / 2, '\0');
        EXPECT_EQ(std::fread(&read[0], 1, read.size() + 1, stream), read.size()) << c.name;
        EXPECT_TRUE(read == bytes.substr(c.size / 2)) << c.name << ": from its middle";
        std::rewind(stream);
        read.assign(c.size, '\0');
        EXPECT_EQ(std::fread(&read[0], 1, c.size, stream), c.size) << c.name;
        EXPECT_TRUE(read == bytes) << c.name << ": whole, after a rewind";
        EXPECT_EQ(std::fclose(stream), 0) << c.name;
    }
}

}  // namespace
