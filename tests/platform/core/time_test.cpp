// The clocks and the number of physics steps each frame runs.

#include <cmath>
#include <limits>

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::StepCounter;

// Steps the engine with chosen frame times and checks the clocks and the count of physics steps. A
// StepCounter module, added before the first frame, is reset at each frame's begin, counts world
// steps and stores the count at the frame's end. Scaled time feeds the steps, and a remainder
// shorter than one step waits for later frames. Unscaled time ignores the time scale, and the
// frame count grows even when no time passes.
class TimeTest : public testkit::EngineTest {};

struct StepCase {
    const char* name;
    float dt;
    float timeScale;
    // Its length also sets how many frames the test runs.
    std::vector<int> stepsPerFrame;
};

class PhysicsStepCountTest : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepCountTest, StepsFollowTheScaledClockAccumulator) {
    const StepCase& c = GetParam();
    auto& counter = engine.AddModule(std::make_unique<StepCounter>());
    ASSERT_TRUE(engine.time().SetTimeScale(c.timeScale));
    Frames(static_cast<int>(c.stepsPerFrame.size()), c.dt);
    EXPECT_EQ(counter.perFrame, c.stepsPerFrame);
}

// Sixtieth: one frame holds 0.0167 s, less than a 0.02 s step, so frame 1 runs none; five frames
// hold 0.0833 s, or four steps, and the sixth brings the fifth. Fortieth: 0.075 s holds three
// steps and 0.1 s holds five, hence the 2 in frame 4. LongFrames: 0.3333 / 0.02 is 16.67, so 16
// whole steps. Half: 0.01 s a frame needs two frames for each step.
INSTANTIATE_TEST_SUITE_P(
    Frames, PhysicsStepCountTest,
    ::testing::Values(
        // 0.1 s holds exactly five steps: frames 6 and 12 land on a step boundary.
        StepCase{"Sixtieth", 1.0f / 60, 1, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        StepCase{"Fortieth", 0.025f, 1, {1, 1, 1, 2, 1, 1, 1, 2}},
        StepCase{"Twentieth", 0.05f, 1, {2, 3, 2, 3}},
        StepCase{"OneStepEach", 0.02f, 1, {1, 1, 1}},
        // At most 0.3333 s of steps per frame; the rest is dropped, not carried over.
        StepCase{"LongFrames", 1.0f, 1, {16, 16}},
        StepCase{"Stopped", 0.02f, 0, {0, 0, 0}},
        StepCase{"Double", 0.02f, 2, {2, 2, 2}},
        StepCase{"Half", 0.02f, 0.5f, {0, 1, 0, 1}},
        StepCase{"ZeroFrames", 0, 1, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, LongFrameDoesNotLeaveABacklogOfSteps) {
    auto& counter = engine.AddModule(std::make_unique<StepCounter>());
    engine.Frame(1.0f);
    engine.Frame(0.02f);
    // One second would hold 50 steps; had the 34 not run been kept, the short second frame would
    // run more than its own one.
    EXPECT_EQ(counter.perFrame, (std::vector<int>{16, 1}));
}

TEST_F(TimeTest, ClocksAdvanceWithTheFrames) {
    Frames(3, 0.25f);
    // A reference to the live clock, so the checks below follow every later frame.
    const Time& t = engine.time();
    EXPECT_EQ(t.frameCount(), 3);
    EXPECT_FLOAT_EQ(t.time(), 0.75f);
    EXPECT_FLOAT_EQ(t.unscaledTime(), 0.75f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.25f);
    // 0.75 s holds 37.5 steps, and the fixed clock counts only the whole ones.
    EXPECT_FLOAT_EQ(t.fixedTime(), 0.74f);  // 37 steps of 0.02

    ASSERT_TRUE(engine.time().SetTimeScale(0));
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(t.time(), 0.75f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0);
    EXPECT_FLOAT_EQ(t.unscaledTime(), 1.25f);
    EXPECT_FLOAT_EQ(t.fixedTime(), 0.74f);
    EXPECT_EQ(t.frameCount(), 5);

    ASSERT_TRUE(engine.time().SetTimeScale(2));
    Frames(1, 0.25f);
    // 0.25 s at scale 2 adds 0.5 s. The limit on steps per frame does not hold this clock back.
    EXPECT_FLOAT_EQ(t.time(), 1.25f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.25f);
}

TEST_F(TimeTest, InvalidFrameTimeIsLoggedAndTreatedAsZero) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -0.5f, std::numeric_limits<float>::infinity()};
    for (float dt : bad) {
        // Cleared for each value so that the count of one below belongs to this frame alone.
        engine.log().ClearCaptured();
        engine.Frame(dt);
        ASSERT_EQ(Errors().size(), 1u) << dt;
        EXPECT_NE(Errors()[0].find("frame time"), std::string::npos) << Errors()[0];
        EXPECT_EQ(engine.time().time(), 0);
        EXPECT_EQ(engine.time().unscaledTime(), 0);
    }
    // A refused frame time still makes a frame; only the clocks stay put.
    EXPECT_EQ(engine.time().frameCount(), 3);
}

TEST_F(TimeTest, SettersRefuseInvalidValuesAndKeepTheOldOnes) {
    Time& t = engine.time();
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(t.SetTimeScale(bad)) << bad;
        EXPECT_FALSE(t.SetFixedDeltaTime(bad)) << bad;
    }
    // Zero is refused for the step length only; as a time scale it is valid and stops the scaled
    // clock.
    EXPECT_FALSE(t.SetFixedDeltaTime(0));
    EXPECT_EQ(t.timeScale(), 1);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);

    auto& counter = engine.AddModule(std::make_unique<StepCounter>());
    ASSERT_TRUE(t.SetFixedDeltaTime(0.01f));
    Frames(1, 0.05f);
    // 0.05 s at the new 0.01 s step gives five steps, against two at the default, so the setter
    // reaches the stepping too.
    EXPECT_EQ(counter.perFrame, (std::vector<int>{5}));
}

}  // namespace
}  // namespace engine
