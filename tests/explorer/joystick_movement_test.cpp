// The stick bridges: the left stick walks, the right one looks, every frame; the stick
// fades while pressed; the body's physics is switched with the pointer release.

#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

using Type = JoystickMovement::JoystickType;
using engine::InputEvent;

// Canvas units are pixels (1080 x 1920 reference on a 1080 x 1920 screen).
constexpr Vec2 kScreenCentre{540, 960};
// Offsets from the canvas centre, which put the left stick at screen position (240, 360) and the
// right one at (840, 360).
constexpr Vec2 kLeftAt{-300, -600};
constexpr Vec2 kRightAt{300, -600};

// Input takes two routes here. Most tests hold a joystick directly and run frames, so the bridges
// pass its value on to the walk or the look; the pointer tests queue mouse events instead, which
// also reach the handlers that fade the stick.
class JoystickMovementTest : public ExplorerTest {
protected:
    // Without a body the bridges have nothing to drive, which one test needs. extraLeft adds more
    // sticks of the left type, each with its own bridge.
    void Build(bool withBody = true, int extraLeft = 0) {
        // Stored before the scene starts, because the look takes its sensitivity from the setting
        // in its start step.
        settings->SetFloat("sensitivity", 0.5f);  // look sensitivity 1 x 0.5 x 2 = 1
        Start([&](Scene& s) {
            Floor(s);
            controls = &Controls(s, 2, 3, 1, 1);
            if (withBody) body = MakeBody(s);
            GameObject& canvas = Canvas(s);
            left = MakeStick(s, canvas, "Left stick", Type::Left, kLeftAt);
            right = MakeStick(s, canvas, "Right stick", Type::Right, kRightAt);
            // The extra sticks stand 400 units apart, the first at y = -600 + 400 = -200, so they
            // do not share a position with the left stick.
            for (int i = 0; i < extraLeft; ++i)
                extra.push_back(MakeStick(s, canvas, "Left stick " + std::to_string(i + 2), Type::Left,
                                          kLeftAt + Vec2(0.0f, 400.0f * static_cast<float>(i + 1))));
        });
        // The bridges look up their stick, walk and look in their start step, which waits for the
        // first frame.
        Frames(1);
        if (withBody) {
            Enable(body, *controls);
            body.rigidbody->isKinematic = true;  // walking measured without physics
        }
    }
    // Moves the pointer to the place first and then sends the button event, both within one frame.
    // When this returns, the frame has handled them and the effects can be checked.
    void Mouse(InputEvent::Kind kind, Vec2 at) {
        InputEvent move{};
        move.kind = InputEvent::Kind::MouseMove;
        move.position = at;
        input->Queue(move);
        InputEvent e{};
        e.kind = kind;
        e.position = at;
        input->Queue(e);
        Frames(1);
    }
    Vec3 Position() const { return body.object->transform().position(); }

    FPSControls* controls = nullptr;
    Body body;
    Stick left, right;
    std::vector<Stick> extra;
};

