// Bodies and colliders following transforms, switching modes, and joining or leaving
// the world at run time.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Builds small scenes, advances them by whole frames and compares the outcome with positions
// worked out by hand. Build fills a scene through a lambda that hands object pointers out to the
// test, Frames runs the simulation, and the test then reads both sides: the transforms, and the
// world through rays and counts. Writes to transforms, fields and parents are followed by at least
// one frame before the world is asked about them; a newly added collider is the exception, as rays
// find it at once. A captured pointer is good until its object is removed or another Build
// replaces the scene.
class BodiesTest : public PhysicsTest {
protected:
    // A floor whose top is at y = 0.
    static GameObject& Floor(Scene& s) { return StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }

    // Casts straight down from y = 50, so it reports the topmost surface at (x, z). A miss gives
    // -1000, far below anything the tests place, so it cannot pass for a real height.
    float HitY(float x, float z) {
        RaycastHit hit;
        return world.Raycast(Vec3(x, 50, z), Vec3(0, -1, 0), hit) ? hit.point.y : -1000.0f;
    }
};

TEST_F(BodiesTest, DynamicBodyWritesItsPoseBackAndRestsOnTheFloor) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 3, 0));
    });
    Frames(10);
    float y = ball->transform().position().y;
    EXPECT_LT(y, 3);
    // Free fall from rest: ten steps of 0.02 s make 0.2 s, a drop of 0.196 m, so y is near 2.804.
    // Stepping velocity before position drops 0.216 m instead, which the 0.02 tolerance just
    // admits.
    EXPECT_NEAR(y, 3 - 0.5f * 9.81f * std::pow(10 * kStep, 2.0f), 0.02f);
    Frames(150);
    // The ball's radius is 0.5, so its centre comes to rest that far above the floor's top at 0.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(ball->velocity), 0, 0.05f);
}

TEST_F(BodiesTest, KinematicBodyIgnoresGravityAndContactsButFollowsItsTransform) {
    GameObject* platform = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        platform = &Object(s, "Platform", Vec3(0, 1, 0));
        platform->AddComponent<BoxCollider>().size = Vec3(4, 0.5f, 4);
        platform->AddComponent<RigidBody>().isKinematic = true;
        ball = &Ball(s, "Ball", Vec3(0, 3, 0), 0.5f, 50);
    });
    Frames(100);
    // The heavy ball landed on the platform, which did not give way.
    EXPECT_EQ(platform->transform().position(), Vec3(0, 1, 0));
    // The platform's top is at 1 + 0.25 = 1.25, and the ball's radius of 0.5 puts its centre at
    // 1.75.
    EXPECT_NEAR(ball->transform().position().y, 1.75f, 0.03f);
    // A transform write moves it; the world sees the new place.
    platform->transform().SetPosition(Vec3(10, 1, 0));
    Frames(1);
    EXPECT_NEAR(HitY(10, 0), 1.25f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0, 50, 0), Vec3(0, -1, 0), hit));
    // One frame after the platform left, the ball has barely begun to fall, so the ray at the old
    // place meets the ball and not the platform.
    EXPECT_EQ(hit.gameObject, &ball->gameObject());
    Frames(60);
    EXPECT_LT(ball->transform().position().y, 0);  // its support went away
}

TEST_F(BodiesTest, WritingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    RigidBody* ball = nullptr;
    // The last argument turns gravity off, so the only motion is the velocity set below.
    Build([&](Scene& s) { ball = &Ball(s, "Ball", Vec3(0.0f), 0.5f, 1, false); });
    ball->velocity = Vec3(1, 0, 0);
    Frames(5);
    ball->transform().SetPosition(Vec3(100, 0, 0));
    Frames(1);
    // The step starts from the written position: 100 plus one step at 1 m/s is 100.02. Had the
    // world kept its own pose, x would still be near 0.12.
    EXPECT_NEAR(ball->transform().position().x, 100 + kStep, 1e-4f);
    EXPECT_NEAR(ball->velocity.x, 1, 1e-5f);
    EXPECT_NEAR(HitY(100 + kStep, 0), 0.5f, 1e-2f);
}

TEST_F(BodiesTest, SwitchingKinematicAtRunTime) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) { ball = &Ball(s, "Ball", Vec3(0, 10, 0)); });
    Frames(10);
    // The switch is made here through the setter and undone below by writing the field, so both
    // routes are covered.
    ball->SetKinematic(true);
    Frames(1);
    // Sampled after the frame that follows the switch; from here the pose must stay exactly equal,
    // not just close.
    const Vec3 held = ball->transform().position();
    Frames(20);
    EXPECT_EQ(ball->transform().position(), held);
    ball->isKinematic = false;
    // The expected height assumes a fall from rest. The 1.96 m/s gained in the first ten frames
    // would, if it came back, add about 0.39 m, far beyond the tolerance.
    ball->velocity = Vec3(0.0f);
    Frames(10);
    EXPECT_NEAR(ball->transform().position().y, held.y - 0.5f * 9.81f * std::pow(10 * kStep, 2.0f), 0.03f);
}

