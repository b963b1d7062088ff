// Walking: the displacement along the body's own axes, the walk animation threshold, the
// character model taken along, and Reset.

#include <cmath>

#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

using engine::Euler;
using engine::Quat;

// Drives a fixture body by calling Move, Look and Reset directly and compares the poses with
// values worked out by hand. Move shifts the transform at once, so positions are read right after
// the call, with no frame in between. Build gives the usual enabled body; tests about the start
// step, or about a body without children, call Start themselves. Where the rigid body could add
// motion of its own, it is made kinematic first, so that the difference from the start position
// comes from Move alone.
class MovementTest : public ExplorerTest {
protected:
    // The sensitivity is stored before the scene exists because the look takes it up when it
    // starts. One frame then runs the start steps, and only after that is the body enabled with
    // the values from the controls. With withModel false, model stays unfilled, so such a test
    // must not touch model.animator or model.object.
    void Build(bool withModel = true, Vec3 at = Vec3(0.0f)) {
        settings->SetFloat("sensitivity", 0.5f);
        Start([&](Scene& s) {
            Floor(s);
            controls = &Controls(s, 2, 3, 1, 1);
            body = MakeBody(s, at);
            if (withModel) model = MakeModel(s);
        });
        Frames(1);
        Enable(body, *controls);
    }
    Vec3 Position() const { return body.object->transform().position(); }

    // Points into the scene that Build made, which owns the component.
    FPSControls* controls = nullptr;
    Body body;
    Model model;
};

TEST_F(MovementTest, MoveDisplacesTheBodyAlongItsOwnAxesBySpeedTimesFrameTime) {
    Build();
    body.rigidbody->isKinematic = true;  // only Move moves it
    body.object->transform().SetRotation(Euler(0, 90, 0));  // forward is +x, right is -z
    Frames(1);
    Vec3 start = Position();
    body.walker->Move(Vec2(0.0f, 1.0f));
    ExpectNear(Position(), start + Vec3(2 * kFrame, 0, 0));
    body.walker->Move(Vec2(0.5f, 0.0f));
    // Each expectation counts from the same start, so the moves add up. Half a deflection to the
    // right at speed 2 gives 0.5 * 2 * kFrame along -z.
    ExpectNear(Position(), start + Vec3(2 * kFrame, 0, -0.5f * 2 * kFrame));
    body.walker->Move(Vec2(-1.0f, -1.0f));
    // A diagonal is not shortened to unit length: (-1, -1) moves the full 2 * kFrame on both axes.
    // Backwards cancels the first move in x, and left takes z from -kFrame to +kFrame.
    ExpectNear(Position(), start + Vec3(2 * kFrame - 2 * kFrame, 0, -0.5f * 2 * kFrame + 2 * kFrame));
}

TEST_F(MovementTest, TheMoveFollowsTheScaledFrameTime) {
    Build();
    body.rigidbody->isKinematic = true;
    ASSERT_TRUE(engine.time().SetTimeScale(0.5f));
    // Runs after the scale is set, so that Move sees a scaled frame: 2 * kFrame * 0.5 is one
    // kFrame of distance.
    Frames(1);
    Vec3 start = Position();
    body.walker->Move(Vec2(0.0f, 1.0f));
    ExpectNear(Position(), start + Vec3(0, 0, 2 * kFrame * 0.5f));
}

// The squared length of a stick deflection that is exactly 0.1 in float arithmetic.
Vec2 ExactlyTenth() {
    // The square of the rounded root may miss 0.1f by a rounding step, so x is nudged one float at
    // a time, up when the square is too small and down otherwise. The loop gives up after 8 steps.
    float x = std::sqrt(0.1f);
    for (int i = 0; i < 8 && x * x != 0.1f; ++i) x = std::nextafter(x, x * x < 0.1f ? 1.0f : 0.0f);
    return Vec2(x, 0.0f);
}