TEST_F(JoystickMovementTest, TheBridgesFindTheirPartners) {
    Build();
    // Both bridges find the walk and the look alike, whatever their type; the type only decides
    // which of the two gets the stick's value.
    for (const Stick* k : {&left, &right}) {
        EXPECT_EQ(k->bridge->joystick.get(), k->joystick);
        EXPECT_EQ(k->bridge->alphaValue.get(), k->group);
        EXPECT_EQ(k->bridge->moveScript.get(), body.walker);
        EXPECT_EQ(k->bridge->lookScript.get(), body.look);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JoystickMovementTest, TheLeftStickWalksAndTheRightStickTurnsTheWalk) {
    Build();
    Vec3 start = Position();
    left.joystick->Hold(Vec2(0.0f, 1.0f));
    Frames(10);
    // Speed 2 over ten frames of 0.02 s makes 0.4 units along +z.
    ExpectNear(Position(), start + Vec3(0.0f, 0.0f, 10 * 2 * kFrame));

    // 90 degrees to the right at one degree a frame, then forward walks along +x.
    left.joystick->Release();
    // The left stick is released first so that the body turns on the spot and the next walk is
    // measured in one direction only.
    right.joystick->Hold(Vec2(1.0f, 0.0f));
    Frames(90);
    right.joystick->Release();
    EXPECT_NEAR(body.look->currentMouseLook.x, 90.0f, 1e-3f);
    // The start is read again after the turn, so the five frames along +x count alone: 5 x 2 x
    // 0.02 = 0.2 units.
    start = Position();
    left.joystick->Hold(Vec2(0.0f, 1.0f));
    Frames(5);
    ExpectNear(Position(), start + Vec3(5 * 2 * kFrame, 0.0f, 0.0f), 1e-3f);
}

TEST_F(JoystickMovementTest, TheStickValueIsTakenWithoutItsSnapping) {
    Build();
    right.joystick->snapX = right.joystick->snapY = true;
    // Neither value is a full deflection, so snapping would change both to 1 and the difference
    // shows on each axis.
    right.joystick->Hold(Vec2(0.5f, 0.25f));
    ASSERT_EQ(right.joystick->Direction(), Vec2(1.0f, 1.0f));  // what the snapped axes read
    Frames(1);
    // Sensitivity and smoothing are both 1, so the applied change after one frame equals the
    // stick's raw value.
    EXPECT_NEAR(body.look->appliedMouseDelta.x, 0.5f, 1e-6f);
    EXPECT_NEAR(body.look->appliedMouseDelta.y, 0.25f, 1e-6f);
}

TEST_F(JoystickMovementTest, AReleasedRightStickStillLooksSoTheSmoothedChangeDecays) {
    Build();
    body.look->smoothing = 5;
    right.joystick->Hold(Vec2(1.0f, 0.0f));
    // With smoothing 5 each frame closes a fifth of the gap to 5 x 1 = 5. After 60 frames less
    // than 0.00001 of the gap is left, so the change counts as settled.
    Frames(60);
    const float held = body.look->appliedMouseDelta.x;
    ASSERT_NEAR(held, 5.0f, 1e-3f);
    right.joystick->Release();
    float expected = held;
    for (int i = 0; i < 4; ++i) {
        const float yaw = body.look->currentMouseLook.x;
        Frames(1);
        // The released stick keeps sending zero, and each frame again closes a fifth of the gap:
        // 5, 4, 3.2, 2.56, 2.048. If the bridge stopped calling Look on release, the change would
        // freeze instead.
        expected *= 0.8f;
        EXPECT_NEAR(body.look->appliedMouseDelta.x, expected, 1e-4f);
        EXPECT_NEAR(body.look->currentMouseLook.x - yaw, expected, 1e-3f);  // still turning, less each frame
    }
}

TEST_F(JoystickMovementTest, TheWalkAnimationFollowsTheLeftStick) {
    Model model;
    settings->SetFloat("sensitivity", 0.5f);
    Start([&](Scene& s) {
        controls = &Controls(s);
        body = MakeBody(s);
        model = MakeModel(s);
        left = MakeStick(s, Canvas(s), "Left stick", Type::Left, kLeftAt);
    });
    Frames(1);
    Enable(body, *controls);
    // Half a deflection is enough to count as walking; the animation is a yes or no, not a measure
    // of speed.
    left.joystick->Hold(Vec2(0.0f, 0.5f));
    Frames(1);
    EXPECT_TRUE(model.animator->GetBool("Walk"));
    left.joystick->Release();
    Frames(1);
    EXPECT_FALSE(model.animator->GetBool("Walk"));  // the released stick still calls Move, with (0, 0)
}

TEST_F(JoystickMovementTest, TwoBridgesOfTheSameTypeAddUp) {
    Build(true, 1);
    Vec3 start = Position();
    left.joystick->Hold(Vec2(0.0f, 1.0f));
    extra[0].joystick->Hold(Vec2(0.0f, 1.0f));
    Frames(5);
    // Each bridge makes its own Move call in a frame, so two sticks cover twice the distance: 2 x
    // 5 x 2 x 0.02 = 0.4 units.
    ExpectNear(Position(), start + Vec3(0.0f, 0.0f, 2 * 5 * 2 * kFrame));
}

TEST_F(JoystickMovementTest, SticksDoNothingUntilTheBodyIsEnabled) {
    Build();
    // Build has enabled the body, so it is switched off again here. The checks below compare
    // exactly, since not even a tiny movement is allowed.
    Enable(body, *controls, false);
    Vec3 start = Position();
    left.joystick->Hold(Vec2(0.0f, 1.0f));
    right.joystick->Hold(Vec2(1.0f, 1.0f));
    Frames(5);
    EXPECT_EQ(Position(), start);
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
}

TEST_F(JoystickMovementTest, APressedStickFadesOutAndComesBackWhenLetGo) {
    Build();
    const Vec2 leftOnScreen = kScreenCentre + kLeftAt;
    // The press lands 60 pixels right of the stick's centre, inside the stick but off its middle,
    // so it deflects the stick to the right at once.
    Mouse(InputEvent::Kind::MouseDown, leftOnScreen + Vec2(60.0f, 0.0f));
    EXPECT_FLOAT_EQ(left.group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(right.group->alpha, 1.0f);
    EXPECT_TRUE(left.joystick->isActive());
    // Read after the press has been handled, so the next frame alone must show that the held stick
    // keeps walking.
    Vec3 start = Position();
    Frames(1);
    EXPECT_GT(Position().x, start.x);  // the dragged stick walks to the right
    Mouse(InputEvent::Kind::MouseUp, leftOnScreen + Vec2(60.0f, 0.0f));
    EXPECT_FLOAT_EQ(left.group->alpha, 1.0f);

    Mouse(InputEvent::Kind::MouseDown, kScreenCentre);  // elsewhere: no stick fades
    EXPECT_FLOAT_EQ(left.group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(right.group->alpha, 1.0f);
}

TEST_F(JoystickMovementTest, SetCursorReleasesThePointerAndSwitchesTheBodysPhysics) {
    Build();
    struct Case {
        bool useUnlock;
        bool canMove;
        bool kinematic;
    } cases[] = {{false, true, false}, {false, false, true}, {false, true, false}, {true, false, true}};
    // The cases alternate, starting from the kinematic body that Build leaves, so each one has to
    // flip the flag and none can pass by leaving it as it was. UnlockCursor must act like
    // SetCursor(false).
    for (const Case& c : cases) {
        // Locked and hidden again before each case, or the release by an earlier case would hide a
        // later one that does nothing.
        input->lockMode = engine::PointerLockMode::Locked;
        input->pointerVisible = false;
        if (c.useUnlock) right.bridge->UnlockCursor();
        else left.bridge->SetCursor(c.canMove);
        EXPECT_EQ(input->lockMode, engine::PointerLockMode::None);
        EXPECT_TRUE(input->pointerVisible);
        EXPECT_EQ(body.rigidbody->isKinematic, c.kinematic) << c.canMove;
    }
}

TEST_F(JoystickMovementTest, AKinematicBodyIgnoresGravityButTheStickStillMovesIt) {
    Build();
    body.object->transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    left.bridge->SetCursor(false);
    left.joystick->Hold(Vec2(0.0f, 1.0f));
    Frames(10);
    // The height must stay at exactly 2 while the stick still adds its 0.4 units along +z.
    ExpectNear(Position(), Vec3(0.0f, 2.0f, 10 * 2 * kFrame));

    left.bridge->SetCursor(true);  // dynamic: it falls
    // Ten steps of 0.02 s fall about 0.2 units, which puts the body near 1.8, well under the limit
    // checked here.
    Frames(10);
    EXPECT_LT(Position().y, 1.9f);
}

TEST_F(JoystickMovementTest, SetCursorBeforeTheBridgesStartStepStillReachesTheBody) {
    // Build is not used because it runs a frame, and the bridge's start step must not have
    // happened yet.
    Start([&](Scene& s) {
        body = MakeBody(s);
        body.rigidbody->isKinematic = true;
        left = MakeStick(s, Canvas(s), "Left stick", Type::Left, kLeftAt);
    });
    ASSERT_FALSE(left.bridge->wasStarted());
    // The start step has not found the body, so SetCursor must look for it by itself.
    left.bridge->SetCursor(true);
    EXPECT_FALSE(body.rigidbody->isKinematic);
}

TEST_F(JoystickMovementTest, WithoutABodySetCursorOnlyReleasesThePointer) {
    Build(false);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("JoystickMovement on 'Canvas/Left stick'")));
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("JoystickMovement on 'Canvas/Right stick'")));
    // Another mode than the locked one, so the release is shown to work from there as well.
    input->lockMode = engine::PointerLockMode::Confined;
    left.bridge->SetCursor(true);
    EXPECT_EQ(input->lockMode, engine::PointerLockMode::None);
    left.joystick->Hold(Vec2(1.0f, 1.0f));
    right.joystick->Hold(Vec2(1.0f, 1.0f));
    Frames(3);  // nothing to feed, nothing breaks
}

TEST_F(JoystickMovementTest, ABridgeWithoutAStickOrCanvasGroupIsReported) {
    JoystickMovement* bridge = nullptr;
    Start([&](Scene& s) {
        Controls(s);
        body = MakeBody(s);
        bridge = &s.CreateObject("Loose").AddComponent<JoystickMovement>();
    });
    // The first frame runs the start step, which reports the missing parts; the second shows that
    // the work of later frames copes without them.
    Frames(2);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("JoystickMovement on 'Loose'")));
    // The pointer handlers are called directly, since an object outside a canvas gets no presses.
    // With no group to fade they must do nothing.
    bridge->OnPointerDown(engine::PointerEvent{});
    bridge->OnPointerUp(engine::PointerEvent{});
}

}  // namespace
}  // namespace game::testing
