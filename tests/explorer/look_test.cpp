// The look: smoothing of the per-call change, the pitch limit, the unwrapped yaw and the
// sensitivity taken from the stored setting.

#include <cmath>

#include "explorer_fixture.hpp"
#include "support/case_name.hpp"

namespace game::testing {
namespace {

using engine::Quat;

// The tests call Look directly, once for each simulated frame, so each call's effect can be
// checked without a joystick or the frame loop in between.
class LookTest : public ExplorerTest {
protected:
    // A body whose look turns at `sensitivity` degrees per unit of deflection before
    // smoothing (lookSensitivity 1 x stored setting x 2).
    void Build(float smoothing, float sensitivity = 1) {
        // Half the wanted value is stored because the look doubles it: for 4 degrees the setting
        // is 2, and 1 x 2 x 2 = 4. It must be stored before the start step reads it.
        settings->SetFloat("sensitivity", sensitivity / 2);
        Start([&](Scene& s) {
            Floor(s);
            controls = &Controls(s, 2, 3, 1, smoothing);
            body = MakeBody(s);
        });
        Frames(1);
        Enable(body, *controls);
    }
    float Pitch() const {
        // The height of a unit forward vector is the sine of the pitch. Rounding can push it
        // slightly past 1, where asin gives NaN, so it is clamped first.
        return glm::degrees(std::asin(engine::Clamp(body.view->transform().forward().y, -1.0f, 1.0f)));
    }

