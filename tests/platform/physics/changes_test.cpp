// Changes made by code to bodies and colliders that stand still (asleep, or kinematic and
// unmoved) reach the world: the world only looks at what changed, what moved and what
// Bullet keeps awake, so each of these paths must tell it.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

class ChangesTest : public PhysicsTest {
protected:
    static constexpr int kLongRest = 200;  // past the time a still body takes to fall asleep

    static GameObject& Floor(Scene& s) { return StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

    // Where a ray straight down at (x, z) first meets something, and what.
    float HitY(float x, float z, GameObject** what = nullptr) {
        RaycastHit hit;
        if (!world.Raycast(Vec3(x, 50, z), Vec3(0, -1, 0), hit)) return -1000.0f;
        if (what) *what = hit.gameObject;
        return hit.point.y;
    }
};

TEST_F(ChangesTest, ATransformWrittenByCodeOnASleepingBodyMovesItInTheWorld) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(kLongRest);
    ASSERT_TRUE(ball->IsSleeping());
    ball->transform().SetPosition(Vec3(6, 0.5f, 0));
    Frames(1);
    GameObject* hit = nullptr;
    EXPECT_NEAR(HitY(6, 0, &hit), 1, 0.01f);
    EXPECT_EQ(hit, &ball->gameObject());
    EXPECT_NEAR(HitY(0, 0), 0, 1e-3f) << "nothing is left where it slept";
    // Lifted by code, it falls again.
    ball->transform().SetPosition(Vec3(6, 3, 0));
    Frames(20);
    EXPECT_LT(ball->transform().position().y, 2.5f);
    EXPECT_FALSE(ball->IsSleeping());
}

TEST_F(ChangesTest, AColliderOnAChildOfASleepingBodyMovedByCodeMovesWithinTheBody) {
    RigidBody* crate = nullptr;
    GameObject* lid = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        GameObject& o = Object(s, "Crate", Vec3(0, 0.5f, 0));
        o.AddComponent<BoxCollider>();
        crate = &o.AddComponent<RigidBody>();
        lid = &s.CreateObject("Lid", &o.transform());
        lid->transform().SetLocalPosition(Vec3(0, 1, 0));
        lid->AddComponent<BoxCollider>().size = Vec3(1, 1, 1);
    });
    Frames(kLongRest);
    ASSERT_TRUE(crate->IsSleeping());
    ASSERT_NEAR(HitY(0, 0), 2, 0.02f);
    // The lid slides off to the side: the body's shape changes although nothing woke it.
    lid->transform().SetLocalPosition(Vec3(3, 0, 0));
    Frames(1);
    EXPECT_NEAR(HitY(3, 0), 1, 0.05f);
    EXPECT_NEAR(HitY(0, 0), 1, 0.05f);
}

// A field of a collider written at run time, on colliders that stand still.
struct ShapeChange {
    const char* name;
    bool onBody;                            // on a (sleeping) dynamic body, or static
    std::function<Collider&(GameObject&)> add;
    std::function<void(Collider&)> change;
    float topBefore, topAfter;  // the height a ray from above meets at the centre
};

void PrintTo(const ShapeChange& c, std::ostream* os) { *os << c.name; }

class ShapeChangeTest : public ChangesTest, public testing::WithParamInterface<ShapeChange> {};

