// Start-up and exit: one instance, the display format test, the loading
// screen, and the exit codes. Each run is a child process (WinMain ends it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/surface.h"
#include "host/virtual/virtual_device.h"
#include "platform/system.h"
#include "tests/support/test_support.h"

namespace {

// Runs the whole program in this (child) process and ends it with WinMain's
// code, after printing what the device saw.
[[noreturn]] void RunProgram() {
    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    std::fprintf(stderr, "opens=%zu window=%d display=%d raise=%d\n", vdev::FileOpens().size(),
                 vdev::WindowCreated() ? 1 : 0, vdev::DisplayIsOpen() ? 1 : 0, vdev::RaiseRequests());
    std::exit(code);
}

// Quits at the first step by pressing Start.
void PressStartAtFirstStep() {
    vdev::SetIdleHook([] {
        static bool pressed = false;
        if (!pressed) vdev::QueueKey(true, vdev::KeyCode(7));
        pressed = true;
    });
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        vdev::Reset();
        vdev::SetRoot(testing_support::ArtRoot());
    }
};

TEST_F(StartupTest, RefusedDisplaysEndWithZeroAndLoadNothing) {
    EXPECT_EXIT({ vdev::SetDisplayRefused(true); RunProgram(); }, ::testing::ExitedWithCode(0), "opens=0 window=1");
    EXPECT_EXIT({ vdev::SetDisplayFormat(16, false); RunProgram(); }, ::testing::ExitedWithCode(0),
                "opens=0 window=1 display=0");
    EXPECT_EXIT({ vdev::SetDisplayFormat(12, false); RunProgram(); }, ::testing::ExitedWithCode(0),
                "opens=0 window=1 display=0");
    EXPECT_EXIT({ vdev::SetDisplayFormat(15, true); RunProgram(); }, ::testing::ExitedWithCode(0),
                "opens=0 window=1 display=0");
    EXPECT_EXIT({ vdev::SetInputRefused(true); RunProgram(); }, ::testing::ExitedWithCode(0), "opens=0");
    EXPECT_EXIT({ vdev::SetWindowRefused(true); RunProgram(); }, ::testing::ExitedWithCode(0), "opens=0 window=0");
}

TEST_F(StartupTest, ASecondInstanceRaisesTheFirstAndEndsWithZero) {
    EXPECT_EXIT({ vdev::SetOtherInstanceRunning(true); RunProgram(); }, ::testing::ExitedWithCode(0),
                "opens=0 window=0 display=0 raise=1");
}

// 5 pictures by the file calls, 63 by streams, each opened twice (size, then data).
TEST_F(StartupTest, FocusBeforeTheDisplayOpensIsHarmless) {
    EXPECT_EXIT({ vdev::SetFocusOnShow(true); PressStartAtFirstStep(); RunProgram(); },
                ::testing::ExitedWithCode(0), "opens=131 window=1 display=0");
}

TEST_F(StartupTest, AMissingStreamPictureEndsWithOne) {
    const std::string root = testing_support::TempFolder("no-add");
    EXPECT_EXIT({ vdev::SetRoot(root); RunProgram(); }, ::testing::ExitedWithCode(1), "");
}

// The loading screen: the first line alone, then both; the title at the first step.
[[noreturn]] void RunAndCheckLoadingScreen() {
    struct Lines {
        int first, second;  // white pixels in the first and the second line
    };
    static std::vector<Lines> frames;
    vdev::SetFrameHook([] {
        Lines lines{0, 0};
        for (int x = 0; x < 240; ++x) {
            for (int y = 1; y <= 8; ++y) lines.first += vdev::ScreenPixel(x, y) == WHITE;
            for (int y = 20; y <= 27; ++y) lines.second += vdev::ScreenPixel(x, y) == WHITE;
        }
        frames.push_back(lines);
    });
    vdev::SetIdleHook([] {
        static bool pressed = false;
        if (frames.size() >= 3 && !pressed) vdev::QueueKey(true, vdev::KeyCode(7));
        pressed = pressed || frames.size() >= 3;
    });
    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    const bool ok = frames.size() == 3 && frames[0].first > 40 && frames[0].second == 0 &&
                    frames[1].first == frames[0].first && frames[1].second > 60 && frames[2].second == 0;
    std::fprintf(stderr, "frames=%zu ok=%d\n", frames.size(), ok ? 1 : 0);
    std::exit(code);
}

TEST_F(StartupTest, LoadingScreenThenTitle) {
    EXPECT_EXIT(RunAndCheckLoadingScreen(), ::testing::ExitedWithCode(0), "frames=3 ok=1");
}

}  // namespace
