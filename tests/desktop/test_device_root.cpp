/*
 * Checks how DeviceRootFor finds the game's files beside a program, in a throwaway tree under /tmp
 * with the program at bin/kestrel. A share folder holding kestrel/images is chosen first, then a
 * device folder holding it, and otherwise the empty string. It also checks that OwnProgramPath
 * names this test's own binary.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/sdl/device_root.h"

namespace desktop {
namespace {

class DeviceRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it made.
        char pattern[] = "/tmp/kestrel-root-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top_ = pattern;
        Make("/bin");
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + top_ + "'").c_str()), 0); }
    void Make(const std::string& path) {
        std::string built;
        // Makes each parent before its child. For "/share/kestrel/images" this makes /share, then
        // /share/kestrel, then the whole path once find returns npos. A folder that already exists
        // just fails mkdir, and that failure is ignored.
        for (size_t at = 1; at != std::string::npos;) {
            at = path.find('/', at + 1);
            built = path.substr(0, at);
            mkdir((top_ + built).c_str(), 0755);
        }
    }
    std::string Program() const { return top_ + "/bin/kestrel"; }
    std::string top_;
};

TEST_F(DeviceRootTest, InstalledTheFilesAreInShare) {
    Make("/share/kestrel/images");
    EXPECT_EQ(DeviceRootFor(Program()), top_ + "/bin/../share");
}

TEST_F(DeviceRootTest, InTheBuildTreeTheyAreInDevice) {
    Make("/device/kestrel/images");
    EXPECT_EQ(DeviceRootFor(Program()), top_ + "/bin/../device");
}

TEST_F(DeviceRootTest, AShareWithoutTheGameIsNotTheRoot) {
    Make("/share/other");
    Make("/share/kestrel");  // no images folder
    Make("/device/kestrel/images");
    EXPECT_EQ(DeviceRootFor(Program()), top_ + "/bin/../device");
}

TEST_F(DeviceRootTest, NoFilesNoRoot) {
    EXPECT_EQ(DeviceRootFor(Program()), "");
    EXPECT_EQ(DeviceRootFor(""), "");
}

TEST(OwnProgramPath, IsThisTestProgram) {
    const std::string path = OwnProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_desktop_device_root");
}

}  // namespace
}  // namespace desktop
