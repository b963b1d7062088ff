#include <gtest/gtest.h>

#include "app/frame_pacer.hpp"

namespace app {
namespace {

TEST(FramePacerTest, QuickFramesWaitForTheNextRefresh) {
    FramePacer pacer(50);  // a frame every 0.02 s
    // A frame that takes 0.005 s waits out the rest of its period, every time.
    double start = 0;
    for (int i = 0; i < 5; ++i) {
        double wait = pacer.WaitAfterFrame(start, start + 0.005);
        EXPECT_NEAR(wait, 0.015, 1e-9) << i;
        start += 0.005 + wait;
    }
}

TEST(FramePacerTest, ASlowFrameDoesNotWaitAndIsNotMadeUpFor) {
    FramePacer pacer(50);
    EXPECT_NEAR(pacer.WaitAfterFrame(0, 0.005), 0.015, 1e-9);  // the next is due at 0.02
    EXPECT_EQ(pacer.WaitAfterFrame(0.02, 0.1), 0);             // 0.06 late
    // The cadence starts again from the late frame: no burst of frames to catch up.
    EXPECT_NEAR(pacer.WaitAfterFrame(0.1, 0.105), 0.015, 1e-9);
}

TEST(FramePacerTest, AnUnknownRefreshRateMeansSixty) {
    EXPECT_EQ(FramePacer(0).rate(), 60);
    EXPECT_EQ(FramePacer(-1).rate(), 60);
    EXPECT_EQ(FramePacer(144).rate(), 144);
    EXPECT_NEAR(FramePacer(0).WaitAfterFrame(0, 0), 1.0 / 60, 1e-9);
}

}  // namespace
}  // namespace app