TEST_P(ShapeChangeTest, ReachesTheWorldAtTheNextStep) {
    const ShapeChange& c = GetParam();
    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        GameObject& o = Object(s, "Thing", Vec3(0.0f, 0.5f, 0.0f));
        collider = &c.add(o);
        if (c.onBody) {
            body = &o.AddComponent<RigidBody>();
            body->freezeRotationX = body->freezeRotationZ = true;
        }
    });
    world.queriesHitTriggers = false;
    Frames(kLongRest);
    if (body) {
        ASSERT_TRUE(body->IsSleeping());
    }
    ASSERT_NEAR(HitY(0, 0), c.topBefore, 0.02f);
    c.change(*collider);
    Frames(c.onBody ? 60 : 1);  // a body settles on its new shape
    EXPECT_NEAR(HitY(0, 0), c.topAfter, 0.03f);
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, ShapeChangeTest,
    testing::Values(
        ShapeChange{"StaticBoxGrows", false, [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
                    [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(1, 3, 1); }, 1, 2},
        ShapeChange{"StaticBoxCentreMoves", false,
                    [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
                    [](Collider& c) { c.center = Vec3(0, 1, 0); }, 1, 2},
        ShapeChange{"SleepingBoxGrows", true, [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
                    [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(1, 2, 1); }, 1, 2},
        ShapeChange{"SleepingSphereShrinks", true,
                    [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
                    [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.25f; }, 1, 0.5f},
        ShapeChange{"SleepingCapsuleGrows", true,
                    [](GameObject& o) -> Collider& {
                        auto& capsule = o.AddComponent<CapsuleCollider>();
                        capsule.height = 1;
                        return capsule;
                    },
                    [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 3; }, 1, 3},
        ShapeChange{"SleepingCapsuleLiesDown", true,
                    [](GameObject& o) -> Collider& {
                        auto& capsule = o.AddComponent<CapsuleCollider>();
                        capsule.height = 3;
                        return capsule;
                    },
                    [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, 3, 1},
        ShapeChange{"StaticSphereGrows", false,
                    [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
                    [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.5f; }, 1, 2},
        ShapeChange{"StaticBoxBecomesATrigger", false,
                    [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
                    [](Collider& c) { c.isTrigger = true; }, 1, 0}),
    [](const testing::TestParamInfo<ShapeChange>& info) { return std::string(info.param.name); });

// Plain field writes and calls on bodies that stand still.
struct FieldWrite {
    const char* name;
    bool kinematic;  // a kinematic body held in the air, else a ball asleep on the floor
    std::function<void(RigidBody&)> write;
    float minRise;   // how far it must have moved up (negative: down) after 30 steps
};

void PrintTo(const FieldWrite& c, std::ostream* os) { *os << c.name; }

class FieldWriteTest : public ChangesTest, public testing::WithParamInterface<FieldWrite> {};

TEST_P(FieldWriteTest, MovesABodyThatStoodStill) {
    const FieldWrite& c = GetParam();
    RigidBody* rb = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        rb = &Ball(s, "Ball", Vec3(0, c.kinematic ? 3.0f : 0.5f, 0));
        rb->isKinematic = c.kinematic;
    });
    Frames(kLongRest);
    if (!c.kinematic) {
        ASSERT_TRUE(rb->IsSleeping());
    }
    const float before = rb->transform().position().y;
    c.write(*rb);
    Frames(30);
    const float rise = rb->transform().position().y - before;
    if (c.minRise > 0) EXPECT_GT(rise, c.minRise);
    else EXPECT_LT(rise, c.minRise);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FieldWriteTest,
    testing::Values(FieldWrite{"VelocitySet", false, [](RigidBody& rb) { rb.velocity = Vec3(0, 6, 0); }, 0.5f},
                    FieldWrite{"ForceAdded", false,
                               [](RigidBody& rb) { rb.AddForce(Vec3(0, 6, 0), ForceMode::Impulse); }, 0.5f},
                    FieldWrite{"GravityOffThenUpward", false,
                               [](RigidBody& rb) {
                                   rb.useGravity = false;
                                   rb.velocity = Vec3(0, 1, 0);
                               },
                               0.3f},
                    FieldWrite{"KinematicLetGo", true, [](RigidBody& rb) { rb.isKinematic = false; }, -0.5f},
                    FieldWrite{"KinematicLetGoBySetter", true, [](RigidBody& rb) { rb.SetKinematic(false); }, -0.5f}),
    [](const testing::TestParamInfo<FieldWrite>& info) { return std::string(info.param.name); });

TEST_F(ChangesTest, ABadFieldWrittenOnASleepingBodyIsRefused) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(kLongRest);
    ASSERT_TRUE(ball->IsSleeping());
    ball->mass = -2;
    Frames(1);
    EXPECT_EQ(ball->mass, 1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], testing::HasSubstr("mass -2 must be positive"));
}

TEST_F(ChangesTest, AKinematicBodyMovedByItsParentsTransformMovesAndMeetsARestingBall) {
    GameObject* cart = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        cart = &Object(s, "Cart", Vec3(-6, 0, 0));  // no physics of its own
        GameObject& pot = s.CreateObject("Pot", &cart->transform());
        pot.transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        pot.AddComponent<BoxCollider>();
        auto& rb = pot.AddComponent<RigidBody>();
        rb.isKinematic = true;
        GameObject& reach = s.CreateObject("Reach", &pot.transform());
        reach.transform().SetLocalPosition(Vec3(0, 1.5f, 0));
        auto& zone = reach.AddComponent<SphereCollider>();
        zone.isTrigger = true;
        zone.radius = 0.6f;
        Listen(reach);
        ball = &Ball(s, "Ball", Vec3(4, 2, 0), 0.3f, 1, false);
    });
    world.queriesHitTriggers = false;
    Frames(kLongRest);
    ASSERT_TRUE(ball->IsSleeping());
    events.clear();
    cart->transform().SetPosition(Vec3(4, 0, 0));
    Frames(2);
    GameObject* hit = nullptr;
    EXPECT_NEAR(HitY(4, 0.45f, &hit), 1, 0.01f) << "the pot stands where its parent went";
    EXPECT_EQ(hit, &cart->transform().children()[0]->gameObject());
    EXPECT_NEAR(HitY(-6, 0), 0, 1e-3f) << "and no longer where it stood";
    EXPECT_EQ(Count("Reach TriggerEnter Ball"), 1);
}

