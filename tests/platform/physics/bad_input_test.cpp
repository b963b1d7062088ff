// Bad values: one clear error naming the object, the value refused, the world going on.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Shared check for the tests below, which provoke one bad value at a time and then look at both
// the log and the state that was kept.
class BadInputTest : public PhysicsTest {
protected:
    void ExpectOneError(const std::string& object, const std::string& detail) {
        auto errors = Errors();
        // The message is built only when the count isn't 1, so errors[1] exists whenever the list
        // isn't empty; it shows the first surplus error. A failure here leaves only this helper,
        // and the calling test runs on.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors[1]);
        EXPECT_NE(errors[0].find("object '" + object + "'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(detail), std::string::npos) << errors[0];
        // Emptying the log lets the next call count new errors only, so a test can chain several
        // checks.
        engine.log().ClearCaptured();
    }
};

// One row per bad field. The add function sets the value while the scene is being built, so the
// collider never had a good shape to keep.
struct ShapeCase {
    const char* name;
    std::function<Collider&(GameObject&)> add;  // adds the collider with bad fields
    const char* detail;
    ColliderShape expected;  // what the collider holds afterwards: its defaults
};

// Sets no kind, so it relies on a default ColliderShape being a box.
ColliderShape BoxShape(Vec3 size) {
    ColliderShape s;
    s.size = size;
    return s;
}
ColliderShape SphereShape(float r) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = r;
    return s;
}
// Changes only the kind; the other fields must match what a default CapsuleCollider produces.
ColliderShape CapsuleShape() {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    return s;
}

// NaN has rows of its own because it compares false with everything: a check written as "size <=
// 0" would let it through. The detail texts are searched for as substrings, so some stop before
// the end of the message.
const ShapeCase kShapeCases[] = {
    {"box with a negative side", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<BoxCollider>(); c.size = Vec3(1, -2, 1); return c; },
     "BoxCollider size (1, -2, 1) must be positive", BoxShape(Vec3(1.0f))},
    {"box with a zero side", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<BoxCollider>(); c.size = Vec3(0, 1, 1); return c; },
     "BoxCollider size (0, 1, 1)", BoxShape(Vec3(1.0f))},
    {"box of NaN", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<BoxCollider>(); c.size = Vec3(NAN, 1, 1); return c; },
     "BoxCollider size (nan, 1, 1)", BoxShape(Vec3(1.0f))},
    {"sphere of zero radius", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<SphereCollider>(); c.radius = 0; return c; },
     "SphereCollider radius 0 must be positive", SphereShape(0.5f)},
    {"sphere with a NaN centre", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<SphereCollider>(); c.center = Vec3(0, NAN, 0); return c; },
     "SphereCollider center (0, nan, 0) is not finite", SphereShape(0.5f)},
    {"capsule of negative height", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<CapsuleCollider>(); c.height = -1; return c; },
     "CapsuleCollider height -1 must be positive", CapsuleShape()},
    {"capsule along a fourth axis", [](GameObject& o) -> Collider& { auto& c = o.AddComponent<CapsuleCollider>(); c.direction = 3; return c; },
     "CapsuleCollider direction 3 must be 0 (x), 1 (y) or 2 (z)", CapsuleShape()},
};