// A body under a turned parent writes its pose back as a local pose: falling, it keeps
// its world rotation, whether it was dynamic from the start or knocked loose from
// kinematic (as a pot on a turned shelf is).
struct ParentedCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    bool startsKinematic;
};

class ParentedBodyTest : public BodiesTest, public ::testing::WithParamInterface<ParentedCase> {};

// The shelf is turned 30 degrees about y and the pot 20 degrees about x within it, so the pot's
// local and world rotations differ. Writing a world pose into the local one would apply the
// shelf's turn twice and show up in both rotation checks.
TEST_P(ParentedBodyTest, FallingKeepsItsWorldRotation) {
    RigidBody* pot = nullptr;
    Build([&](Scene& s) {
        GameObject& shelf = Object(s, "Shelf", Vec3(0, 5, 0));
        shelf.transform().SetLocalEulerAngles(Vec3(0, 30, 0));
        GameObject& o = s.CreateObject("Pot", &shelf.transform());
        o.transform().SetLocalPosition(Vec3(1, 0, 0));
        o.transform().SetLocalEulerAngles(Vec3(20, 0, 0));
        o.AddComponent<BoxCollider>().size = Vec3(0.5f);
        pot = &o.AddComponent<RigidBody>();
        pot->isKinematic = GetParam().startsKinematic;
        // Without angular drag, nothing damps a stray spin before the rotations are compared.
        pot->angularDrag = 0;
    });
    Frames(3);
    const Quat before = pot->transform().rotation();
    const float height = pot->transform().position().y;
    // Changes nothing in the Dynamic case, where the pot has been falling since the first frame;
    // in the other case the fall starts here.
    pot->isKinematic = false;
    Frames(5);
    // Five steps from rest drop about 0.05 m, well past the 0.01 m asked for.
    EXPECT_LT(pot->transform().position().y, height - 0.01f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(pot->transform().rotation(), before)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(pot->transform().localRotation(), Euler(20, 0, 0))), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ParentedBodyTest,
                         ::testing::Values(ParentedCase{"Dynamic", false}, ParentedCase{"WokenFromKinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodiesTest, StaticColliderFollowsItsTransformAndWakesWhatRestedOnIt) {
    GameObject* floor = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        floor = &Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(200);
    // The ball must really be asleep here: a sleeping body is not simulated, so unless the floor's
    // move wakes it, it would hang at 0.5.
    ASSERT_TRUE(ball->IsSleeping());
    floor->transform().SetPosition(Vec3(0, -3.5f, 0));
    Frames(60);
    // The floor's top drops to -3.5 + 0.5 = -3, so the ball settles at -2.5. The 3 m fall takes
    // about 0.78 s, or 39 of the 60 frames.
    EXPECT_NEAR(ball->transform().position().y, -2.5f, 0.05f);
    EXPECT_NEAR(HitY(5, 5), -3, 1e-3f);
}

TEST_F(BodiesTest, InactiveObjectsLeaveTheWorldAndComeBack) {
    GameObject* floor = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        floor = &Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(5);
    EXPECT_EQ(world.colliderCount(), 2);
    ball->gameObject().SetActive(false);
    Frames(20);
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_EQ(HitY(0, 0), 0);  // the ball is no longer in the way
    ball->gameObject().SetActive(true);
    Frames(1);
    // The ball comes back where it was deactivated, centre at 0.5 and top at 1.
    EXPECT_NEAR(HitY(0, 0), 1, 0.01f);
    floor->SetActive(false);
    Frames(30);
    // Thirty frames without a floor allow a drop of about 1.77 m; a ball still held up would stay
    // at 0.5.
    EXPECT_LT(ball->transform().position().y, -0.5f);
    floor->SetActive(true);  // the ball is now below it
    Frames(1);
    EXPECT_EQ(world.colliderCount(), 2);
}

TEST_F(BodiesTest, DisabledCollidersTakeNoPart) {
    RigidBody* ball = nullptr;
    BoxCollider* floor = nullptr;
    Build([&](Scene& s) {
        floor = Floor(s).GetComponent<BoxCollider>();
        // Set while the scene is being built, so the collider is already disabled when the first
        // step runs.
        floor->enabled = false;
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(20);
    // Twenty frames of free fall take the ball from 0.5 to about -0.3, through the place where the
    // floor would have held it.
    EXPECT_LT(ball->transform().position().y, 0);
    floor->enabled = true;
    Frames(1);
    EXPECT_EQ(world.colliderCount(), 2);
}

TEST_F(BodiesTest, CollidersAndBodiesAddedAndRemovedAtRunTime) {
    GameObject* crate = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        crate = &Object(s, "Crate", Vec3(0, 2, 0));
    });
    Frames(2);
    // The crate has no collider yet, so the ray passes through it to the floor.
    EXPECT_EQ(HitY(0, 0), 0);
    // A collider alone is static.
    crate->AddComponent<BoxCollider>();
    EXPECT_NEAR(HitY(0, 0), 2.5f, 1e-3f);  // queries see it at once
    Frames(10);
    EXPECT_EQ(crate->transform().position(), Vec3(0, 2, 0));
    // A body makes it fall onto the floor.
    RigidBody& body = crate->AddComponent<RigidBody>();
    Frames(80);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), &body);
    // Without its body it stays where it came to rest.
    scene().Remove(body);
    // Removal takes effect at the end of the frame, so one must pass before the counts are read.
    // The body reference must not be used after it.
    Frames(1);
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    const Vec3 rest = crate->transform().position();
    Frames(10);
    EXPECT_EQ(crate->transform().position(), rest);
    // Without its collider nothing is hit there any more.
    scene().Remove(*crate->GetComponent<BoxCollider>());
    Frames(1);
    EXPECT_EQ(HitY(0, 0), 0);
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BodiesTest, ObjectsRemovedWhileResting) {
    std::vector<RigidBody*> balls;
    Build([&](Scene& s) {
        Floor(s);
        for (int i = 0; i < 5; ++i) balls.push_back(&Ball(s, "Ball" + std::to_string(i), Vec3(i * 2.0f, 0.5f, 0)));
        // Listeners are added before the first step, so the counts below include the very first
        // contact.
        for (RigidBody* b : balls) Listen(b->gameObject());
    });
    Frames(5);
    scene().Remove(balls[1]->gameObject());
    scene().Remove(balls[3]->gameObject());
    Frames(5);
    // Three of the five balls remain, and with the floor that makes four colliders.
    EXPECT_EQ(world.bodyCount(), 3);
    EXPECT_EQ(world.colliderCount(), 4);
    // Removals happen at the end of the frame they were asked in: the sixth here.
    EXPECT_EQ(Count("Ball0 CollisionStay Floor"), 9);
    // Ball1 lives for six frames: the first reports CollisionEnter and the other five
    // CollisionStay. Ball0 lives for all ten, hence its nine. Being removed while touching the
    // floor sends Ball1 no CollisionExit.
    EXPECT_EQ(Count("Ball1 CollisionStay"), 5);
    EXPECT_EQ(Count("Ball1 CollisionExit"), 0);
}

