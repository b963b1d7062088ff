// Trigger and collision events: sequences, contact data, and changes made while they
// are being delivered.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

using ::testing::ElementsAre;

class EventsTest : public PhysicsTest {
protected:
    // The hooks one object got, as "Hook Other" without frames, in order.
    std::vector<std::string> HooksOf(const std::string& name) const {
        std::vector<std::string> hooks;
        for (const auto& l : EventsOf(name)) hooks.push_back(l.substr(l.find(' ', l.find(' ') + 1) + 1));
        return hooks;
    }
    // Checks that hooks run enter, then stays on consecutive frames, then exit.
    void ExpectPassage(const std::string& name, const std::string& kind, const std::string& other) {
        auto lines = EventsOf(name);
        ASSERT_GE(lines.size(), 3u) << name;
        auto frameOf = [](const std::string& l) { return std::stoll(l.substr(0, l.find(' '))); };
        EXPECT_EQ(lines.front(), std::to_string(frameOf(lines.front())) + " " + name + " " + kind + "Enter " + other);
        EXPECT_EQ(lines.back(), std::to_string(frameOf(lines.back())) + " " + name + " " + kind + "Exit " + other);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            EXPECT_EQ(lines[i], std::to_string(frameOf(lines[0]) + static_cast<long long>(i)) + " " + name + " " + kind +
                                    "Stay " + other);
        }
    }
};

TEST_F(EventsTest, BodyPassingThroughATriggerEntersStaysEachStepAndExits) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        GameObject& gate = StaticBox(s, "Gate", Vec3(0.0f), Vec3(1, 4, 4));
        gate.GetComponent<BoxCollider>()->isTrigger = true;
        Listen(gate);
        ball = &Ball(s, "Ball", Vec3(-3, 0, 0), 0.5f, 1, false);
        ball->velocity = Vec3(10, 0, 0);
        Listen(ball->gameObject());
    });
    Frames(60);
    ExpectPassage("Ball", "Trigger", "Gate");
    ExpectPassage("Gate", "Trigger", "Ball");
    // The ball overlaps the 1 m gate over 2 m of travel at 0.2 m per step: about 10 steps.
    auto lines = EventsOf("Ball");
    EXPECT_GE(lines.size(), 9u);
    EXPECT_LE(lines.size(), 13u);
    // Triggers do not stop what passes through.
    EXPECT_NEAR(ball->velocity.x, 10, 1e-4f);
    EXPECT_EQ(Count("Collision"), 0);
}

TEST_F(EventsTest, KinematicBodyMovedIntoAStaticTrigger) {
    GameObject* mover = nullptr;
    Build([&](Scene& s) {
        GameObject& zone = StaticBox(s, "Zone", Vec3(0.0f), Vec3(2.0f));
        zone.GetComponent<BoxCollider>()->isTrigger = true;
        Listen(zone);
        mover = &Object(s, "Mover", Vec3(-5, 0, 0));
        mover->AddComponent<BoxCollider>();
        mover->AddComponent<RigidBody>().isKinematic = true;
        Listen(*mover);
    });
    Frames(3);
    EXPECT_TRUE(events.empty());
    mover->transform().SetPosition(Vec3(0.0f));
    Frames(4);
    mover->transform().SetPosition(Vec3(5, 0, 0));
    Frames(3);
    EXPECT_THAT(HooksOf("Mover"), ElementsAre("TriggerEnter Zone", "TriggerStay Zone", "TriggerStay Zone",
                                              "TriggerStay Zone", "TriggerExit Zone"));
    EXPECT_THAT(HooksOf("Zone"), ElementsAre("TriggerEnter Mover", "TriggerStay Mover", "TriggerStay Mover",
                                             "TriggerStay Mover", "TriggerExit Mover"));
    // Gravity and the trigger left the kinematic body where its transform put it.
    EXPECT_EQ(mover->transform().position(), Vec3(5, 0, 0));
}

