// Jumping on a real physics floor: only from the ground, with its force, sound, animation
// and event; the ground test's ray; the ground check made when the scene is built.

#include "explorer_fixture.hpp"
#include "support/case_name.hpp"

namespace game::testing {
namespace {

// A jump passes through three steps that the tests keep apart: the ground check sets isGrounded
// late in a frame, JumpEvent reads it and acts at once, and the physics step of the next frame
// turns the force into velocity.
class JumpTest : public ExplorerTest {
protected:
    // The model and the sound can be left out, because a jump must work without either.
    void Build(Vec3 at = Vec3(0.0f), bool withModel = true, bool withSound = true) {
        Start([&](Scene& s) {
            Floor(s);
            controls = &Controls(s, 2, 3, 1, 1);
            body = MakeBody(s, at, withSound);
            if (withModel) model = MakeModel(s);
        });
        // Counts how often the event is raised. A test that checks the number of listeners has to
        // remove this one first.
        body.jump->jumped.Add([this] { ++jumped; });
        Frames(1);
        Enable(body, *controls);
    }
    // Lets the body come to rest on the floor.
    void Settle() {
        // Fifty frames of 0.02 s are one second, enough for the contact to calm down and for the
        // ground check to have run many times.
        for (int i = 0; i < 50; ++i) Frames(1);
    }

