// The players' files seam, the same on every system: run natively and, cross-built, under Wine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "assist/files/player_files.h"
#include "tests/support/test_support.h"

namespace {

namespace files = assist::files;

// Reads a whole file through the seam's own open, read and close calls. It returns "<missing>"
// when the open fails, so a missing file is told apart from an empty one. The loop stops on the
// first zero or negative read.
std::string ReadAll(const std::string& path) {
    const int fd = files::OpenForReading(path);
    if (fd < 0) return "<missing>";
    std::string bytes;
    // Seven bytes is far smaller than any file here, so reads repeat: the 15 bytes of
    // "one\ntwo\r\nthree\n" come back as 7, 7 and 1.
    char piece[7];
    for (long n; (n = files::ReadSome(fd, piece, sizeof piece)) > 0;) bytes.append(piece, static_cast<std::size_t>(n));
    files::Close(fd);
    return bytes;
}

class PlayerFiles : public ::testing::Test {
protected:
    // Each test gets a folder named "a b" inside a fresh temporary folder, so every path carries a
    // space. The folder is not made here; each test calls MakeFolders before writing.
    void SetUp() override { folder_ = files::Join(testing_support::TempFolder("player-files"), "a b") ; }
    std::string folder_;
};

TEST_F(PlayerFiles, MakesNestedFoldersOnceAndAgain) {
    // This path is two levels below the folder, which is not there yet, so MakeFolders must make
    // three levels at once.
    const std::string deep = files::Join(files::Join(folder_, "kestrel"), "deeper");
    ASSERT_TRUE(files::MakeFolders(deep));
    EXPECT_TRUE(files::MakeFolders(deep)) << "an existing folder is fine";
    EXPECT_TRUE(files::FolderWritable(deep));
    const std::string file = files::Join(deep, "plain");
    const int fd = files::CreateFresh(file);
    ASSERT_GE(fd, 0);
    files::Close(fd);
    // A regular file at the path makes MakeFolders fail instead of counting as an existing folder.
    EXPECT_FALSE(files::MakeFolders(file)) << "a file where the folder should be";
}

TEST_F(PlayerFiles, AppendsReplacesAndKeepsBytesExactly) {
    ASSERT_TRUE(files::MakeFolders(folder_));
    const std::string path = files::Join(folder_, "journal");
    EXPECT_EQ(ReadAll(path), "<missing>");
    // The earlier ReadAll already failed on the same path, so errno is cleared to show that this
    // call set ENOENT.
    errno = 0;
    EXPECT_LT(files::OpenForReading(path), 0);
    EXPECT_EQ(errno, ENOENT) << "a missing file is told apart";
    // Each line gets its own open, write, sync and close, so the second and third lines must land
    // after what is there rather than over it.
    for (const char* line : {"one\n", "two\r\n", "three\n"}) {
        const int fd = files::OpenForAppending(path);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(files::IsRegularFile(fd));
        EXPECT_TRUE(files::WriteAll(fd, line));
        EXPECT_TRUE(files::Sync(fd));
        files::Close(fd);
    }
    EXPECT_EQ(ReadAll(path), "one\ntwo\r\nthree\n") << "no line ends changed";
    // A file is replaced by writing the whole content to a new name beside it, then calling
    // RenameOver onto the old name, after which the new name is gone.
    const std::string fresh = path + ".new";
    const int fd = files::CreateFresh(fresh);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files::WriteAll(fd, "replaced\n"));
    files::Close(fd);
    ASSERT_TRUE(files::RenameOver(fresh, path)) << "over a file that is there";
    EXPECT_EQ(ReadAll(path), "replaced\n");
    EXPECT_FALSE(files::Exists(fresh));
}

TEST_F(PlayerFiles, KeepsADamagedFileUnderASecondName) {
    ASSERT_TRUE(files::MakeFolders(folder_));
    const std::string path = files::Join(folder_, "journal"), kept = path + ".damaged";
    const int fd = files::CreateFresh(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files::WriteAll(fd, "bad"));
    files::Close(fd);
    // KeepAs puts the bytes under the second name unchanged; Remove then deletes that copy.
    ASSERT_TRUE(files::KeepAs(path, kept));
    EXPECT_EQ(ReadAll(kept), "bad");
    files::Remove(kept);
    EXPECT_FALSE(files::Exists(kept));
}

TEST(PlayerFilesTime, BreaksDownTheEpoch) {
    std::tm utc{};
    // Second zero is 1970-01-01 in UTC; tm_year counts from 1900, hence 70.
    ASSERT_TRUE(files::UtcTime(0, &utc));
    EXPECT_EQ(utc.tm_year, 70);
    EXPECT_EQ(utc.tm_mday, 1);
}

// The statistics' and the settings' folders, as the environment names them
// ("" unsets a variable).
void SetVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value.c_str());
#else
    // An empty value unsets the variable rather than setting it to "", which is how the cases use
    // "".
    if (value.empty()) unsetenv(name.c_str()); else setenv(name.c_str(), value.c_str(), 1);
#endif
}

// Relative XDG values are passed over in favour of the HOME fallbacks. With nothing usable, both
// folders are "" and their out-parameters hold the reason. On Windows one folder serves for both.
TEST(PlayerFilesFolders, FollowTheEnvironment) {
    using Environment = std::vector<std::pair<std::string, std::string>>;
    const struct Case {
        Environment set;
        std::string data, config;
    } cases[] = {
#ifdef _WIN32
        {{{"APPDATA", "C:\\Users\\p\\AppData\\Roaming"}}, "C:\\Users\\p\\AppData\\Roaming\\Kestrel",
         "C:\\Users\\p\\AppData\\Roaming\\Kestrel"},
        {{{"APPDATA", ""}}, "", ""},
#else
        {{{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/d/kestrel", "/c/kestrel"},
        {{{"XDG_DATA_HOME", "d"}, {"XDG_CONFIG_HOME", "c"}, {"HOME", "/h"}}, "/h/.local/share/kestrel",
         "/h/.config/kestrel"},
        {{{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", ""}}, "", ""},
#endif
    };
    // Saves the variables named by the first case, an unset one as "", so the restore at the end
    // unsets it again. Every case names the same variables.
    Environment saved;
    for (const auto& [name, value] : cases[0].set)
        saved.emplace_back(name, std::getenv(name.c_str()) != nullptr ? std::getenv(name.c_str()) : "");
    for (const Case& c : cases) {
        for (const auto& [name, value] : c.set) SetVariable(name, value);
        std::string dataMissing, configMissing;
        EXPECT_EQ(files::DataFolder(&dataMissing), c.data);
        EXPECT_EQ(files::ConfigFolder(&configMissing), c.config);
        // The out-parameter is filled exactly when no folder was found.
        EXPECT_EQ(dataMissing.empty(), !c.data.empty()) << dataMissing;
        EXPECT_EQ(configMissing.empty(), !c.config.empty()) << configMissing;
    }
    for (const auto& [name, value] : saved) SetVariable(name, value);
}

}  // namespace