TEST_F(BodiesTest, SceneReplacementClearsTheWorld) {
    Build([&](Scene& s) {
        Floor(s);
        Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(3);
    EXPECT_EQ(world.colliderCount(), 2);
    Build([&](Scene& s) { StaticBox(s, "Other", Vec3(5, 0, 0)); });
    Frames(1);
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 1);
    // The new box spans x from 4.5 to 5.5, so the ray at the origin must miss. A leftover floor or
    // ball would be hit here.
    EXPECT_EQ(HitY(0, 0), -1000.0f);
}

TEST_F(BodiesTest, WorldScaleAppliesToColliderSizes) {
    Build([&](Scene& s) {
        GameObject& parent = Object(s, "Parent", Vec3(0.0f));
        parent.transform().SetLocalScale(Vec3(2, 3, 1));
        GameObject& box = s.CreateObject("Box", &parent.transform());
        box.AddComponent<BoxCollider>().center = Vec3(0, 1, 0);  // 3 m up after scaling
        GameObject& ball = Object(s, "Ball", Vec3(10, 0, 0));
        // A sphere cannot stretch, so the largest of the three scales, 4, sets its radius.
        ball.transform().SetLocalScale(Vec3(1, 4, 2));
        ball.AddComponent<SphereCollider>();  // radius 0.5 x 4
        GameObject& pill = Object(s, "Pill", Vec3(-10, 0, 0));
        pill.transform().SetLocalScale(Vec3(2, 2, 2));
        pill.AddComponent<CapsuleCollider>();  // height 4, radius 1
    });
    Frames(1);
    // The scaled centre is at y = 3 and the half height is 0.5 x 3 = 1.5, so the top is at 4.5.
    EXPECT_NEAR(HitY(0, 0), 4.5f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(5, 3, 0), Vec3(-1, 0, 0), hit));
    // The parent's x scale of 2 makes the half width 1.
    EXPECT_NEAR(hit.point.x, 1, 1e-3f);
    EXPECT_NEAR(HitY(10, 0), 2, 1e-3f);
    // The capsule's height includes its round ends, so the top is half of 4 above the centre.
    EXPECT_NEAR(HitY(-10, 0), 2, 1e-3f);
    ASSERT_TRUE(world.Raycast(Vec3(-5, 0, 0), Vec3(-1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, -9, 1e-3f);
    // Changing the scale rebuilds the shape.
    scene().Find("Ball")->transform().SetLocalScale(Vec3(1.0f));
    Frames(1);
    EXPECT_NEAR(HitY(10, 0), 0.5f, 1e-3f);
}

TEST_F(BodiesTest, BoundsCoverTheScaledRotatedShape) {
    Build([&](Scene& s) {
        GameObject& box = Object(s, "Box", Vec3(1, 2, 3));
        box.transform().SetRotation(Euler(0, 90, 0));
        box.transform().SetLocalScale(Vec3(2, 1, 1));
        box.AddComponent<BoxCollider>().size = Vec3(1, 1, 4);
    });
    // Read with no frame in between, so the bounds must follow from the transform as it stands.
    // Scaled, the box is 2 x 1 x 4; the quarter turn about y swaps x and z, and the extents are
    // half of each side.
    Bounds b = scene().Find("Box")->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2, 1e-5f);  // the 4 m side now lies along x
    EXPECT_NEAR(b.extents.z, 1, 1e-5f);  // the scaled 2 m side along z
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

TEST_F(BodiesTest, SeveralCollidersMakeOneBody) {
    RigidBody* body = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        GameObject& dumbbell = Object(s, "Dumbbell", Vec3(0, 3, 0));
        // The object holding the body has no collider of its own; the spheres on its two children
        // give the body its shape.
        body = &dumbbell.AddComponent<RigidBody>();
        for (float x : {-1.0f, 1.0f}) {
            GameObject& end = s.CreateObject("End", &dumbbell.transform());
            end.transform().SetLocalPosition(Vec3(x, 0, 0));
            end.AddComponent<SphereCollider>();
        }
    });
    Frames(150);
    // Both ends rest on the floor; the body's origin stays between them.
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body->worldCenterOfMass().y, 0.5f, 0.03f);
    EXPECT_NEAR(HitY(1, 0), 1, 0.05f);
    EXPECT_NEAR(HitY(-1, 0), 1, 0.05f);
}