    FPSControls* controls = nullptr;
    Body body;
    Model model;
    int jumped = 0;
};

TEST_F(JumpTest, AStandingBodyJumpsWithTheForceOver1Step) {
    Build();
    Settle();
    // These are preconditions, hence ASSERT: if the body were not at rest on the floor, the speeds
    // checked below would mean nothing.
    ASSERT_TRUE(body.ground->isGrounded);
    ASSERT_NEAR(body.rigidbody->velocity.y, 0.0f, 0.05f);

    body.jump->JumpEvent();
    // The event, the sound and the trigger come during the call itself, before any frame runs;
    // only the velocity needs the next step.
    EXPECT_EQ(jumped, 1);
    EXPECT_EQ(body.sound->playCount(), 1);
    EXPECT_TRUE(model.animator->GetBool("Jump"));  // the trigger is set
    Frames(1);
    // 100 x jumpStrength 3 over one step of 0.02 s on a mass of 1: 6 units per second,
    // less one step of gravity.
    EXPECT_NEAR(body.rigidbody->velocity.y, 6.0f - 9.81f * kFrame, 0.05f);
    Frames(10);
    // The ground check sits 0.01 above the body's origin and reaches 0.3 down, so above this
    // height the body must count as airborne.
    EXPECT_GT(body.object->transform().position().y, 0.3f);
    EXPECT_FALSE(body.ground->isGrounded);
}

TEST_F(JumpTest, TheVelocityGainedDependsOnTheMass) {
    Build();
    // The same force gives half the speed, 300 x 0.02 / 2 = 3 units per second, while the loss to
    // gravity does not depend on the mass.
    body.rigidbody->mass = 2;
    Settle();
    body.jump->JumpEvent();
    Frames(1);
    EXPECT_NEAR(body.rigidbody->velocity.y, 3.0f - 9.81f * kFrame, 0.05f);
}

TEST_F(JumpTest, InTheAirTheJumpButtonDoesNothing) {
    Build();
    Settle();
    body.jump->JumpEvent();
    // Eight frames lift the body to about 0.8 units, well beyond the ground check's reach, and it
    // is still rising.
    Frames(8);
    ASSERT_FALSE(body.ground->isGrounded);
    // Cleared so that a set trigger below could only come from the second call and not from the
    // first jump.
    model.animator->ResetTrigger("Jump");
    float before = body.rigidbody->velocity.y;

    body.jump->JumpEvent();
    Frames(1);
    EXPECT_EQ(jumped, 1);
    EXPECT_EQ(body.sound->playCount(), 1);
    EXPECT_FALSE(model.animator->GetBool("Jump"));
    EXPECT_NEAR(body.rigidbody->velocity.y, before - 9.81f * kFrame, 0.01f);  // gravity only
}

TEST_F(JumpTest, AfterLandingItCanJumpAgain) {
    Build();
    Settle();
    body.jump->JumpEvent();
    // A jump at 6 units per second lasts about 2 x 6 / 9.81 = 1.2 s. A hundred frames are 2 s,
    // which leaves time to come to rest.
    Frames(100);
    ASSERT_TRUE(body.ground->isGrounded);
    body.jump->JumpEvent();
    EXPECT_EQ(jumped, 2);
}

TEST_F(JumpTest, NothingHappensWhileCanMoveIsFalse) {
    Build();
    Settle();
    // The body stands on the ground and has everything it needs, so canMove alone must stop the
    // jump.
    body.jump->canMove = false;
    body.jump->JumpEvent();
    Frames(1);
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(body.sound->playCount(), 0);
    EXPECT_NEAR(body.rigidbody->velocity.y, 0.0f, 0.05f);
}

TEST_F(JumpTest, WithoutModelOrSoundTheJumpStillWorks) {
    Build(Vec3(0.0f), false, false);
    Settle();
    body.jump->JumpEvent();
    EXPECT_EQ(jumped, 1);
    Frames(1);
    EXPECT_GT(body.rigidbody->velocity.y, 5.0f);
    // A missing model or sound is allowed and must not be reported, unlike a missing ground check
    // or rigid body.
    EXPECT_TRUE(Errors().empty());
}

// The ground check of a body hovering (kinematic) at a height above the floor.
struct GroundCase {
    const char* what;
    // The height of the body's origin. The ray starts 0.01 higher, so 0.27 leaves 0.28 to the
    // floor, within the reach of 0.3, and 0.31 leaves 0.32, beyond it.
    float height;
    int floorLayer;
    bool floorIsTrigger;
    bool queriesHitTriggers;
    bool grounded;
    // GoogleTest prints the parameter through this function, so a failure names the case by its
    // description.
    friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.what; }
};

class GroundTest : public ExplorerTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundTest, TheRayReachesMaxGroundDistanceBelowTheCheck) {
    const GroundCase& c = GetParam();
    Body body;
    Start([&](Scene& s) {
        GameObject& floor = Floor(s, 0, c.floorLayer);
        floor.GetComponent<engine::BoxCollider>()->isTrigger = c.floorIsTrigger;
        body = MakeBody(s, Vec3(0.0f, c.height, 0.0f));
        // Kinematic, so the body keeps its exact height. A falling body would change the distance,
        // and a trigger floor would not hold it up.
        body.rigidbody->isKinematic = true;
    });
    // Set before the first frame, so that no ray has been cast under the other rule.
    world->queriesHitTriggers = c.queriesHitTriggers;
    Frames(2);
    EXPECT_EQ(body.ground->isGrounded, c.grounded) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ground, GroundTest,
    ::testing::Values(GroundCase{"standing", 0, 0, false, true, true},
                      GroundCase{"just within reach (0.28 below the check)", 0.27f, 0, false, true, true},
                      GroundCase{"out of reach (0.32 below the check)", 0.31f, 0, false, true, false},
                      GroundCase{"high up", 3, 0, false, true, false},
                      GroundCase{"floor on another layer", 0, 9, false, true, true},
                      GroundCase{"floor on Ignore Raycast", 0, engine::kIgnoreRaycastLayer, false, true, false},
                      GroundCase{"trigger floor, queries hit triggers", 0, 0, true, true, true},
                      GroundCase{"trigger floor, queries skip triggers", 0, 0, true, false, false}),
    sprout::test::PrintedName());

TEST_F(JumpTest, TheGroundTestRunsAfterAllPerFrameWork) {
    Build(Vec3(0.0f, 3.0f, 0.0f));
    body.rigidbody->isKinematic = true;
    Frames(1);
    ASSERT_FALSE(body.ground->isGrounded);
    // Moved between frames: isGrounded is a result kept from the last ground test and not worked
    // out when it is read.
    body.object->transform().SetPosition(Vec3(0.0f));
    EXPECT_FALSE(body.ground->isGrounded);  // nothing until the frame's late step
    Frames(1);
    EXPECT_TRUE(body.ground->isGrounded);
}