TEST_F(BadInputTest, BadShapesAtCreationFallBackToTheDefaultShape) {
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        Collider* collider = nullptr;
        RigidBody* ball = nullptr;
        Build([&](Scene& s) {
            collider = &c.add(Object(s, "Odd", Vec3(0.0f)));
            ball = &Ball(s, "Ball", Vec3(0, 3, 0));
        });
        // Checked before any frame has run, so the error must come from building the scene. It
        // also clears the log, which lets the last check of the round show that the error isn't
        // repeated in the following 100 frames.
        ExpectOneError("Odd", c.detail);
        EXPECT_EQ(collider->shape(), c.expected);
        // The world goes on: the ball lands on the default shape.
        Frames(100);
        // The default box has side 1 and its top at 0.5, so a ball resting on it has its centre
        // above that. A ball with nothing under it would fall past 0.4.
        EXPECT_GT(ball->transform().position().y, 0.4f);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(BadInputTest, BadShapeChangesAreRefusedAndThePreviousShapeKept) {
    BoxCollider* box = nullptr;
    Build([&](Scene& s) {
        box = StaticBox(s, "Crate", Vec3(0.0f), Vec3(2.0f)).GetComponent<BoxCollider>();
    });
    Frames(1);
    // Only one axis is bad, yet the whole vector is refused: the size goes back to (2, 2, 2), not
    // to (3, 2, 3).
    box->size = Vec3(3, 0, 3);
    Frames(1);
    ExpectOneError("Crate", "BoxCollider size (3, 0, 3) must be positive on every axis; kept the previous shape");
    EXPECT_EQ(box->size, Vec3(2.0f));
    // With the good size written back to the field, later frames find nothing to complain about.
    Frames(3);
    EXPECT_TRUE(Errors().empty());
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    // The kept box is 2 high around the origin, so the ray from above meets it at y = 1. A fall
    // back to the default side of 1 would give 0.5.
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
}

// The detail is the message expected at creation, where no earlier mass exists and 1 is kept.
struct MassCase {
    const char* name;
    float mass;
    const char* detail;
};

const MassCase kMassCases[] = {
    {"zero", 0, "RigidBody mass 0 must be positive; kept 1"},
    {"negative", -2, "RigidBody mass -2 must be positive; kept 1"},
    {"NaN", NAN, "RigidBody mass nan must be positive; kept 1"},
    {"infinite", INFINITY, "RigidBody mass inf must be positive; kept 1"},
};

TEST_F(BadInputTest, BadMassesAreRefused) {
    for (const MassCase& c : kMassCases) {
        SCOPED_TRACE(c.name);
        RigidBody* ball = nullptr;
        Build([&](Scene& s) { ball = &Ball(s, "Ball", Vec3(0.0f), 0.5f, c.mass, false); });
        ExpectOneError("Ball", c.detail);
        EXPECT_EQ(ball->mass, 1);
        // Later the same: the mass in use stays.
        ball->mass = 4;
        // This frame takes over the 4, which makes it the value to keep when the bad mass follows.
        Frames(1);
        ball->mass = c.mass;
        Frames(1);
        ExpectOneError("Ball", std::string("must be positive; kept 4"));
        EXPECT_EQ(ball->mass, 4);
        ball->AddForce(Vec3(8, 0, 0), ForceMode::Impulse);
        // Shows that the simulation uses the kept mass, not just that the field reads 4: an
        // impulse of 8 on mass 4 gives speed 2, where mass 1 would give 8. The change is readable
        // at once, without a frame.
        EXPECT_NEAR(ball->velocity.x, 2, 1e-5f);
    }
}

TEST_F(BadInputTest, NonFiniteForcesAreIgnored) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) { ball = &Ball(s, "Ball", Vec3(0.0f), 0.5f, 1, false); });
    Frames(1);
    // These calls check their arguments themselves, so the error is there without running a frame,
    // unlike bad fields, which are noticed in the next one.
    ball->AddForce(Vec3(NAN, 0, 0));
    ExpectOneError("Ball", "RigidBody.AddForce got (nan, 0, 0), which is not finite; ignored");
    ball->AddTorque(Vec3(0, INFINITY, 0), ForceMode::Impulse);
    ExpectOneError("Ball", "RigidBody.AddTorque got (0, inf, 0)");
    // The force is fine and only the position is bad; the call is still dropped as a whole.
    ball->AddForceAtPosition(Vec3(1, 0, 0), Vec3(NAN));
    ExpectOneError("Ball", "RigidBody.AddForceAtPosition");
    ball->MovePosition(Vec3(0, NAN, 0));
    ExpectOneError("Ball", "RigidBody.MovePosition");
    Frames(2);
    // Exact comparison is meant: a refused call must leave no trace, not even a small one.
    EXPECT_EQ(ball->velocity, Vec3(0.0f));
    EXPECT_EQ(ball->angularVelocity, Vec3(0.0f));
    EXPECT_EQ(ball->transform().position(), Vec3(0.0f));
}