    FPSControls* controls = nullptr;
    Body body;
};

// One smoothing value and the share of the final change expected after each call, starting from
// rest.
struct SmoothingCase {
    float smoothing;
    std::vector<float> fractions;  // applied change / (smoothing x sensitivity), frame by frame
    friend void PrintTo(const SmoothingCase& c, std::ostream* os) { *os << "smoothing " << c.smoothing; }
};

class SmoothingTest : public LookTest, public ::testing::WithParamInterface<SmoothingCase> {};

TEST_P(SmoothingTest, ASuddenFullDeflectionIsReachedOverSmoothingFrames) {
    const SmoothingCase& c = GetParam();
    Build(c.smoothing);
    // The change settles at smoothing x sensitivity x deflection, here with sensitivity and
    // deflection both 1. A higher smoothing therefore turns faster in the end as well as later.
    const float final = c.smoothing * 1.0f;
    float pitch = 0;
    for (float fraction : c.fractions) {
        body.look->Look(Vec2(0.0f, 1.0f));
        // Each call closes 1 / smoothing of the remaining gap. For smoothing 5 the applied change
        // goes 1, 1.8, 2.44, 2.952, and the pitch is their running sum: 1, 2.8, 5.24, 8.192.
        EXPECT_NEAR(body.look->appliedMouseDelta.y, fraction * final, 1e-5f);
        pitch += fraction * final;
        EXPECT_NEAR(body.look->currentMouseLook.y, pitch, 1e-4f);
    }
    EXPECT_NEAR(Pitch(), pitch, 1e-3f);  // a positive pitch looks up
}

INSTANTIATE_TEST_SUITE_P(Smoothing, SmoothingTest,
                         ::testing::Values(SmoothingCase{5, {0.2f, 0.36f, 0.488f, 0.5904f}},
                                           SmoothingCase{1, {1, 1, 1}},
                                           SmoothingCase{2, {0.5f, 0.75f, 0.875f}},
                                           // below 1 there is no lag: the change is dir x sensitivity x s
                                           SmoothingCase{0.5f, {1, 1}}),
    sprout::test::PrintedName());

TEST_F(LookTest, ThePitchStopsAt90AndTurnsBackAsSoonAsTheSmoothedChangeDoes) {
    Build(5, 4);  // 20 degrees a frame at full deflection
    // Forty calls pass the limit early and then keep pushing against it, so any excess that was
    // stored would be large by the end.
    for (int i = 0; i < 40; ++i) {
        body.look->Look(Vec2(0.0f, 1.0f));
        EXPECT_LE(body.look->currentMouseLook.y, 90.0f);
    }
    EXPECT_FLOAT_EQ(body.look->currentMouseLook.y, 90.0f);
    EXPECT_NEAR(Pitch(), 90.0f, 0.05f);

    // Reversed: the smoothed change stays positive for a few frames, then the view goes
    // down at once by the whole change, with no excess to unwind.
    int held = 0;
    // The limit of ten calls ends the loop even if the smoothed change never turns negative.
    for (int i = 0; i < 10 && body.look->appliedMouseDelta.y >= 0; ++i) {
        // The target is now -20 and each call closes a fifth of the gap, so the first step gives
        // 20 + (-20 - 20) / 5 = 12.
        body.look->Look(Vec2(0.0f, -1.0f));
        if (body.look->appliedMouseDelta.y >= 0) {
            EXPECT_FLOAT_EQ(body.look->currentMouseLook.y, 90.0f);
            ++held;
        }
    }
    EXPECT_EQ(held, 3);  // 20 -> 12 -> 5.6 -> 0.48 -> -3.6
    // The first negative change, about -3.6, applies in full and brings the pitch to about 86.4.
    EXPECT_NEAR(body.look->currentMouseLook.y, 90.0f + body.look->appliedMouseDelta.y, 1e-4f);
    EXPECT_LT(body.look->currentMouseLook.y, 90.0f);
}

TEST_F(LookTest, LookingDownStopsAtMinus90) {
    Build(1, 30);
    // At 30 degrees a call the limit is reached on the third call; the other seven push against
    // it.
    for (int i = 0; i < 10; ++i) body.look->Look(Vec2(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(body.look->currentMouseLook.y, -90.0f);
    EXPECT_NEAR(Pitch(), -90.0f, 0.05f);
}

TEST_F(LookTest, TheYawGrowsPast360WithoutWrappingAndTurnsTheCharacter) {
    Build(1, 7);
    float previous = 0;
    for (int i = 0; i < 100; ++i) {
        body.look->Look(Vec2(1.0f, 0.0f));
        float yaw = body.look->currentMouseLook.x;
        EXPECT_NEAR(yaw - previous, 7.0f, 1e-3f);
        previous = yaw;
    }
    EXPECT_NEAR(body.look->currentMouseLook.x, 700.0f, 1e-2f);
    // The body (the look's character) faces 700 = 340 degrees to the right of forward.
    ExpectNear(body.object->transform().forward(), engine::Forward(engine::Euler(0, 340, 0)), 1e-3f);
    // A positive yaw turns right: after a quarter turn forward is +x.
    body.look->currentMouseLook = Vec2(83.0f, 0.0f);
    body.look->appliedMouseDelta = Vec2(0.0f);
    body.look->Look(Vec2(1.0f, 0.0f));
    ExpectNear(body.object->transform().forward(), Vec3(1.0f, 0.0f, 0.0f), 1e-3f);
    // A w of 1 means no rotation: the yaw turns the body, while the view below it carries only the
    // pitch.
    EXPECT_NEAR(body.view->transform().localRotation().w, 1.0f, 1e-6f);  // no pitch
}

TEST_F(LookTest, NothingTurnsWhileCanMoveIsFalse) {
    Build(1, 3);
    body.look->canMove = false;
    Quat before = body.view->transform().localRotation();
    for (int i = 0; i < 5; ++i) body.look->Look(Vec2(1.0f, 1.0f));
    // Neither the angles nor the smoothed change may move, or the view would jump once movement is
    // allowed again.
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
    EXPECT_EQ(body.look->appliedMouseDelta, Vec2(0.0f));
    EXPECT_EQ(body.view->transform().localRotation(), before);
}

// The expected value is setting x lookSensitivity x 2: 0.5 x 3 x 2 = 3 and 0.1 x 2 x 2 = 0.4. A
// missing setting counts as 0.
TEST_F(LookTest, PrepareUsesTheStoredSensitivityWithTheFactor2) {
    struct Case {
        bool stored;
        float setting;
        float lookSensitivity;
        float expected;
    } cases[] = {{true, 0.5f, 3, 3}, {true, 0.1f, 2, 0.4f}, {false, 0, 3, 0}};
    for (const Case& c : cases) {
        // Without this the last case would still find the 0.1 stored by the case before it.
        settings->DeleteAll();
        if (c.stored) settings->SetFloat("sensitivity", c.setting);
        Start([&](Scene& s) {
            Controls(s, 0, 0, c.lookSensitivity, 1);
            body = MakeBody(s);
        });
        Frames(1);
        EXPECT_FLOAT_EQ(body.look->sensitivity, c.expected) << c.setting << " x " << c.lookSensitivity;
        EXPECT_EQ(body.look->controls.get(), engine.scene().FindFirst<FPSControls>());
    }
}

TEST_F(LookTest, WithoutAStoredSensitivityTheStickDoesNotTurnTheView) {
    // Build is not used because it always stores a sensitivity.
    Start([&](Scene& s) {
        controls = &Controls(s);
        body = MakeBody(s);
    });
    Frames(1);
    Enable(body, *controls);
    for (int i = 0; i < 5; ++i) body.look->Look(Vec2(1.0f, 1.0f));
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
}

TEST_F(LookTest, PrepareZeroesTheAnglesButKeepsTheSmoothedChange) {
    Build(5);
    // Three calls leave a smoothed change of 2.44 on each axis, so keeping it can be told apart
    // from clearing it.
    for (int i = 0; i < 3; ++i) body.look->Look(Vec2(1.0f, 1.0f));
    Vec2 applied = body.look->appliedMouseDelta;
    body.look->Prepare();
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
    EXPECT_EQ(body.look->appliedMouseDelta, applied);
}

TEST_F(LookTest, ASceneWithoutControlsLogsItAndTheLookStaysStill) {
    // The setting is stored, so the missing controls are the only reason for the look to stay
    // still.
    settings->SetFloat("sensitivity", 1);
    Start([&](Scene& s) { body = MakeBody(s); });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("FirstPersonLook on 'Player/View'")));
    // Set by hand, as there are no controls to give them. With movement allowed and no lag, a turn
    // would show in the angles after a single call.
    body.look->canMove = true;
    body.look->smoothing = 1;
    body.look->Look(Vec2(1.0f, 1.0f));
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
}

TEST_F(LookTest, NonFiniteInputIsTakenAsNoDeflection) {
    Build(1, 2);
    body.look->Look(Vec2(1.0f, 0.0f));
    // Both axes count as 0, so with smoothing 1 the applied change drops to 0 at once and the yaw
    // stays at the 2 degrees of the first call. A NaN let into the angles would remain in every
    // later sum.
    body.look->Look(Vec2(std::nanf(""), INFINITY));
    EXPECT_TRUE(std::isfinite(body.look->currentMouseLook.x));
    EXPECT_FLOAT_EQ(body.look->currentMouseLook.x, 2.0f);
    EXPECT_EQ(body.look->appliedMouseDelta, Vec2(0.0f));
}

}  // namespace
}  // namespace game::testing