TEST_F(EventsTest, SphereDroppedOnABoxReportsContactPointAndNormals) {
    RigidBody* ball = nullptr;
    EventLog* ballLog = nullptr;
    EventLog* floorLog = nullptr;
    Build([&](Scene& s) {
        GameObject& floor = StaticBox(s, "Floor", Vec3(1, -0.5f, 2), Vec3(10, 1, 10));
        floorLog = &Listen(floor);
        ball = &Ball(s, "Ball", Vec3(1, 2, 2));
        ballLog = &Listen(ball->gameObject());
    });
    Frames(40);
    ASSERT_EQ(Count("Ball CollisionEnter Floor"), 1);
    ASSERT_EQ(Count("Floor CollisionEnter Ball"), 1);

    const Collision& seenByBall = ballLog->lastEnter;
    EXPECT_EQ(seenByBall.gameObject->name(), "Floor");
    EXPECT_EQ(seenByBall.collider, seenByBall.gameObject->GetComponent<BoxCollider>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GE(seenByBall.contactCount(), 1);
    const ContactPoint& p = seenByBall.contacts[0];
    EXPECT_NEAR(p.point.x, 1, 0.02f);
    EXPECT_NEAR(p.point.y, 0, 0.05f);
    EXPECT_NEAR(p.point.z, 2, 0.02f);
    EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // from the floor toward the ball
    EXPECT_LT(p.separation, 0.05f);
    EXPECT_EQ(p.thisCollider, ball->GetComponent<SphereCollider>());
    // The floor comes up toward the ball at about the speed the ball fell: sqrt(2 g 1.5).
    EXPECT_NEAR(seenByBall.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.4f);

    const Collision& seenByFloor = floorLog->lastEnter;
    EXPECT_EQ(seenByFloor.gameObject->name(), "Ball");
    EXPECT_EQ(seenByFloor.rigidbody, ball);
    ASSERT_EQ(seenByFloor.contactCount(), seenByBall.contactCount());
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_EQ(seenByFloor.contacts[0].otherCollider, ball->GetComponent<SphereCollider>());
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-5f);
}

TEST_F(EventsTest, RestingBodyGetsAStayEveryStepAndAnExitWhenLifted) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
        Listen(ball->gameObject());
    });
    Frames(2);
    ASSERT_EQ(Count("CollisionEnter"), 1);
    events.clear();
    // Long enough for the ball to fall asleep: stays keep coming.
    Frames(150);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_EQ(Count("Ball CollisionStay Floor"), 150);
    EXPECT_EQ(events.size(), 150u);
    events.clear();
    ball->transform().SetPosition(Vec3(0, 5, 0));
    Frames(1);
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("CollisionExit Floor"));
}

TEST_F(EventsTest, PairsWithoutADynamicBodyOrATriggerMakeNoEvents) {
    Build([&](Scene& s) {
        // Two static boxes overlapping.
        Listen(StaticBox(s, "StaticA", Vec3(0.0f)));
        Listen(StaticBox(s, "StaticB", Vec3(0.5f, 0, 0)));
        // A kinematic box resting in a static box, and in another kinematic one.
        GameObject& k1 = Object(s, "KinematicA", Vec3(0.2f, 0, 0));
        k1.AddComponent<BoxCollider>();
        k1.AddComponent<RigidBody>().isKinematic = true;
        Listen(k1);
        GameObject& k2 = Object(s, "KinematicB", Vec3(0.4f, 0, 0));
        k2.AddComponent<BoxCollider>();
        k2.AddComponent<RigidBody>().isKinematic = true;
        Listen(k2);
        // A static trigger over a static collider.
        GameObject& zone = StaticBox(s, "Zone", Vec3(10, 0, 0), Vec3(3.0f));
        zone.GetComponent<BoxCollider>()->isTrigger = true;
        Listen(zone);
        Listen(StaticBox(s, "Rock", Vec3(10, 0, 0)));
    });
    Frames(5);
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(EventsTest, KinematicBodyPushingADynamicOneCollides) {
    GameObject* pusher = nullptr;
    RigidBody* crate = nullptr;
    Build([&](Scene& s) {
        pusher = &Object(s, "Pusher", Vec3(-2, 0, 0));
        pusher->AddComponent<BoxCollider>();
        pusher->AddComponent<RigidBody>().isKinematic = true;
        Listen(*pusher);
        GameObject& c = Object(s, "Crate", Vec3(0.0f));
        c.AddComponent<BoxCollider>();
        crate = &c.AddComponent<RigidBody>();
        crate->useGravity = false;
    });
    for (int i = 1; i <= 30; ++i) {
        pusher->GetComponent<RigidBody>()->MovePosition(Vec3(-2 + 0.1f * i, 0, 0));
        Frames(1);
    }
    EXPECT_EQ(Count("Pusher CollisionEnter Crate"), 1);
    EXPECT_GT(crate->transform().position().x, 0.5f);
    EXPECT_NEAR(pusher->transform().position().x, 1, 1e-5f);
}

// Removes its own object when something enters its trigger.
class SelfRemover : public Component {
public:
    void OnTriggerEnter(Collider&) override { scene().Remove(gameObject()); }
};

TEST_F(EventsTest, ObjectRemovedFromItsOwnTriggerCallbackEndsThePair) {
    Build([&](Scene& s) {
        GameObject& pickup = StaticBox(s, "Pickup", Vec3(0.0f));
        pickup.GetComponent<BoxCollider>()->isTrigger = true;
        pickup.AddComponent<SelfRemover>();
        Listen(pickup);
        RigidBody& ball = Ball(s, "Ball", Vec3(0.0f), 0.5f, 1, false);
        Listen(ball.gameObject());
    });
    Frames(1);
    EXPECT_EQ(scene().Find("Pickup"), nullptr);
    // The pickup saw its enter; the ball saw the enter and, when the pickup went, the exit.
    EXPECT_THAT(HooksOf("Pickup"), ElementsAre("TriggerEnter Ball"));
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("TriggerEnter Pickup", "TriggerExit Pickup"));
    Frames(3);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(world.colliderCount(), 1);
}

