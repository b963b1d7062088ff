// Velocity changes from forces, torques, gravity and drag.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Checks how a rigid body's velocity answers forces, torques, gravity and drag, with expected
// values worked out by hand from the step length, 0.02 s. The tests build a small scene, run
// frames, act on the body through its fields or Add calls, then read the velocity back before or
// after further frames. Two tables share one case type, and the tests that walk them rebuild the
// scene for each row. A body reference lasts only until the next build, which replaces the scene
// that owns it.
class ForcesTest : public PhysicsTest {
protected:
    // A floating sphere (radius 0.5) without gravity or drag.
    RigidBody& Floating(float mass) {
        // Filled in by the callback while Build runs, so it can be dereferenced straight after.
        RigidBody* body = nullptr;
        Build([&](Scene& s) { body = &Ball(s, "Ball", Vec3(0.0f), 0.5f, mass, false); });
        return *body;
    }
};

// One row for either table. In the torque table the change is an angular velocity about x instead
// of a velocity along x.
struct ModeCase {
    const char* name;
    ForceMode mode;
    float mass;
    // Its unit follows the mode: a force, an acceleration, an impulse or a plain change of
    // velocity.
    float amount;
    float expectedChange;  // along x, after one step
    bool atOnce;           // visible before the step
};

// The masses lie on both sides of 1, so a missing or doubled division shows up: an impulse of 10
// gives 10 / 2 = 5 and 10 / 0.5 = 20, while acceleration and velocity change give the same result
// for both.
const ModeCase kForceCases[] = {
    {"force, mass 2", ForceMode::Force, 2, 10, 10 * kStep / 2, false},        // 0.1
    {"force, mass 0.5", ForceMode::Force, 0.5f, 10, 10 * kStep / 0.5f, false},  // 0.4
    {"acceleration, mass 2", ForceMode::Acceleration, 2, 10, 10 * kStep, false},  // 0.2
    {"acceleration, mass 0.5", ForceMode::Acceleration, 0.5f, 10, 10 * kStep, false},
    {"impulse, mass 2", ForceMode::Impulse, 2, 10, 5, true},
    {"impulse, mass 0.5", ForceMode::Impulse, 0.5f, 10, 20, true},
    {"velocity change, mass 2", ForceMode::VelocityChange, 2, 5, 5, true},
    {"velocity change, mass 0.5", ForceMode::VelocityChange, 0.5f, 5, 5, true},
};

TEST_F(ForcesTest, EachForceModeChangesVelocityByItsRule) {
    for (const ModeCase& c : kForceCases) {
        SCOPED_TRACE(c.name);
        RigidBody& rb = Floating(c.mass);
        Frames(1);  // settle into the world
        // Starting at 1 rather than 0 proves that the force adds to the velocity and does not
        // replace it.
        rb.velocity = Vec3(1, 0, 0);
        rb.AddForce(Vec3(c.amount, 0, 0), c.mode);
        // Impulses and velocity changes show at once: 1 + 20 = 21 for the impulse on mass 0.5.
        // Forces and accelerations still read 1 here and act in the next step.
        EXPECT_NEAR(rb.velocity.x, c.atOnce ? 1 + c.expectedChange : 1, 1e-5f);
        Frames(1);
        EXPECT_NEAR(rb.velocity.x, 1 + c.expectedChange, 1e-5f);
        EXPECT_NEAR(rb.velocity.y, 0, 1e-6f);
        // A force lasts one step; later steps keep the velocity.
        Frames(1);
        EXPECT_NEAR(rb.velocity.x, 1 + c.expectedChange, 1e-5f);
    }
    EXPECT_TRUE(Errors().empty());
}

// A sphere of radius 0.5 and mass 2 has the inertia 0.4 m r^2 = 0.2 about every axis.
const ModeCase kTorqueCases[] = {
    {"torque", ForceMode::Force, 2, 1, 1 / 0.2f * kStep, false},          // 0.1
    {"angular acceleration", ForceMode::Acceleration, 2, 1, kStep, false},  // 0.02
    {"torque impulse", ForceMode::Impulse, 2, 1, 5, true},
    {"angular velocity change", ForceMode::VelocityChange, 2, 1, 1, true},
    {"torque, mass 4", ForceMode::Force, 4, 1, 1 / 0.4f * kStep, false},
    {"torque impulse, mass 4", ForceMode::Impulse, 4, 1, 2.5f, true},
};

TEST_F(ForcesTest, EachTorqueModeChangesAngularVelocityByItsRule) {
    for (const ModeCase& c : kTorqueCases) {
        SCOPED_TRACE(c.name);
        RigidBody& rb = Floating(c.mass);
        Frames(1);
        // The inertia is read after a frame has run. Mass 4 gives 0.4 * 4 * 0.25 = 0.4, so an
        // impulse of 1 turns it at 1 / 0.4 = 2.5.
        EXPECT_NEAR(rb.inertiaTensor().x, 0.4f * c.mass * 0.25f, 1e-6f);
        rb.AddTorque(Vec3(c.amount, 0, 0), c.mode);
        EXPECT_NEAR(rb.angularVelocity.x, c.atOnce ? c.expectedChange : 0, 1e-5f);
        Frames(1);
        EXPECT_NEAR(rb.angularVelocity.x, c.expectedChange, 1e-5f);
        EXPECT_NEAR(rb.angularVelocity.z, 0, 1e-6f);
    }
}

// No frame runs before the impulse here, unlike in the table test. It must not be lost: after the
// first step the full 1 / 0.2 = 5 is there.
TEST_F(ForcesTest, TorqueImpulseBeforeTheFirstStepWaitsForTheInertia) {
    RigidBody& rb = Floating(2);
    rb.AddTorque(Vec3(0, 1, 0), ForceMode::Impulse);
    Frames(1);
    EXPECT_NEAR(rb.angularVelocity.y, 5, 1e-5f);
}

