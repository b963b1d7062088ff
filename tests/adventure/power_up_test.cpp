// The Garuda power-up: the star placed after the set number of pots, its pick-up and
// expiry, the timed flight with its switches, bullets and countdown, and its end.

#include "adventure/collision_detect.hpp"
#include "adventure/garud_power_up.hpp"
#include "adventure/hit_object.hpp"
#include "adventure/power_up.hpp"
#include "adventure/power_up_activator.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/score_counter.hpp"
#include "adventure/ui_manager.hpp"
#include "adventure_fixture.hpp"
#include "platform/ui/fixed_joystick.hpp"

namespace game::adventure_test {
namespace {

// Builds a small scene in code and drives the power-up by setting the shared pot count, moving the
// player and stepping frames. Build comes first in a test because it fills the pointers the rest
// relies on. When activationScore equals RequiredScore, GarudPowerUp places a clone of the star
// template; entering that star's trigger starts a flight, which PowerUp runs with timers for
// bullets, countdown and end. PowerUpFlags carries the state between these steps. TakeAStar
// follows that path up to the start of a flight, and ExpectWalking checks that the flight's
// switches are undone.
class PowerUpTest : public AdventureTest {
protected:
    void Build() {
        Start([&](Scene& s) {
            Ground(s);
            camera = &MainCamera(s, Vec3(0, 4.5f, -5));
            // The start spot lines the flight up with the pot. A star stands 20 further along x
            // and z, so it appears at (0, 5, 0); TakeAStar puts the player at (0, 1.5, 0), and the
            // lift of 3 gives about 4.5, the height of the camera and the pot. Moving one of these
            // alone can make the bullets miss.
            p = MakePlayer(s, Vec3(-20, 1, -20));
            p.anim->parameters.push_back({"GarudaPowerUp", AnimatorParameterType::Bool});
            GameObject& hand = Object(s, "Hand", Vec3(-20, 1.5f, -19.4f), &p.body->transform());
            GameObject& canvas = UiCanvas(s);
            right = &Element(s, canvas, "RightStick", Vec2(1500, 540), Vec2(400, 400));
            right->AddComponent<FixedJoystick>();
            right->SetActive(false);
            touch = &Element(s, canvas, "TouchField", Vec2(1500, 800), Vec2(400, 200));
            touch->AddComponent<FixedTouchField>();
            prompt = &Element(s, canvas, "PickUpText", Vec2(960, 900), Vec2(400, 60));
            prompt->AddComponent<Text>().text = "Take the star";
            prompt->SetActive(false);
            countdown = &Element(s, canvas, "Countdown", Vec2(960, 1000), Vec2(200, 60)).AddComponent<Text>();
            countdown->enabled = false;

            GameObject& rigObject = Object(s, "Rig");
            rig = &rigObject.AddComponent<ThirdPersonCamera>();
            rig->target = p.body->ref();
            rig->Garuda = p.body->ref();
            rig->Garudcamera = Object(s, "RigView", Vec3(0.0f), &rigObject.transform()).ref();

            mount = &Object(s, "Garuda", Vec3(0, 0.5f, 0), &p.body->transform());
            mount->SetActive(false);

            GameObject& star = s.CreateTemplateObject("Star");
            star.AddComponent<RigidBody>().isKinematic = true;
            auto& reach = star.AddComponent<SphereCollider>();
            reach.isTrigger = true;
            // The radius has to exceed the 3.5 units that TakeAStar leaves between the player and
            // the star's centre, yet stay well below the 20 units per axis at which a star
            // appears, or it would be taken at once.
            reach.radius = 5;
            star.AddComponent<PowerUpActivator>().PickUpTime = 4;
            s.AddTemplate("Star", star);

            GameObject& bullet = s.CreateTemplateObject("Bullet");
            bullet.SetTag("Stone");
            bullet.AddComponent<SphereCollider>().radius = 0.15f;
            auto& body = bullet.AddComponent<RigidBody>();
            body.mass = 0.1f;
            body.useGravity = false;
            bullet.AddComponent<CollisionDetect>();
            s.AddTemplate("Bullet", bullet);

            pot = &Object(s, "Pot", Vec3(0, 4.5f, 8));
            pot->SetTag("Target");
            pot->AddComponent<CapsuleCollider>().radius = 0.4f;
            pot->AddComponent<RigidBody>().isKinematic = true;
            potHit = &pot->AddComponent<HitObject>();
            potHit->Score = 10;
            auto& potReach = Object(s, "Reach", Vec3(0, 4.5f, 8), &pot->transform()).AddComponent<SphereCollider>();
            potReach.isTrigger = true;
            potReach.radius = 0.8f;

            GameObject& controller = Object(s, "Controller");
            controller.SetTag("GameController");
            counter = &controller.AddComponent<ScoreCounter>();
            counter->FinalScore = 100;
            garud = &controller.AddComponent<GarudPowerUp>();
            garud->GarudVahanaStar = star.ref();
            garud->Player = p.body->ref();
            garud->RequiredScore = 3;
            garud->CollectText = prompt->ref();
            power = &controller.AddComponent<PowerUp>();
            power->GarudaVahana = mount->ref();
            power->Player = p.body->ref();
            power->InstanceBall = bullet.ref();
            power->Hand = hand.ref();
            // The first flight lasts PowerUpTime and later ones MaxPowerUpTime; 5 and 3 differ so
            // that a test can tell which was used. StartTime is one above the flight's length, 6
            // for 5 and later 4 for 3, and the countdown still reads 00:05 after its first tick.
            power->MaxPowerUpTime = 3;
            power->PowerUpTime = 5;
            power->StartTime = 6;
            power->GarudaHeight = 3;
            power->nextBallTime = 0.1f;
            power->Timer = 0.5f;
            power->burstSpeed = 3;
            power->TppCam = rig->refAs<ThirdPersonCamera>();
            power->Ljoystick = p.stick->gameObject().ref();
            power->Rjoystick = right->ref();
            power->TouchFiled = touch->ref();
            power->CollectText = prompt->ref();
            power->TimerUi = countdown->gameObject().ref();
            hud = &controller.AddComponent<UIManager>();
            hud->Player = p.body->ref();
        });
        Frames(1);
    }
    PowerUpFlags& flags() { return PowerUpFlags::Of(engine); }
    std::vector<PowerUpActivator*> Stars() { return scene().FindAll<PowerUpActivator>(); }
    // The star appears for the count and the player walks into it.
    void TakeAStar() {
        // The count is set directly, so no pot has to be broken and the score stays untouched. A
        // failed ASSERT in this helper returns from the helper alone, and the calling test carries
        // on.
        flags().activationScore = 3;
        Frames(2);
        ASSERT_EQ(Stars().size(), 1u);
        p.body->transform().SetPosition(Stars()[0]->transform().position() - Vec3(0, 3.5f, 0));
        Frames(2);
    }
    // A flight is marked twice, by the shared activated flag and by Instantiated on PowerUp, and
    // both must be cleared. The rest matches what Build sets up. A new switch thrown by a flight
    // belongs here as well as in the test that takes the star.
    void ExpectWalking() {
        EXPECT_FALSE(flags().activated);
        EXPECT_FALSE(power->Instantiated);
        EXPECT_EQ(p.movement->Movements, CurrentMov::Normal);
        EXPECT_EQ(rig->states, CurrentState::Normal);
        EXPECT_FALSE(mount->activeSelf());
        EXPECT_TRUE(p.rb->useGravity);
        EXPECT_FALSE(p.anim->GetBool("GarudaPowerUp"));
        EXPECT_FALSE(right->activeSelf());
        EXPECT_TRUE(touch->activeSelf());
        EXPECT_TRUE(p.stick->gameObject().activeSelf());
        EXPECT_EQ(p.stick->axisOptions, AxisOptions::Both);
        EXPECT_FALSE(countdown->enabled);
    }