TEST_F(MovementTest, TheWalkAnimationStartsAboveASquaredDeflectionOf01) {
    const Vec2 tenth = ExactlyTenth();
    // Catches the case where the search above gave up; the boundary row below would then not lie
    // on the boundary.
    ASSERT_EQ(glm::dot(tenth, tenth), 0.1f);
    // The threshold is strict and applies to the squared length: exactly 0.1 does not walk, (0,
    // -0.32) gives 0.1024 and does, (0.2, 0.2) gives 0.08 and does not.
    struct Case {
        Vec2 dir;
        bool walking;
    } cases[] = {
        {Vec2(0.0f), false},
        {tenth, false},
        {Vec2(tenth.x, 0.0f) * 1.001f, true},
        {Vec2(0.0f, -0.32f), true},
        {Vec2(0.2f, 0.2f), false},
        {Vec2(1.0f, 1.0f), true},
    };
    Build();
    // All rows use one body, so the order matters: (0.2, 0.2) follows a walking row and shows that
    // Move also clears the flag.
    for (const Case& c : cases) {
        body.walker->Move(c.dir);
        EXPECT_EQ(model.animator->GetBool("Walk"), c.walking) << c.dir.x << ", " << c.dir.y;
    }
}

TEST_F(MovementTest, TheCharacterModelIsFoundAndMovesAndTurnsWithTheBody) {
    Build(true, Vec3(1.0f, 0.0f, 2.0f));
    ASSERT_EQ(body.walker->character.get(), model.character);
    EXPECT_EQ(model.object->transform().parent(), &body.holder->transform());
    ExpectNear(model.object->transform().position(), Vec3(3.0f, 0.0f, 0.0f), 0.05f);  // world pose kept

    body.rigidbody->isKinematic = true;
    // About (2, 0, -2), from the model at (3, 0, 0) and the body at (1, 0, 2). A quarter turn
    // takes z to x and x to -z, so it becomes about (-2, 0, -2) below.
    Vec3 offset = model.object->transform().position() - Position();
    body.walker->Move(Vec2(0.0f, 1.0f));
    ExpectNear(model.object->transform().position() - Position(), offset);
    body.object->transform().SetRotation(Euler(0, 90, 0));
    ExpectNear(model.object->transform().position() - Position(), Vec3(offset.z, offset.y, -offset.x), 1e-3f);
}

TEST_F(MovementTest, WithoutACharacterModelWalkingStillWorks) {
    Build(false);
    body.rigidbody->isKinematic = true;
    EXPECT_EQ(body.walker->character.get(), nullptr);
    Vec3 start = Position();
    body.walker->Move(Vec2(0.0f, 1.0f));
    EXPECT_GT(Position().z, start.z);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MovementTest, NothingMovesWhileCanMoveIsFalse) {
    Build();
    body.rigidbody->isKinematic = true;
    body.walker->canMove = false;
    // Set beforehand so that a blocked Move that cleared the flag would show up.
    model.animator->SetBool("Walk", true);
    Vec3 start = Position();
    body.walker->Move(Vec2(1.0f, 1.0f));
    EXPECT_EQ(Position(), start);
    EXPECT_TRUE(model.animator->GetBool("Walk"));  // not touched either
}

TEST_F(MovementTest, StartRecordsTheLocalPoseOfTheBodyAndTheView) {
    Start([&](Scene& s) {
        Controls(s);
        body = MakeBody(s, Vec3(1, 2, 3));
        body.rigidbody->isKinematic = true;
        // Both rotations are set while the scene is built, so they are in place before the walker
        // records them. The view's is local to the body, which keeps the 30 degree yaw out of
        // cameraStartRot.
        body.object->transform().SetRotation(Euler(0, 30, 0));
        body.view->transform().SetLocalRotation(Euler(10, 0, 0));
    });
    Frames(1);
    ExpectNear(body.walker->startPos, Vec3(1, 2, 3));
    EXPECT_LT(engine::Angle(body.walker->startRot, Euler(0, 30, 0)), 1e-3f);
    EXPECT_LT(engine::Angle(body.walker->cameraStartRot, Euler(10, 0, 0)), 1e-3f);
}