TEST_F(ForcesTest, RelativeForcesUseTheBodysOwnAxes) {
    RigidBody& rb = Floating(1);
    rb.transform().SetRotation(Euler(0, 90, 0));  // forward is now +x
    Frames(1);
    // VelocityChange leaves mass and inertia out and needs no step, so only the turn from local +z
    // to world +x is tested.
    rb.AddRelativeForce(Vec3(0, 0, 2), ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity.x, 2, 1e-5f);
    EXPECT_NEAR(rb.velocity.z, 0, 1e-5f);
    rb.AddRelativeTorque(Vec3(0, 0, 3), ForceMode::VelocityChange);
    EXPECT_NEAR(rb.angularVelocity.x, 3, 1e-5f);
}

TEST_F(ForcesTest, ForceAtAPointAlsoTurnsTheBody) {
    RigidBody& rb = Floating(2);
    Frames(1);
    // An impulse along +z one metre to the right of the centre: (1,0,0) x (0,0,2) = (0,-2,0).
    rb.AddForceAtPosition(Vec3(0, 0, 2), Vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity.z, 1, 1e-5f);
    // The turn of -2 is divided by the inertia 0.2, giving -10, while the push itself gives 2 / 2
    // = 1 along z.
    EXPECT_NEAR(rb.angularVelocity.y, -2 / 0.2f, 1e-4f);
}

TEST_F(ForcesTest, KinematicBodiesIgnoreForces) {
    RigidBody& rb = Floating(1);
    rb.isKinematic = true;
    Frames(1);
    // One mode that acts at once and one that waits for the step. If the first got through, the
    // body would move 100 * 0.02 = 2 m per frame.
    rb.AddForce(Vec3(100, 0, 0), ForceMode::VelocityChange);
    rb.AddForce(Vec3(100, 0, 0));
    Frames(2);
    EXPECT_NEAR(rb.transform().position().x, 0, 1e-6f);
}

TEST_F(ForcesTest, FrozenAxesDoNotTurnOrMove) {
    RigidBody& rb = Floating(2);
    rb.freezeRotationX = true;
    rb.freezePositionY = true;
    Frames(1);
    // Push and turn each have one frozen and one free axis, so the test also shows that freezing
    // one leaves the other alone: y still turns at 1 / 0.2 = 5.
    rb.AddTorque(Vec3(1, 1, 0), ForceMode::Impulse);
    rb.AddForce(Vec3(1, 1, 0), ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(rb.angularVelocity.x, 0, 1e-6f);
    EXPECT_NEAR(rb.angularVelocity.y, 5, 1e-5f);
    EXPECT_NEAR(rb.velocity.y, 0, 1e-6f);
    EXPECT_NEAR(rb.velocity.x, 1, 1e-5f);
}

TEST_F(ForcesTest, DragScalesVelocityEachStep) {
    RigidBody& rb = Floating(1);
    rb.drag = 2;
    rb.angularDrag = 1;
    Frames(1);
    rb.velocity = Vec3(10, 0, 0);
    rb.angularVelocity = Vec3(0, 4, 0);
    Frames(2);
    // Each step divides the velocity by 1 + drag * step. Two steps compound: 10 / 1.04 / 1.04 is
    // about 9.246, and 4 / 1.02 / 1.02 about 3.845.
    const float linear = 1 / (1 + 2 * kStep), angular = 1 / (1 + 1 * kStep);
    EXPECT_NEAR(rb.velocity.x, 10 * linear * linear, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity.y, 4 * angular * angular, 1e-4f);
}

TEST_F(ForcesTest, GravityActsOnBodiesThatUseIt) {
    RigidBody* falling = nullptr;
    RigidBody* floating = nullptr;
    Build([&](Scene& s) {
        falling = &Ball(s, "Falling", Vec3(0, 10, 0));
        floating = &Ball(s, "Floating", Vec3(5, 10, 0), 0.5f, 1, false);
    });
    Frames(5);
    // Five steps of 0.02 s give -9.81 * 0.1 = -0.981.
    EXPECT_NEAR(falling->velocity.y, -9.81f * 5 * kStep, 1e-4f);
    EXPECT_NEAR(floating->velocity.y, 0, 1e-6f);
    EXPECT_NEAR(floating->transform().position().y, 10, 1e-6f);
    EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(ForcesTest, GravitySwitchedMidRunActsFromTheNextStep) {
    RigidBody* rb = nullptr;
    // Mass 3 shows that the mass does not enter into the fall.
    Build([&](Scene& s) { rb = &Ball(s, "Ball", Vec3(0, 10, 0), 0.5f, 3); });
    Frames(5);
    ASSERT_TRUE(world.SetGravity(Vec3(2, 5, 0)));
    Frames(5);
    // The speed gained under the old gravity is kept and the new one adds to it: -0.981 + 0.5 =
    // -0.481.
    EXPECT_NEAR(rb->velocity.y, (-9.81f + 5) * 5 * kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity.x, 2 * 5 * kStep, 1e-5f);
}

TEST_F(ForcesTest, GravityChangeWakesSleepingBodies) {
    RigidBody* rb = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        rb = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(200);
    // Without this check the test could pass on a ball that had never fallen asleep.
    ASSERT_TRUE(rb->IsSleeping());
    world.SetGravity(Vec3(0, 9.81f, 0));
    Frames(10);
    EXPECT_FALSE(rb->IsSleeping());
    // The ball rests at 0.5, its radius above the floor's top at 0. Ten steps upward lift it by
    // about 0.2 m, well past the limit.
    EXPECT_GT(rb->transform().position().y, 0.6f);
}

}  // namespace
}  // namespace engine::physics_test