    // Build reassigns these pointers, and some tests call it more than once; a pointer copied
    // before a second Build still refers to the earlier scene's object.
    PlayerParts p;
    GameObject* camera = nullptr;
    GameObject* right = nullptr;
    GameObject* touch = nullptr;
    GameObject* prompt = nullptr;
    GameObject* mount = nullptr;
    GameObject* pot = nullptr;
    HitObject* potHit = nullptr;
    Text* countdown = nullptr;
    ThirdPersonCamera* rig = nullptr;
    ScoreCounter* counter = nullptr;
    GarudPowerUp* garud = nullptr;
    PowerUp* power = nullptr;
    UIManager* hud = nullptr;
};

TEST_F(PowerUpTest, TheCountPlacesOneStarNearThePlayerWithThePrompt) {
    Build();
    p.body->transform().SetPosition(Vec3(2, 1, -3));
    // Two is one short of RequiredScore, so three frames must pass without a star. At three a star
    // appears and the count drops to 0, which keeps the remaining frames from adding another.
    flags().activationScore = 2;
    Frames(3);
    EXPECT_TRUE(Stars().empty());
    flags().activationScore = 3;
    Frames(3);
    ASSERT_EQ(Stars().size(), 1u);
    const Vec3 at = Stars()[0]->transform().position();
    EXPECT_NEAR(at.x, 22, 0.2f);
    EXPECT_EQ(at.y, 5);
    EXPECT_NEAR(at.z, 17, 0.2f);
    EXPECT_EQ(flags().activationScore, 0);
    EXPECT_TRUE(prompt->activeSelf());
}

TEST_F(PowerUpTest, AStarStandsClearOfTheGroundUnderIt) {
    struct Case {
        const char* name;
        float groundTop;    // where the ground rises to (a hill, the rim)
        Vec3 centre, size;  // a box on it at the star's spot, (22, 5, 17); none when size is 0
        bool trigger;
        float height;
    };
    // With the ground's top at 6 the usual height of 5 would be buried, so the star goes to 6 plus
    // the clearance; with the top at 3 there is still room and 5 stands.
    const float lifted = 6 + GarudPowerUp::kStarClearance;
    // The boxes enclose the star's spot on purpose: the house spans y -0.3 to 5.7 and the trigger
    // 1 to 9 around a star at 5, yet neither moves it. The house on the hill changes nothing
    // either, so the height follows the ground alone.
    const Case cases[] = {
        {"flat ground leaves it at 5", 0, {}, {}, false, 5},
        {"ground rising near it leaves it at 5", 3, {}, {}, false, 5},
        {"ground rising to it lifts it clear", 6, {}, {}, false, lifted},
        {"a house on the ground does not", 0, Vec3(22, 2.7f, 17), Vec3(4, 6, 4), false, 5},
        {"nor a trigger", 0, Vec3(22, 5, 17), Vec3(10, 8, 10), true, 5},
        {"nor a house on a hill", 6, Vec3(22, 8.7f, 17), Vec3(4, 6, 4), false, lifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        scene().Find("Ground")->transform().SetPosition(Vec3(0, c.groundTop - 0.5f, 0));
        if (c.size != Vec3(0.0f)) {
            auto& collider = Object(scene(), "Box", c.centre).AddComponent<BoxCollider>();
            collider.size = c.size;
            collider.isTrigger = c.trigger;
        }
        p.body->transform().SetPosition(Vec3(2, c.groundTop + 1, -3));
        Frames(1);
        flags().activationScore = 3;
        Frames(2);
        ASSERT_EQ(Stars().size(), 1u);
        const Vec3 at = Stars()[0]->transform().position();
        EXPECT_NEAR(at.x, 22, 0.2f);
        EXPECT_NEAR(at.y, c.height, 1e-3f);
        EXPECT_NEAR(at.z, 17, 0.2f);
    }
}

// Past the edge of the ground the player cannot follow: the offset turns back along the
// axis that would leave it, and stays as it is wherever the ground goes on.
TEST_F(PowerUpTest, AStarNearTheEdgeOfTheGroundTurnsBackOverIt) {
    struct Case {
        const char* name;
        Vec3 player;
        Vec3 star;  // x and z
    };
    // The ground ends at 48 on each side. From x 40 the spot would be 40 + 20 = 60, past the edge,
    // so the offset flips and gives 40 - 20 = 20. From x -40 it is -20, still on the ground, and
    // nothing flips. The two axes are decided separately.
    const Case cases[] = {
        {"in the middle: 20 along x and z", Vec3(0, 1, 0), Vec3(20, 5, 20)},
        {"near the east edge: back along x", Vec3(40, 1, 0), Vec3(20, 5, 20)},
        {"near the north edge: back along z", Vec3(0, 1, 40), Vec3(20, 5, 20)},
        {"in the north-east corner: back along both", Vec3(40, 1, 40), Vec3(20, 5, 20)},
        {"near the west edge: as it is", Vec3(-40, 1, 0), Vec3(-20, 5, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // The ground of a village 96 units across, and a wall along its east edge that
        // rays pass through, as the village's edges are.
        auto& ground = scene().Find("Ground")->GetComponent<BoxCollider>()->size;
        ground = Vec3(96, 1, 96);
        GameObject& wall = Object(scene(), "East edge", Vec3(49, 35, 0));
        wall.SetLayer(kIgnoreRaycastLayer);
        wall.AddComponent<BoxCollider>().size = Vec3(2, 90, 100);
        p.body->transform().SetPosition(c.player);
        Frames(1);
        flags().activationScore = 3;
        Frames(2);
        ASSERT_EQ(Stars().size(), 1u);
        const Vec3 at = Stars()[0]->transform().position();
        EXPECT_NEAR(at.x, c.star.x, 0.2f);
        EXPECT_NEAR(at.y, c.star.y, 1e-3f);
        EXPECT_NEAR(at.z, c.star.z, 0.2f);
    }
}

TEST_F(PowerUpTest, WithNoGroundAnywhereTheStarKeepsItsSpot) {
    Build();
    scene().Find("Ground")->SetActive(false);
    // The plain offset gives (60, 60), the kind of spot that turns back in the corner case above.
    // With no ground on the other side either, there is nothing to turn back to. The height is
    // left unchecked.
    p.body->transform().SetPosition(Vec3(40, 1, 40));
    Frames(1);
    flags().activationScore = 3;
    Frames(2);
    ASSERT_EQ(Stars().size(), 1u);
    const Vec3 at = Stars()[0]->transform().position();
    EXPECT_NEAR(at.x, 60, 0.2f);
    EXPECT_NEAR(at.z, 60, 0.2f);
}

struct NoStarCase {
    const char* name;
    int count;
    bool flying;
    int required;
};

class NoStar : public PowerUpTest, public ::testing::WithParamInterface<NoStarCase> {};

// Placement needs the count to equal the mark: 4 against 3 gives no star, and 0 against 0 is ruled
// out although equal. The count must also stay as it was, since placing a star would set it to 0.
TEST_P(NoStar, IsPlaced) {
    const NoStarCase& c = GetParam();
    Build();
    garud->RequiredScore = c.required;
    flags().activationScore = c.count;
    flags().activated = c.flying;
    power->Instantiated = c.flying;  // no set-up: only the star is watched
    Frames(5);
    EXPECT_TRUE(Stars().empty());
    EXPECT_EQ(flags().activationScore, c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoStar,
                         ::testing::Values(NoStarCase{"WhileAFlightIsOn", 3, true, 3},
                                           NoStarCase{"WhenTheCountPassedTheMark", 4, false, 3},
                                           NoStarCase{"WhenNoCountIsRequired", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUpTest, AnUntakenStarGoesAfterItsTimeAndHidesThePrompt) {
    Build();
    // The star appears at (-20, -20), 20 units away along both axes and so beyond its trigger
    // radius of 5. PickUpTime is 4, and the checks fall at about 3.5 and 4.5 seconds.
    p.body->transform().SetPosition(Vec3(-40, 1, -40));
    flags().activationScore = 3;
    Frames(2);
    ASSERT_EQ(Stars().size(), 1u);
    EXPECT_TRUE(prompt->activeSelf());
    Seconds(3.5f);
    EXPECT_EQ(Stars().size(), 1u);
    Seconds(1);
    EXPECT_TRUE(Stars().empty());
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_FALSE(flags().activated);
}

TEST_F(PowerUpTest, TakingTheStarStartsAFlightThatEndsOnTime) {
    Build();
    const float ground = p.body->transform().position().y;
    TakeAStar();
    EXPECT_THAT(engine.log().Lines(LogLevel::Info), ::testing::Contains("Activated"));
    EXPECT_TRUE(flags().activated);
    EXPECT_TRUE(power->Instantiated);
    EXPECT_EQ(p.movement->Movements, CurrentMov::Garuda);
    EXPECT_EQ(rig->states, CurrentState::Garud);
    EXPECT_TRUE(mount->activeSelf());
    EXPECT_FALSE(p.rb->useGravity);
    EXPECT_TRUE(p.anim->GetBool("GarudaPowerUp"));
    EXPECT_TRUE(right->activeSelf());
    EXPECT_FALSE(touch->activeSelf());
    EXPECT_FALSE(p.stick->gameObject().activeSelf());
    EXPECT_FALSE(prompt->activeSelf());
    // TakeAStar itself raises the player to y 1.5, so the margin of 2 is there to make sure the
    // lift happened as well.
    EXPECT_GT(p.body->transform().position().y, ground + 2) << "lifted by GarudaHeight";
    Seconds(0.6f);
    EXPECT_TRUE(Stars().empty()) << "a taken star goes half a second later";

    // The countdown: 00:05 after a second, then once a second.
    Seconds(0.6f);
    EXPECT_TRUE(countdown->enabled);
    EXPECT_EQ(countdown->text, "00:05");
    // The text is read between ticks, at about 1.2 and 2.25 seconds, so a frame more or less does
    // not change it. The wait after that reaches about 5.75, past the flight's end at 5.
    Seconds(1.05f);
    EXPECT_EQ(countdown->text, "00:04");

    Seconds(3.5f);
    ExpectWalking();
    EXPECT_EQ(power->PowerUpTime, 3) << "every later flight lasts MaxPowerUpTime";
    EXPECT_EQ(power->StartTime, 4);
    EXPECT_EQ(flags().activationScore, 0);
}

TEST_F(PowerUpTest, TheCountdownShowsTheFlightsLengthFromItsStart) {
    Build();
    // Emptying the text first proves that the flight writes it at its start; an older value cannot
    // pass for the new one.
    countdown->text = "";
    TakeAStar();
    EXPECT_TRUE(countdown->enabled);
    EXPECT_EQ(countdown->text, "00:05") << "not blank until the first tick";
    Seconds(5.5f);
    ExpectWalking();
    ASSERT_NE(countdown->text, "00:03") << "the first flight ends on a lower number";
    // The next flight lasts MaxPowerUpTime and shows it at once, not the last one's end.
    Seconds(1);
    TakeAStar();
    EXPECT_EQ(countdown->text, "00:03");
    Seconds(1.1f);
    EXPECT_EQ(countdown->text, "00:03");
    Seconds(1.05f);
    EXPECT_EQ(countdown->text, "00:02");
}

TEST_F(PowerUpTest, BulletsLeaveAtASteadyRateAndBreakPots) {
    Build();
    TakeAStar();
    std::vector<const GameObject*> fired;
    // Shots are due at 0.1, 0.6, 1.1 and 1.6 seconds, and the next, at 2.1, falls outside these
    // frames. NewBall holds the latest bullet, so a changed pointer counts as a shot; an empty
    // handle is skipped.
    for (int i = 0; i < 100; ++i) {  // two seconds
        Frames(1);
        if (const GameObject* b = power->NewBall.get(); b && (fired.empty() || fired.back() != b)) fired.push_back(b);
    }
    // The first after nextBallTime, then one per cool-down of half a second.
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_TRUE(potHit->ScoreUpdated) << "the pot ahead along the camera's view is broken";
    EXPECT_EQ(counter->CollectedPots, 1);
    EXPECT_EQ(counter->Score, 10);
    EXPECT_EQ(flags().activationScore, 0) << "pots broken in flight do not count toward a star";
}

TEST_F(PowerUpTest, EndingAFlightEarlyLeavesNothingToCutTheNextOneShort) {
    Build();
    TakeAStar();
    Seconds(1.5f);
    power->ResetPowerUp();
    power->ResetAllPower();
    ExpectWalking();
    const GameObject* last = power->NewBall.get();
    // One second spans two cool-downs, so a firing timer left running would have replaced NewBall
    // by then.
    Seconds(1);
    EXPECT_EQ(power->NewBall.get(), last) << "no bullet after the flight ended";
    // A second flight (MaxPowerUpTime 3) outlives the first flight's time-out.
    TakeAStar();
    EXPECT_TRUE(flags().activated);
    // The first flight's time-out was due 5 seconds after its start, about 2.5 seconds from here.
    // The check comes just after that moment and before the second flight's own end at 3.
    Seconds(2.5f);
    EXPECT_TRUE(flags().activated) << "the first flight's time-out is gone";
    Seconds(1);
    ExpectWalking();
}

TEST_F(PowerUpTest, ARestartInTheMiddleOfAFlightEndsItAndItsBullets) {
    Build();
    TakeAStar();
    Seconds(1.5f);
    ASSERT_TRUE(flags().activated);
    hud->RestartLevel();
    ExpectWalking();
    EXPECT_FALSE(potHit->ScoreUpdated) << "the pot broken in flight stands again";
    EXPECT_EQ(counter->CollectedPots, 0);
    const GameObject* last = power->NewBall.get();
    // Five seconds outlast what remained of the flight, so a leftover time-out or shot would have
    // run before the second ExpectWalking. The handle may be empty by then if the last bullet has
    // been destroyed.
    Seconds(5);
    const GameObject* now = power->NewBall.get();
    EXPECT_TRUE(now == nullptr || now == last) << "no bullet after the restart";
    ExpectWalking();
}

TEST_F(PowerUpTest, ASceneLoadLeavesNoFlightBehind) {
    Build();
    TakeAStar();
    ASSERT_TRUE(flags().activated);
    // Building again in mid-flight, with no reset call, plays the part of a scene load. The
    // pointers now lead to new objects, while flags() still goes through the engine, so a flag
    // left set would show up here.
    Build();
    Frames(5);
    ExpectWalking();
    EXPECT_EQ(flags().activationScore, 0);
}

// Whole hours are left out: 3661 is one hour, one minute and one second and gives 01:01. Ten
// minutes keeps the leading zero and gives 010:00.
TEST(PowerUpCountdown, Text) {
    EXPECT_EQ(PowerUp::CountdownText(30), "00:30");
    EXPECT_EQ(PowerUp::CountdownText(9), "00:09");
    EXPECT_EQ(PowerUp::CountdownText(65), "01:05");
    EXPECT_EQ(PowerUp::CountdownText(600), "010:00");
    EXPECT_EQ(PowerUp::CountdownText(3661), "01:01");
}

}  // namespace
}  // namespace game::adventure_test