// Bullet keeps a kinematic body awake once it moved, and so whatever rests on it: a lift
// that rose and stopped must let its load fall asleep, and wake it when it rises again.
TEST_F(ChangesTest, ALoadOnAKinematicLiftSleepsWhenTheLiftStopsAndWakesWhenItMoves) {
    RigidBody* lift = nullptr;
    RigidBody* load = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        GameObject& plate = StaticBox(s, "Lift", Vec3(0, 0.25f, 0), Vec3(4, 0.5f, 4));
        lift = &plate.AddComponent<RigidBody>();
        lift->isKinematic = true;
        GameObject& box = StaticBox(s, "Load", Vec3(0, 1, 0));
        load = &box.AddComponent<RigidBody>();
    });
    Frames(kLongRest);
    ASSERT_TRUE(load->IsSleeping());
    for (int i = 0; i < 50; ++i) {  // rises 1 m over a second
        lift->MovePosition(lift->transform().position() + Vec3(0, 0.02f, 0));
        Frames(1);
    }
    EXPECT_FALSE(load->IsSleeping()) << "carried up";
    EXPECT_NEAR(load->transform().position().y, 2, 0.05f);
    Frames(kLongRest);
    EXPECT_TRUE(load->IsSleeping()) << "the lift stopped";
    EXPECT_EQ(lift->velocity, Vec3(0.0f));
    EXPECT_NEAR(load->transform().position().y, 2, 0.05f);
    lift->MovePosition(lift->transform().position() + Vec3(0, 0.02f, 0));
    Frames(1);
    EXPECT_FALSE(load->IsSleeping()) << "the lift moves again";
    EXPECT_GT(lift->velocity.y, 0.5f);
    Frames(10);
    EXPECT_NEAR(load->transform().position().y, 2.02f, 0.05f);
}

TEST_F(ChangesTest, ABodyRemovedMidSceneLeavesNothingBehind) {
    GameObject* crate = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        crate = &Object(s, "Crate", Vec3(0, 0.5f, 0));
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<RigidBody>();
        GameObject& reach = s.CreateObject("Reach", &crate->transform());
        reach.transform().SetLocalPosition(Vec3(0, 2, 0));
        auto& zone = reach.AddComponent<SphereCollider>();
        zone.isTrigger = true;
        ball = &Ball(s, "Ball", Vec3(6, 0.5f, 0));
    });
    world.queriesHitTriggers = false;
    Frames(kLongRest);
    ASSERT_EQ(world.bodyCount(), 2);
    // Moved and stripped of its body in the same frame: its colliders stay, as static ones.
    crate->transform().SetPosition(Vec3(-4, 0.5f, 0));
    scene().Remove(*crate->GetComponent<RigidBody>());
    Frames(2);
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_EQ(world.colliderCount(), 4);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(HitY(-4, 0), 1, 0.01f);
    // A static collider now: it follows its transform and holds what lands on it.
    crate->transform().SetPosition(Vec3(6, 0.5f, 0));
    Frames(1);
    EXPECT_NEAR(HitY(-4, 0), 0, 1e-3f);
    // The whole object goes while its transform waits to be looked at, then the ball's body.
    crate->transform().SetPosition(Vec3(-6, 0.5f, 0));
    scene().Remove(*crate);
    scene().Remove(*ball->GetComponent<RigidBody>());
    Frames(2);
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 2);
    EXPECT_NEAR(HitY(-6, 0), 0, 1e-3f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ChangesTest, ABodyRemovedWhileItFallsAndOneRemovedFromUnderAnother) {
    RigidBody* faller = nullptr;
    RigidBody* base = nullptr;
    RigidBody* top = nullptr;
    Build([&](Scene& s) {
        Floor(s);
        faller = &Ball(s, "Faller", Vec3(5, 8, 0));
        base = &Ball(s, "Base", Vec3(0, 0.5f, 0));
        base->freezeRotationX = base->freezeRotationY = base->freezeRotationZ = true;
        top = &Ball(s, "Top", Vec3(0, 1.5f, 0));
        top->freezePositionX = top->freezePositionZ = true;
    });
    Frames(10);
    scene().Remove(faller->gameObject());
    Frames(kLongRest);
    ASSERT_TRUE(top->IsSleeping());
    scene().Remove(base->gameObject());
    Frames(40);
    EXPECT_NEAR(top->transform().position().y, 0.5f, 0.05f) << "the ball on top woke and fell to the floor";
    EXPECT_EQ(world.bodyCount(), 1);
}

// Pairs are only read while some component can take their events; that must follow
// listeners that come and go at run time and with the scene.
TEST_F(ChangesTest, ContactsReachListenersAddedLaterAndAfterASceneReplacement) {
    RigidBody* ball = nullptr;
    auto fill = [&](Scene& s) {
        Floor(s);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    };
    Build(fill);
    Frames(5);
    EventLog& first = Listen(ball->gameObject());
    Frames(2);
    EXPECT_EQ(Count("Ball CollisionEnter Floor"), 1);
    scene().Remove(first);
    Frames(2);
    events.clear();
    Listen(ball->gameObject());
    Frames(2);
    EXPECT_EQ(Count("Ball CollisionEnter Floor"), 1) << "a listener after the only one went";

    Build([&](Scene& s) {
        fill(s);
        Listen(ball->gameObject());
    });
    events.clear();
    Frames(2);
    EXPECT_EQ(Count("Ball CollisionEnter Floor"), 1) << "in a scene that replaced one with listeners";
}

}  // namespace
}  // namespace engine::physics_test