TEST_F(BodiesTest, ColliderMovedUnderABodyJoinsIt) {
    RigidBody* body = nullptr;
    GameObject* wing = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        GameObject& plane = Object(s, "Plane", Vec3(0, 5, 0));
        plane.AddComponent<SphereCollider>();
        body = &plane.AddComponent<RigidBody>();
        // Keeps the plane level with the static wing until the two are joined.
        body->useGravity = false;
        wing = &StaticBox(s, "Wing", Vec3(3, 5, 0));
    });
    Frames(2);
    EXPECT_EQ(wing->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // Keeps the wing's world pose, so it joins the body 3 m to the side instead of jumping.
    wing->transform().SetParent(&body->transform());
    Frames(1);
    EXPECT_EQ(wing->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    body->useGravity = true;
    Frames(150);
    // The wing came down with the plane and rests on the floor beside it.
    EXPECT_NEAR(wing->transform().position().y, 0.5f, 0.1f);
    wing->transform().SetParent(nullptr);
    Frames(1);
    EXPECT_EQ(wing->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

// A collider moved to another parent, keeping its local pose, is where its new parent
// puts it, whatever the two parents' histories of changes.
TEST_F(BodiesTest, ColliderMovedToAnotherParentIsWhereThatParentPutsIt) {
    // If moves were noticed by comparing change counts, a new parent whose count matched the old
    // one's could hide the move. The offsets try counts from two fewer to two more.
    for (int offset : {-2, -1, 0, 1, 2}) {
        SCOPED_TRACE("the new parent changed " + std::to_string(offset) + " times more than the old one");
        GameObject *from = nullptr, *to = nullptr, *sign = nullptr;
        Build([&](Scene& s) {
            from = &Object(s, "From", Vec3(0, 0, 0));
            to = &Object(s, "To", Vec3(10, 0, 0));
            sign = &StaticBox(s, "Sign", Vec3(0, 0, 0));
            sign->transform().SetParent(&from->transform(), false);
            for (int i = 0; i < 5; ++i) from->transform().SetPosition(Vec3(0, 0, 0));
            for (int i = 0; i < 5 + offset; ++i) to->transform().SetPosition(Vec3(10, 0, 0));
        });
        Frames(2);
        ASSERT_NEAR(HitY(0, 0), 0.5f, 1e-3f);
        // The local pose stays at zero, so the sign's world position jumps from x = 0 to x = 10
        // although its own local values never change.
        sign->transform().SetParent(&to->transform(), false);
        Frames(1);
        EXPECT_NEAR(HitY(10, 0), 0.5f, 1e-3f);
        EXPECT_LT(HitY(0, 0), -100) << "nothing is left at the old parent";
    }
}

}  // namespace
}  // namespace engine::physics_test