TEST_F(JumpTest, JumpingWhenTheGroundIsJustOutOfReachDoesNothing) {
    // The floor is about 0.36 below the check. The one dynamic frame inside Build lets the body
    // drop by only about 0.004, so it stays out of reach.
    Build(Vec3(0.0f, 0.35f, 0.0f));
    // Held still for one frame so the ground check runs at this height. Then the body becomes
    // dynamic without gravity or speed, and any velocity measured below could only come from a
    // jump.
    body.rigidbody->isKinematic = true;
    Frames(1);
    body.rigidbody->isKinematic = false;
    body.rigidbody->useGravity = false;
    body.rigidbody->velocity = Vec3(0.0f);
    body.jump->JumpEvent();
    Frames(1);
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(body.sound->playCount(), 0);
    EXPECT_NEAR(body.rigidbody->velocity.y, 0.0f, 1e-4f);
}

TEST_F(JumpTest, CreateMakesAGroundCheckJustAboveTheParentsOrigin) {
    GroundCheck* check = nullptr;
    GameObject* parent = nullptr;
    Start([&](Scene& s) {
        parent = &s.CreateObject("Body");
        parent->transform().SetPosition(Vec3(1, 2, 3));
        // The turned parent shows which pose the new object takes over: its offset is local, but
        // its rotation is not the parent's.
        parent->transform().SetRotation(engine::Euler(0, 45, 0));
        // An earlier child makes the sibling index meaningful: the check is added last, at index
        // 1, and not put in front.
        s.CreateObject("Other", &parent->transform());
        check = &GroundCheck::Create(*parent);
    });
    GameObject& o = check->gameObject();
    EXPECT_EQ(o.name(), "Ground check");
    EXPECT_EQ(o.transform().parent(), &parent->transform());
    EXPECT_EQ(o.transform().GetSiblingIndex(), 1);
    ExpectNear(o.transform().localPosition(), Vec3(0.0f, 0.01f, 0.0f));
    ExpectNear(o.transform().position(), Vec3(1.0f, 2.01f, 3.0f));
    // Attached keeping its world pose, then placed: it stays unturned in the world.
    EXPECT_LT(engine::Angle(o.transform().rotation(), engine::QuatIdentity()), 1e-3f);
    EXPECT_FLOAT_EQ(check->maxGroundDistance, 0.3f);
    EXPECT_FALSE(check->isGrounded);
    EXPECT_TRUE(check->wasCreated());
}

TEST_F(JumpTest, CreateWorksInARunningSceneAndOnTemplates) {
    Start([&](Scene&) {});
    GameObject& live = engine.scene().CreateObject("Live");
    GroundCheck& check = GroundCheck::Create(live);
    EXPECT_TRUE(check.gameObject().isLive());
    EXPECT_TRUE(check.wasCreated());
    GameObject& stored = engine.scene().CreateTemplateObject("Stored");
    // Create is given a transform here and a game object above. In both cases the check takes on
    // the parent's state, live or template.
    GroundCheck& inTemplate = GroundCheck::Create(stored.transform());
    EXPECT_TRUE(inTemplate.gameObject().isTemplate());
    EXPECT_EQ(inTemplate.transform().parent(), &stored.transform());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JumpTest, SetUpGroundCheckUsesAnExistingOneAmongTheDescendants) {
    Start([&](Scene& s) {
        GameObject& b = s.CreateObject("Body");
        GameObject& feet = s.CreateObject("Feet", &b.transform());
        GameObject& deep = s.CreateObject("Sensor", &feet.transform());
        // Two levels down and inactive, so the search has to go through all descendants and must
        // not skip the inactive ones.
        deep.SetActive(false);
        GroundCheck& existing = deep.AddComponent<GroundCheck>();
        Jump& jump = b.AddComponent<Jump>();
        EXPECT_EQ(&jump.SetUpGroundCheck(), &existing);
        EXPECT_EQ(jump.groundCheck.get(), &existing);
        EXPECT_EQ(&jump.SetUpGroundCheck(), &existing);  // again: still the one
        // Feet is still the only child, so no second ground check was made.
        EXPECT_EQ(b.transform().childCount(), 1);
    });
}

