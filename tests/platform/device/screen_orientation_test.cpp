/*
 * Drives ScreenOrientation against a Screen in the same Engine and checks that the reported
 * orientation and the screen's width and height change together. Tests set a fixed orientation, or
 * AutoRotation with its four permission flags, and turn the simulated device with
 * SetDeviceOrientation. The fixture starts with a tall screen and a derived one with a wide
 * screen; the last test has no screen at all.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/screen_orientation.hpp"

namespace engine {
namespace {

using O = Orientation;

class ScreenOrientationTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the engine exists before either module, and the
    // Screen is added before the ScreenOrientation.
    explicit ScreenOrientationTest(int w = 1080, int h = 1920)
        : screen(engine.AddModule(std::make_unique<Screen>(w, h))),
          orientation(engine.AddModule(std::make_unique<ScreenOrientation>(engine))) {}

    std::pair<int, int> Size() const { return {screen.width(), screen.height()}; }

    Engine engine;
    Screen& screen;
    ScreenOrientation& orientation;
};

TEST_F(ScreenOrientationTest, FixedOrientationsSwapWidthAndHeight) {
    EXPECT_EQ(orientation.orientation(), O::Portrait);
    // Each step starts from the one before. Going from LandscapeLeft to LandscapeRight must keep
    // 1920x1080, and the repeated Portrait at the end must not swap the sides again.
    const struct {
        O set;
        std::pair<int, int> size;
    } steps[] = {
        {O::LandscapeLeft, {1920, 1080}},  {O::LandscapeRight, {1920, 1080}}, {O::PortraitUpsideDown, {1080, 1920}},
        {O::LandscapeRight, {1920, 1080}}, {O::Portrait, {1080, 1920}},       {O::Portrait, {1080, 1920}},
    };
    for (const auto& s : steps) {
        orientation.SetOrientation(s.set);
        EXPECT_EQ(orientation.orientation(), s.set);
        EXPECT_EQ(orientation.requested(), s.set);
        EXPECT_EQ(Size(), s.size) << EnumNames(s.set)[static_cast<int>(s.set)];
    }
}

TEST_F(ScreenOrientationTest, AutoRotationFollowsTheUprightDeviceWhenPortraitIsAllowed) {
    // Starts turned away from portrait, so AutoRotation has to move the screen back to match a
    // device that is upright by default.
    orientation.SetOrientation(O::LandscapeLeft);
    orientation.SetOrientation(O::AutoRotation);
    EXPECT_EQ(orientation.requested(), O::AutoRotation);
    EXPECT_EQ(orientation.orientation(), O::Portrait);
    EXPECT_EQ(Size(), std::make_pair(1080, 1920));
}

TEST_F(ScreenOrientationTest, LandscapeOnlyAutoRotationKeepsLandscapeWhileHeldUpright) {
    // Portrait forbidden: first turn to landscape right, then rotate freely.
    orientation.SetAutorotateToPortrait(false);
    orientation.SetAutorotateToPortraitUpsideDown(false);
    orientation.SetAutorotateToLandscapeLeft(true);
    orientation.SetAutorotateToLandscapeRight(true);
    // Fixes the starting side before rotation is enabled. The device is still upright and portrait
    // is forbidden, so AutoRotation has no allowed target and stays at LandscapeRight.
    orientation.SetOrientation(O::LandscapeRight);
    orientation.SetOrientation(O::AutoRotation);
    EXPECT_EQ(orientation.orientation(), O::LandscapeRight);
    EXPECT_EQ(Size(), std::make_pair(1920, 1080));

    orientation.SetDeviceOrientation(O::LandscapeLeft);
    EXPECT_EQ(orientation.orientation(), O::LandscapeLeft);
    // The device reports upright again, but a forbidden direction leaves the last allowed
    // orientation in place.
    orientation.SetDeviceOrientation(O::Portrait);
    EXPECT_EQ(orientation.orientation(), O::LandscapeLeft) << "portrait is not allowed";
    EXPECT_EQ(Size(), std::make_pair(1920, 1080));
}

TEST_F(ScreenOrientationTest, ForbiddingTheCurrentOrientationMovesToAnAllowedOne) {
    orientation.SetOrientation(O::AutoRotation);
    EXPECT_EQ(orientation.orientation(), O::Portrait);
    orientation.SetAutorotateToPortrait(false);
    // With both portrait flags off the current orientation is no longer allowed, so it changes at
    // once, without a new device orientation.
    orientation.SetAutorotateToPortraitUpsideDown(false);
    EXPECT_EQ(orientation.orientation(), O::LandscapeLeft);
    EXPECT_EQ(Size(), std::make_pair(1920, 1080));
    orientation.SetAutorotateToPortrait(true);
    EXPECT_EQ(orientation.orientation(), O::Portrait) << "the upright device is allowed again";

    // Flags do not move a fixed orientation.
    orientation.SetOrientation(O::LandscapeRight);
    orientation.SetAutorotateToLandscapeRight(false);
    EXPECT_EQ(orientation.orientation(), O::LandscapeRight);
}

class LandscapeScreenTest : public ScreenOrientationTest {
protected:
    LandscapeScreenTest() : ScreenOrientationTest(1920, 1080) {}
};

TEST_F(LandscapeScreenTest, StartsInLandscapeAndTurnsToPortraitTall) {
    EXPECT_EQ(orientation.orientation(), O::LandscapeLeft);
    EXPECT_EQ(Size(), std::make_pair(1920, 1080));
    orientation.SetOrientation(O::Portrait);
    EXPECT_EQ(Size(), std::make_pair(1080, 1920));
}

// Without a Screen module there is no size to swap, yet the requested orientation must still be
// stored and reported.
TEST(ScreenOrientationWithoutScreen, KeepsTheOrientation) {
    Engine engine;
    ScreenOrientation orientation(engine);
    orientation.SetOrientation(O::LandscapeLeft);
    EXPECT_EQ(orientation.orientation(), O::LandscapeLeft);
}

}  // namespace
}  // namespace engine