// Deactivates another object when it touches anything.
class Switcher : public Component {
public:
    GameObject* target = nullptr;
    void OnCollisionEnter(const Collision&) override { target->SetActive(false); }
};

TEST_F(EventsTest, ObjectDeactivatedDuringDeliveryGetsNoMoreEventsAndItsPartnerGetsAnExit) {
    GameObject* floor = nullptr;
    Build([&](Scene& s) {
        floor = &StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        RigidBody& ball = Ball(s, "Ball", Vec3(0, 0.5f, 0));
        Listen(ball.gameObject());
        // The ball's switcher turns the floor off while the enter is being delivered.
        ball.gameObject().AddComponent<Switcher>().target = floor;
        Listen(*floor);
    });
    Frames(10);
    EXPECT_FALSE(floor->activeInHierarchy());
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("CollisionEnter Floor", "CollisionExit Floor"));
    EXPECT_THAT(HooksOf("Floor"), ElementsAre("CollisionEnter Ball"));
    // Without its floor the ball falls.
    EXPECT_LT(scene().Find("Ball")->transform().position().y, 0.45f);
}

// Adds a listener to its object on the first collision.
class Grower : public Component {
public:
    std::vector<std::string>* lines = nullptr;
    void OnCollisionEnter(const Collision&) override {
        if (!added) gameObject().AddComponent<EventLog>(*lines);
        added = true;
    }
    bool added = false;
};

TEST_F(EventsTest, ComponentAddedDuringDeliveryHearsFromTheNextStep) {
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        RigidBody& ball = Ball(s, "Ball", Vec3(0, 0.5f, 0));
        ball.gameObject().AddComponent<Grower>().lines = &events;
    });
    Frames(3);
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("CollisionStay Floor", "CollisionStay Floor"));
}

TEST_F(EventsTest, DisabledComponentsAndInactiveObjectsGetNothing) {
    EventLog* quiet = nullptr;
    GameObject* ghost = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 10));
        RigidBody& ball = Ball(s, "Ball", Vec3(0, 0.5f, 0));
        quiet = &Listen(ball.gameObject());
        quiet->enabled = false;
        ghost = &Ball(s, "Ghost", Vec3(5, 0.5f, 0)).gameObject();
        Listen(*ghost);
        ghost->SetActive(false);
    });
    Frames(5);
    EXPECT_TRUE(events.empty());
    // The inactive ball stayed out of the world.
    EXPECT_EQ(ghost->transform().position(), Vec3(5, 0.5f, 0));
    quiet->enabled = true;
    Frames(1);
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("CollisionStay Floor"));
}