TEST_F(JumpTest, AJumpWithoutAStoredGroundCheckFindsTheBodysOwn) {
    Start([&](Scene& s) {
        Floor(s);
        controls = &Controls(s);
        body = MakeBody(s);
        // Cleared before the first frame, so the jump's start step has to find the check below the
        // body again.
        body.jump->groundCheck = nullptr;
    });
    Frames(1);
    EXPECT_EQ(body.jump->groundCheck.get(), body.ground);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JumpTest, ABodyWithoutGroundCheckOrRigidBodyIsReportedAndDoesNotJump) {
    Jump* jump = nullptr;
    Start([&](Scene& s) {
        GameObject& b = s.CreateObject("Lonely");
        jump = &b.AddComponent<Jump>();
    });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::AllOf(::testing::HasSubstr("Jump on 'Lonely'"),
                                                               ::testing::HasSubstr("groundCheck"))));
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("no RigidBody")));
    int raised = 0;
    jump->jumped.Add([&] { ++raised; });
    // Allowed to move, so the missing parts are what prevents the jump and not the canMove switch.
    jump->canMove = true;
    jump->JumpEvent();
    EXPECT_EQ(raised, 0);
}

TEST_F(JumpTest, JumpedListenersMayComeAndGoAtAnyTime) {
    Build();
    Settle();
    std::vector<std::string> calls;
    // Zero stands for not yet added. The listeners capture these ids by reference, because an id
    // is only known after Add returns.
    Signal::ListenerId second = 0, late = 0;
    // Removes the counter that Build added, so the listener counts below cover this test's
    // listeners alone.
    body.jump->jumped.RemoveAll();
    body.jump->jumped.Add([&] {
        calls.push_back("first");
        body.jump->jumped.Remove(second);  // not called any more, even in this raise
        // The check on late keeps the listener from being added again on every raise.
        if (!late) late = body.jump->jumped.Add([&] { calls.push_back("late"); });  // from the next raise on
    });
    second = body.jump->jumped.Add([&] { calls.push_back("second"); });
    Signal::ListenerId self = 0;
    // The listener removes itself while it runs, so the signal has to cope with losing the entry
    // it is just calling.
    self = body.jump->jumped.Add([&] {
        calls.push_back("once");
        body.jump->jumped.Remove(self);
    });

    body.jump->JumpEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once"}));
    // The first and the late listener are left. The second was removed before its turn, and the
    // one called once removed itself.
    EXPECT_EQ(body.jump->jumped.listenerCount(), 2);

    calls.clear();
    Frames(100);
    ASSERT_TRUE(body.ground->isGrounded);
    body.jump->JumpEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    body.jump->jumped.Remove(late);
    EXPECT_EQ(body.jump->jumped.listenerCount(), 1);
}

TEST_F(JumpTest, AnEmptyJumpParameterSkipsTheAnimation) {
    Start([&](Scene& s) {
        Floor(s);
        controls = &Controls(s);
        body = MakeBody(s);
        model = MakeModel(s, Vec3(3, 0, 0), "", "");
    });
    Frames(1);
    Enable(body, *controls);
    Settle();
    body.walker->Move(Vec2(1.0f, 0.0f));
    body.jump->JumpEvent();
    EXPECT_FALSE(model.animator->GetBool("Jump"));
    EXPECT_FALSE(model.animator->GetBool("Walk"));
    // The sound proves that the jump really took place and that only its animation was skipped.
    EXPECT_EQ(body.sound->playCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace game::testing