TEST_F(BadInputTest, NonFiniteVelocitiesAndDragsAreRefused) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) { ball = &Ball(s, "Ball", Vec3(0.0f), 0.5f, 1, false); });
    // A good value first, so that the refusal has something other than zero to go back to.
    ball->velocity = Vec3(1, 0, 0);
    Frames(1);
    ball->velocity = Vec3(NAN, 0, 0);
    Frames(1);
    ExpectOneError("Ball", "RigidBody velocity (nan, 0, 0) is not finite; kept (1, 0, 0)");
    EXPECT_NEAR(ball->velocity.x, 1, 1e-6f);
    ball->angularVelocity = Vec3(0, 0, -INFINITY);
    Frames(1);
    ExpectOneError("Ball", "RigidBody angularVelocity (0, 0, -inf) is not finite");
    ball->drag = -1;
    Frames(1);
    ExpectOneError("Ball", "RigidBody drag -1 must be zero or more; kept 0");
    EXPECT_EQ(ball->drag, 0);
    // Four single frames ran at speed 1, three of them with a bad value waiting, and the distance
    // is still four full steps. A refusal costs no motion.
    EXPECT_NEAR(ball->transform().position().x, 4 * kStep, 1e-5f);
}

TEST_F(BadInputTest, BadGravityAndQueriesAreRefused) {
    // The box lies on the +z axis, in the path of the ray with the NaN length and around the
    // centre of the overlap test. Their empty results therefore come from the refusal, not from an
    // empty world.
    Build([&](Scene& s) { StaticBox(s, "Box", Vec3(0, 0, 5)); });
    EXPECT_FALSE(world.SetGravity(Vec3(0, NAN, 0)));
    // Gravity is refused at the call, through the return value, and the old vector stays in use.
    EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("gravity (0, nan, 0) is not finite; kept (0, -9.81, 0)"), std::string::npos);
    engine.log().ClearCaptured();

    RaycastHit hit;
    EXPECT_FALSE(world.Raycast(Vec3(NAN), Vec3(0, 0, 1), hit));
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit, NAN));
    EXPECT_FALSE(world.SphereCast(Vec3(0.0f), -1, Vec3(0, 0, 1), hit));
    EXPECT_FALSE(world.Linecast(Vec3(0.0f), Vec3(INFINITY)));
    EXPECT_TRUE(world.OverlapSphere(Vec3(0, 0, 5), NAN).empty());
    auto errors = Errors();
    // One error per refused query, in call order: index 0 is the ray from NaN and index 2 the
    // sphere cast. They start with "physics:" because a query belongs to no object.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("physics: Raycast from (nan, nan, nan)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("SphereCast radius -1 must be positive"), std::string::npos) << errors[2];
    // Good queries still work.
    EXPECT_TRUE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit));
}

TEST_F(BadInputTest, HugeForcesDoNotBreakTheWorld) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(1);
    // 3e38 is still a finite float, as the largest is about 3.4e38, so either call passes a check
    // for finite arguments. Their sum, 6e38, overflows to infinity, so the bad value arises only
    // from adding them up.
    ball->AddForce(Vec3(3e38f, 3e38f, 0), ForceMode::VelocityChange);
    ball->AddForce(Vec3(3e38f, 3e38f, 0), ForceMode::VelocityChange);
    Frames(3);
    Vec3 p = ball->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The number of errors is left open; what matters is a finite position and that the trouble
    // was reported.
    EXPECT_FALSE(Errors().empty());
}

}  // namespace
}  // namespace engine::physics_test