TEST_F(EventsTest, ColliderOnAChildReportsToTheChildAndTheBodysObject) {
    RigidBody* body = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        GameObject& root = Object(s, "Cart", Vec3(0, 1, 0));
        body = &root.AddComponent<RigidBody>();
        Listen(root);
        GameObject& wheel = s.CreateObject("Wheel", &root.transform());
        wheel.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
        wheel.AddComponent<SphereCollider>().radius = 0.25f;
        Listen(wheel);
    });
    Frames(60);
    EXPECT_EQ(Count("Wheel CollisionEnter Floor"), 1);
    EXPECT_EQ(Count("Cart CollisionEnter Floor"), 1);
    // The wheel (radius 0.25, half a metre below the cart) rests on the floor.
    EXPECT_NEAR(body->transform().position().y, 0.75f, 0.05f);
    EXPECT_EQ(scene().Find("Wheel")->GetComponent<SphereCollider>()->attachedRigidbody(), body);
}

TEST_F(EventsTest, PairsWithoutListenersAreNotReported) {
    EventLog* late = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(3);
    late = &Listen(ball->gameObject());
    Frames(2);
    // A listener that arrives during a contact hears it begin.
    EXPECT_THAT(HooksOf("Ball"), ElementsAre("CollisionEnter Floor", "CollisionStay Floor"));
    (void)late;
}

TEST_F(EventsTest, TriggerCarriedByABodyMeetsOthersButNotItsOwnBody) {
    RigidBody* player = nullptr;
    Build([&](Scene& s) {
        Listen(StaticBox(s, "Wall", Vec3(3, 0, 0)));
        player = &Ball(s, "Player", Vec3(0.0f), 0.5f, 1, false);
        Listen(player->gameObject());
        GameObject& sense = s.CreateObject("Sense", &player->transform());
        SphereCollider& zone = sense.AddComponent<SphereCollider>();
        zone.radius = 1.5f;
        zone.isTrigger = true;
        Listen(sense);
    });
    Frames(3);
    EXPECT_TRUE(events.empty()) << events.front();  // the trigger overlaps its own body all along
    // The trigger's edge (1.5 m out) reaches the wall's face (2.5 m) after 1 m; the ball
    // itself (0.5 m) would need 2 m.
    player->velocity = Vec3(2, 0, 0);
    Frames(30);
    EXPECT_EQ(Count("Sense TriggerEnter Wall"), 1);
    EXPECT_EQ(Count("Player TriggerEnter Wall"), 1);  // the body's object hears its parts
    EXPECT_EQ(Count("Wall TriggerEnter Sense"), 1);
    EXPECT_EQ(HooksOf("Player"), HooksOf("Sense"));
}

TEST_F(EventsTest, BodyAsleepInsideATriggerKeepsStaying) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        GameObject& zone = StaticBox(s, "Zone", Vec3(0, 1, 0), Vec3(3.0f));
        zone.GetComponent<BoxCollider>()->isTrigger = true;
        Listen(zone);
        ball = &Ball(s, "Ball", Vec3(0, 0.5f, 0));
    });
    Frames(200);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_EQ(Count("Zone TriggerEnter Ball"), 1);
    EXPECT_EQ(Count("Zone TriggerStay Ball"), 199);
}

// Kinematic bodies and the triggers they carry rest when they stand still; anything that
// moves still meets them, and moving them wakes them.
class RestingKinematicTest : public EventsTest {
protected:
    // A pinned pot: a kinematic box with a trigger on a child above it.
    GameObject& Pot(Scene& s, const std::string& name, Vec3 at) {
        GameObject& pot = Object(s, name, at);
        pot.AddComponent<BoxCollider>();
        auto& rb = pot.AddComponent<RigidBody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        Listen(pot);
        GameObject& reach = s.CreateObject(name + " reach", &pot.transform());
        reach.transform().SetLocalPosition(Vec3(0, 1.5f, 0));
        auto& zone = reach.AddComponent<SphereCollider>();
        zone.radius = 0.6f;
        zone.isTrigger = true;
        Listen(reach);
        return pot;
    }
    static constexpr int kLongRest = 200;  // well past the time a still body takes to fall asleep
};