TEST_F(MovementTest, ResetPutsTheBodyBackAndRestartsTheLookWithTheFactor2) {
    Build(true, Vec3(1, 0, 1));
    // With 5, a Look takes in one fifth of the new change and keeps four fifths of the old one,
    // hence the factor 0.8 below.
    body.look->smoothing = 5;
    for (int i = 0; i < 30; ++i) {
        body.walker->Move(Vec2(0.3f, 1.0f));
        body.look->Look(Vec2(1.0f, 0.5f));
        Frames(1);
    }
    body.look->sensitivity = 123;  // as if the panel had changed it
    // Without real displacement the position check after Reset would prove nothing.
    ASSERT_GT(glm::length(Position() - Vec3(1, 0, 1)), 0.5f);

    body.walker->Reset();
    ExpectNear(body.object->transform().localPosition(), Vec3(1, 0, 1));
    EXPECT_LT(engine::Angle(body.object->transform().localRotation(), body.walker->startRot), 1e-3f);
    EXPECT_LT(engine::Angle(body.view->transform().localRotation(), body.walker->cameraStartRot), 1e-3f);
    EXPECT_EQ(body.look->currentMouseLook, Vec2(0.0f));
    EXPECT_FLOAT_EQ(body.look->sensitivity, 1.0f * 0.5f * 2);

    // The next Look recomputes both rotations from the zeroed angles plus what is left of
    // the smoothed change.
    Vec2 applied = body.look->appliedMouseDelta;
    // Reset leaves the smoothed change in place; were it zero, the comparisons below would hold
    // trivially.
    ASSERT_GT(applied.x, 0.0f);
    body.look->Look(Vec2(0.0f));
    EXPECT_NEAR(body.look->currentMouseLook.x, applied.x * 0.8f, 1e-4f);
    EXPECT_NEAR(body.look->currentMouseLook.y, applied.y * 0.8f, 1e-4f);
    // The body turns by the x part alone, although y is not zero either.
    EXPECT_NEAR(engine::Angle(body.object->transform().localRotation(), body.walker->startRot), applied.x * 0.8f,
                1e-2f);
}

TEST_F(MovementTest, ResetLeavesTheVelocityAlone) {
    Build();
    Frames(5);
    body.rigidbody->velocity = Vec3(0.0f, 3.0f, 1.0f);
    // No frame runs between setting the velocity and reading it, so physics cannot alter it and an
    // exact comparison is right.
    body.walker->Reset();
    EXPECT_EQ(body.rigidbody->velocity, Vec3(0.0f, 3.0f, 1.0f));
}

TEST_F(MovementTest, ResetBeforeTheStartStepKeepsTheBodyWhereItIs) {
    Start([&](Scene& s) {
        Controls(s);
        body = MakeBody(s, Vec3(4, 0, 4));
        // Called while the scene is still being built, before a start pose is recorded. The body
        // stands away from the origin so that a jump to an unrecorded pose would be seen.
        body.walker->Reset();
    });
    ExpectNear(body.object->transform().position(), Vec3(4, 0, 4));
}

TEST_F(MovementTest, ABodyWithoutItsChildrenIsReportedAndStillWalks) {
    Start([&](Scene& s) {
        Controls(s);
        // A character model is present, though the body has no holder child to put it under.
        MakeModel(s);
        GameObject& bare = s.CreateObject("Bare");
        body.walker = &bare.AddComponent<FirstPersonMovement>();
        body.object = &bare;
    });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("FirstPersonMovement on 'Bare'")));
    body.walker->canMove = true;
    body.walker->speed = 1;
    body.walker->Move(Vec2(0.0f, 1.0f));
    ExpectNear(Position(), Vec3(0, 0, kFrame));
    body.walker->Reset();
    ExpectNear(Position(), Vec3(0.0f));
}

}  // namespace
}  // namespace game::testing
