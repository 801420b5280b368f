#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/sdl/instance_channel.h"

namespace desktop {
namespace {

class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrel-channel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;  // mkdtemp makes it 0700
    }
    void TearDown() override {
        unlink((folder_ + "/kestrel.sock").c_str());
        unlink((folder_ + "/kestrel.lock").c_str());
        rmdir(folder_.c_str());
    }
    // A client that connects and then says `request` (nothing when empty).
    int Connect(const std::string& request) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (folder_ + "/kestrel.sock").c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (!request.empty()) {
            EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        }
        return fd;
    }
    std::string folder_;
};

TEST_F(InstanceChannelTest, TheFirstGameRunsTheSecondFindsIt) {
    InstanceChannel first(folder_);
    EXPECT_FALSE(first.AnotherIsRunning());
    InstanceChannel second(folder_);
    EXPECT_TRUE(second.AnotherIsRunning());
    struct stat info;
    ASSERT_EQ(stat((folder_ + "/kestrel.sock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstanceChannelTest, ARaiseRequestArrivesOnce) {
    InstanceChannel first(folder_);
    ASSERT_FALSE(first.AnotherIsRunning());
    EXPECT_FALSE(first.TakeRaiseRequest());
    InstanceChannel second(folder_);
    ASSERT_TRUE(second.AnotherIsRunning());
    second.AskToRaise();
    EXPECT_TRUE(first.TakeRaiseRequest());
    EXPECT_FALSE(first.TakeRaiseRequest());
}

TEST_F(InstanceChannelTest, SilentOrWrongCallersNeverBlockNorRaise) {
    InstanceChannel first(folder_);
    ASSERT_FALSE(first.AnotherIsRunning());
    const int silent = Connect("");
    const int wrong = Connect("X");
    const int gone = Connect("");
    close(gone);
    EXPECT_FALSE(first.TakeRaiseRequest());
    // The silent caller speaks at last: its one request still counts.
    ASSERT_EQ(write(silent, "R", 1), 1);
    EXPECT_TRUE(first.TakeRaiseRequest());
    close(silent);
    close(wrong);
}

TEST_F(InstanceChannelTest, ManySilentCallersCannotCrowdOutARequest) {
    InstanceChannel first(folder_);
    ASSERT_FALSE(first.AnotherIsRunning());
    int silent[6];
    for (int i = 0; i < 3; ++i) silent[i] = Connect("");
    EXPECT_FALSE(first.TakeRaiseRequest());
    for (int i = 3; i < 6; ++i) silent[i] = Connect("");
    const int asking = Connect("R");
    EXPECT_TRUE(first.TakeRaiseRequest());
    for (int fd : silent) close(fd);
    close(asking);
}

TEST_F(InstanceChannelTest, AGameThatEndsRemovesItsSocket) {
    {
        InstanceChannel ended(folder_);
        ASSERT_FALSE(ended.AnotherIsRunning());
        InstanceChannel second(folder_);
        ASSERT_TRUE(second.AnotherIsRunning());
    }  // the second, which never listened, leaves the first's socket alone
    struct stat info;
    EXPECT_NE(stat((folder_ + "/kestrel.sock").c_str(), &info), 0);
}

TEST_F(InstanceChannelTest, AGameThatCrashedLeavesNothingInTheWay) {
    {  // a socket left behind, as by a crash
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (folder_ + "/kestrel.sock").c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    InstanceChannel next(folder_);
    EXPECT_FALSE(next.AnotherIsRunning());
    InstanceChannel third(folder_);
    ASSERT_TRUE(third.AnotherIsRunning());
    third.AskToRaise();
    EXPECT_TRUE(next.TakeRaiseRequest());
}

TEST_F(InstanceChannelTest, WithoutAFolderEveryGameRunsAlone) {
    InstanceChannel first("");
    EXPECT_FALSE(first.AnotherIsRunning());
    InstanceChannel second("");
    EXPECT_FALSE(second.AnotherIsRunning());
    second.AskToRaise();
    EXPECT_FALSE(first.TakeRaiseRequest());
}

class RuntimeFolderTest : public InstanceChannelTest {
protected:
    void SetUp() override {
        InstanceChannelTest::SetUp();
        Keep("XDG_RUNTIME_DIR", &runtime_);
        Keep("TMPDIR", &temp_);
    }
    void TearDown() override {
        Restore("XDG_RUNTIME_DIR", runtime_);
        Restore("TMPDIR", temp_);
        rmdir(Own().c_str());
        rmdir((folder_ + "/open").c_str());
        InstanceChannelTest::TearDown();
    }
    std::string Own() const { return folder_ + "/kestrel-" + std::to_string(geteuid()); }

private:
    static void Keep(const char* name, std::pair<bool, std::string>* saved) {
        const char* value = std::getenv(name);
        *saved = {value != nullptr, value != nullptr ? value : ""};
    }
    static void Restore(const char* name, const std::pair<bool, std::string>& saved) {
        if (saved.first) setenv(name, saved.second.c_str(), 1);
        else unsetenv(name);
    }
    std::pair<bool, std::string> runtime_, temp_;
};

TEST_F(RuntimeFolderTest, UsesAPrivateXdgRuntimeDir) {
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    EXPECT_EQ(PrivateRuntimeFolder(), folder_);
}

TEST_F(RuntimeFolderTest, OtherwiseMakesAPrivateFolderOfItsOwn) {
    const std::string open = folder_ + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);  // others could enter it
    setenv("TMPDIR", folder_.c_str(), 1);
    EXPECT_EQ(PrivateRuntimeFolder(), Own());
    struct stat info;
    ASSERT_EQ(lstat(Own().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(PrivateRuntimeFolder(), Own());
}

TEST_F(RuntimeFolderTest, RefusesAFolderOthersCouldEnter) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", folder_.c_str(), 1);
    ASSERT_EQ(mkdir(Own().c_str(), 0777), 0);
    chmod(Own().c_str(), 0777);
    EXPECT_EQ(PrivateRuntimeFolder(), "");
}

}  // namespace
}  // namespace desktop