TEST_F(RestingKinematicTest, AStandingPotStillMeetsABallThrownAtIt) {
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        Pot(s, "Pot", Vec3(0.0f));
        ball = &Ball(s, "Ball", Vec3(-6, 1.5f, 0), 0.2f, 1, false);
        Listen(ball->gameObject());
    });
    Frames(kLongRest);
    EXPECT_TRUE(events.empty()) << events.front();
    // Through the trigger above the pot, then into the pot itself.
    ball->velocity = Vec3(6, 0, 0);
    Frames(90);
    EXPECT_EQ(Count("Pot reach TriggerEnter Ball"), 1);
    EXPECT_EQ(Count("Pot reach TriggerExit Ball"), 1);
    ball->transform().SetPosition(Vec3(-3, 0, 0));
    ball->velocity = Vec3(6, 0, 0);
    Frames(30);
    EXPECT_EQ(Count("Pot CollisionEnter Ball"), 1);
    EXPECT_EQ(Count("Ball CollisionEnter Pot"), 1);
    EXPECT_EQ(Count("Pot TriggerEnter"), 1) << "the trigger's events reach the body's object too";
}

TEST_F(RestingKinematicTest, MovingARestingPotOntoARestingBallWakesBoth) {
    GameObject* pot = nullptr;
    RigidBody* ball = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        pot = &Pot(s, "Pot", Vec3(-4, 0.5f, 0));
        ball = &Ball(s, "Ball", Vec3(3, 0.3f, 0), 0.3f);
    });
    Frames(kLongRest);
    ASSERT_TRUE(ball->IsSleeping());
    events.clear();
    // Set straight over the ball: the pot's trigger takes it in at once.
    pot->transform().SetPosition(Vec3(3, -1.0f, 0));
    Frames(2);
    EXPECT_EQ(Count("Pot reach TriggerEnter Ball"), 1);
    // Pushed along the floor into the ball, the pot shoves it.
    pot->transform().SetPosition(Vec3(1, 0.5f, 0));
    Frames(kLongRest);
    events.clear();
    for (int i = 1; i <= 20; ++i) {
        pot->GetComponent<RigidBody>()->MovePosition(Vec3(1 + 0.1f * static_cast<float>(i), 0.5f, 0));
        Frames(1);
    }
    EXPECT_EQ(Count("Pot CollisionEnter Ball"), 1);
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_GT(ball->transform().position().x, 3.2f);
}

TEST_F(RestingKinematicTest, ATriggerMovedOnItsOwnOverARestingPotMeetsIt) {
    GameObject* pot = nullptr;
    Build([&](Scene& s) {
        pot = &Pot(s, "Pot", Vec3(0.0f));
        Pot(s, "Other", Vec3(4, 0, 0));
    });
    Frames(kLongRest);
    EXPECT_TRUE(events.empty()) << events.front();
    // Only the child moves, its body stays asleep: the trigger still takes part.
    pot->transform().children()[0]->SetLocalPosition(Vec3(4, 0, 0));
    Frames(2);
    EXPECT_EQ(Count("Pot reach TriggerEnter Other"), 1);
    EXPECT_EQ(Count("Other TriggerEnter Pot reach"), 1);
}

// Replaces the whole scene from inside an event.
class SceneSwapper : public Component {
public:
    std::function<void()> swap;
    void OnCollisionEnter(const Collision&) override { swap(); }
};

TEST_F(EventsTest, SceneReplacedFromAnEventStopsTheRest) {
    Build([&](Scene& s) {
        StaticBox(s, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 10));
        for (int i = 0; i < 4; ++i) {
            RigidBody& ball = Ball(s, "Ball" + std::to_string(i), Vec3(i * 2.0f, 0.5f, 0));
            ball.gameObject().AddComponent<SceneSwapper>().swap = [this] {
                Load([&](Scene& next) { StaticBox(next, "Calm", Vec3(0.0f)); }, "Next");
            };
            Listen(ball.gameObject());
        }
    });
    Frames(3);
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_EQ(world.colliderCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace engine::physics_test
