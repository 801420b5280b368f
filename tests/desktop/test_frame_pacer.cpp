#include <gtest/gtest.h>

#include "host/common/frame_pacer.h"

namespace desktop {
namespace {

constexpr uint32_t kRefresh = 17;

// A display that reports no rate (a virtual X server says 0 Hz) is paced as
// 60 Hz; a refresh is rounded up to whole milliseconds, never down.
TEST(FramePacer, RefreshFromWhatTheDisplayReports) {
    const struct {
        int reportedHz;
        int pacedHz;
        uint32_t refreshMs;
    } cases[] = {{0, 60, 17}, {-1, 60, 17}, {60, 60, 17}, {59, 59, 17}, {50, 50, 20},
                 {75, 75, 14}, {144, 144, 7}, {30, 30, 34}, {1000, 1000, 1}, {2000, 2000, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(PacedRefreshHz(c.reportedHz), c.pacedHz) << c.reportedHz << " Hz reported";
        EXPECT_EQ(RefreshMs(c.pacedHz), c.refreshMs) << c.pacedHz << " Hz";
    }
}

TEST(FramePacer, ShowsAtMostOneFrameARefreshWithoutHoldingTheGame) {
    FramePacer pacer(kRefresh);
    pacer.NewFrame();
    ASSERT_TRUE(pacer.ShouldShow(1000));
    pacer.Shown(1000);
    // A deal presents 52 frames in a few milliseconds: they wait, the game does not.
    int shown = 0;
    for (uint32_t t = 1000; t < 1040; ++t) {
        pacer.NewFrame();
        if (pacer.ShouldShow(t)) {
            pacer.Shown(t);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 2);  // at 1017 and 1034
    EXPECT_TRUE(pacer.ShouldShow(1051));
}

TEST(FramePacer, NothingWaitingNothingToShow) {
    FramePacer pacer(kRefresh);
    EXPECT_FALSE(pacer.ShouldShow(5000));
    pacer.NewFrame();
    pacer.Shown(5000);
    EXPECT_FALSE(pacer.ShouldShow(9000));
}

TEST(FramePacer, IdleWaitIsARefreshOnlyWhenNothingNewCame) {
    FramePacer pacer(kRefresh);
    EXPECT_TRUE(pacer.Idle());
    EXPECT_EQ(pacer.IdleWaitMs(0), kRefresh);  // a game that presents nothing
    pacer.NewFrame();
    pacer.Shown(100);
    EXPECT_FALSE(pacer.Idle());
    EXPECT_EQ(pacer.IdleWaitMs(100), 0u);  // a new frame came in the last step: the game is busy
    pacer.StepBegins();
    EXPECT_TRUE(pacer.Idle());
    EXPECT_EQ(pacer.IdleWaitMs(101), kRefresh);
}

TEST(FramePacer, QuietStepsRestUntilInputOrANewFrame) {
    FramePacer pacer(kRefresh);
    for (uint32_t step = 0; step < FramePacer::kQuietStepsBeforeRest; ++step) {
        EXPECT_EQ(pacer.IdleWaitMs(0), kRefresh) << "quiet step " << step;
        pacer.StepBegins();
    }
    EXPECT_EQ(pacer.IdleWaitMs(0), FramePacer::kRestWaitMs);
    pacer.InputCame();
    EXPECT_EQ(pacer.IdleWaitMs(0), 0u);  // the step that reads the input is not held back
    pacer.StepBegins();
    EXPECT_EQ(pacer.IdleWaitMs(0), kRefresh);  // a step that answered no input starts the count again
    for (uint32_t step = 0; step < FramePacer::kQuietStepsBeforeRest; ++step) pacer.StepBegins();
    EXPECT_EQ(pacer.IdleWaitMs(0), FramePacer::kRestWaitMs);
    pacer.NewFrame();
    pacer.Shown(0);
    pacer.StepBegins();
    EXPECT_EQ(pacer.IdleWaitMs(1), kRefresh);
}

TEST(FramePacer, TheLastFrameOfABurstIsShownOnceTheGameSettles) {
    FramePacer pacer(kRefresh);
    pacer.NewFrame();
    pacer.Shown(100);
    pacer.NewFrame();  // too soon after the last one: it waits
    EXPECT_FALSE(pacer.ShouldShow(101));
    EXPECT_EQ(pacer.IdleWaitMs(101), 0u);  // the next step runs at once to see whether more come
    pacer.StepBegins();
    EXPECT_TRUE(pacer.ShouldShow(102));  // it presented nothing: shown without waiting for the refresh
}

TEST(FramePacer, AGamePresentingEveryStepIsShownOneFrameARefresh) {
    FramePacer pacer(kRefresh);
    pacer.NewFrame();
    pacer.Shown(100);
    for (uint32_t step = 0; step < FramePacer::kBusyStepsBeforeHolding; ++step) {
        pacer.NewFrame();
        EXPECT_EQ(pacer.IdleWaitMs(101), 0u) << "step " << step;
        pacer.StepBegins();
    }
    pacer.NewFrame();  // yet another step with a new frame
    EXPECT_FALSE(pacer.ShouldShow(105));
    EXPECT_EQ(pacer.IdleWaitMs(105), 12u);
    EXPECT_EQ(pacer.IdleWaitMs(117), 0u);
    EXPECT_TRUE(pacer.ShouldShow(117));
}

TEST(FramePacer, SurvivesTheTickWrapping) {
    FramePacer pacer(kRefresh);
    pacer.NewFrame();
    pacer.Shown(UINT32_MAX - 5);
    for (uint32_t step = 0; step <= FramePacer::kBusyStepsBeforeHolding; ++step) {
        pacer.NewFrame();
        if (step < FramePacer::kBusyStepsBeforeHolding) pacer.StepBegins();
    }
    EXPECT_FALSE(pacer.ShouldShow(UINT32_MAX));
    EXPECT_EQ(pacer.IdleWaitMs(UINT32_MAX), 12u);
    EXPECT_TRUE(pacer.ShouldShow(11));
}

}  // namespace
}  // namespace desktop
