// The Garuda flight steps of the player and the stand-alone flying component: turning
// toward the stick relative to the Garuda camera, the turning torque and thrust, the
// tilt pose, the height band and steering by device tilt.

#include "adventure/garuda_movements.hpp"
#include "adventure_fixture.hpp"
#include "platform/ui/fixed_joystick.hpp"

namespace game::adventure_test {
namespace {

// Euler yaw can come back negative, so it is shifted into 0..360 and can be compared with plain
// headings: -90 reads as 270, and a half turn reported as -180 reads as 180.
float Heading(const GameObject& o) {
    float y = o.transform().eulerAngles().y;
    return y < 0 ? y + 360 : y;
}

// Puts a player straight into flight. The body has no gravity, so a vertical speed seen in these
// tests comes from the flight code and not from falling.
class FlightTest : public AdventureTest {
protected:
    // The default height of 10 lies midway between MinHeight 5 and MaxHeight 15, which leaves 5
    // units of room either way. Tests outside the band pass their own height.
    void Build(float cameraYaw = 0, float height = 10) {
        Start([&](Scene& s) {
            camera = &MainCamera(s, Vec3(0, 12, -6));
            camera->transform().SetEulerAngles(Vec3(10, cameraYaw, 0));
            p = MakePlayer(s, Vec3(0, height, 0));
            GameObject& canvas = UiCanvas(s);
            right = &Element(s, canvas, "RightStick", Vec2(1500, 540), Vec2(400, 400)).AddComponent<FixedJoystick>();
            PlayerMovement& m = *p.movement;
            p.rb->useGravity = false;
            // The flown body is the player's own, so the tests can read the flight's effect from
            // p.rb and p.body.
            m.Garuda = p.rb->refAs<RigidBody>();
            m.RJoystick = right->refAs<Joystick>();
            m.GarudCam = camera->ref();
            m.MoveSpeed = 10;
            m.MaxHeight = 15;
            m.MinHeight = 5;
            // The expected values in the Steering cases are worked out from these five settings,
            // so changing one here means recalculating that table.
            m.turnForce = 5;
            m.ForwardForce = 8;
            m.ForwardTiltForce = 20;
            m.TurnTiltForce = 30;
            m.TurnTiltForcePercent = 0.5f;
            // The mode is set while the scene is being built, so the first frame already runs as
            // flight.
            m.Movements = CurrentMov::Garuda;
        });
        Frames(1);
    }
    PlayerMovement& m() { return *p.movement; }
    PlayerParts p;
    FixedJoystick* right = nullptr;
    GameObject* camera = nullptr;
};

// The target heading is the camera's yaw plus the stick's angle: 90 for the camera and 90 for a
// stick pushed right give 180. Ignoring the camera would end at 90.
TEST_F(FlightTest, TheRiderTurnsTowardTheStickRelativeToTheGarudaCamera) {
    Build(90);
    right->Hold(Vec2(1, 0));
    Seconds(2);
    EXPECT_NEAR(Heading(*p.body), 180, 1.0f);
    right->Release();
    Seconds(0.5f);
    EXPECT_NEAR(Heading(*p.body), 180, 1.0f) << "a centred stick leaves the heading alone";
}

// One steering input and the state it must settle into. Torque, pose and thrust are listed
// separately because they do not follow one another: a stick pulled back pitches the nose but
// gives neither torque nor thrust.
struct SteerCase {
    const char* name;
    bool tilt;            // steer by device tilt instead of the stick
    Vec2 stick;           // the flight stick
    Vec3 acceleration;    // the device's
    // Full right gives turnForce × 1 = 5, and a device tilt of 0.5 gives 2.5. A stick pushed
    // straight forward is the odd one: 5 × (0.5 - 1) = -2.5, a steady turn to the left.
    float hturn;          // where the smoothed torque settles
    // Bank is 30 times the sideways input, so a tilt of 0.5 banks 15. Pitch reaches 20 either way
    // with the stick, but stays 0 when steering by tilt, even while the stick thrusts.
    Vec2 hTilt;           // where bank and pitch settle
    bool thrust;          // moves forward
};

class Steering : public FlightTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TurnTorqueTiltPoseAndThrust) {
    const SteerCase& c = GetParam();
    Build();
    // Set after Build, because the player takes IsJoystick from the stored setting when its scene
    // starts and would overwrite an earlier choice.
    m().IsJoystick = !c.tilt;
    InputEvent tilt = Event(InputEvent::Kind::Tilt);
    tilt.acceleration = c.acceleration;
    // One tilt event is enough for the whole run: the values checked after eight seconds rely on
    // the device's last acceleration staying in force.
    input->Queue(tilt);
    if (c.stick != Vec2(0.0f)) right->Hold(c.stick);
    // Torque and pose are smoothed, so they need time to come within the narrow tolerances below.
    Seconds(8);
    EXPECT_NEAR(m().hturn, c.hturn, 0.02f);
    EXPECT_NEAR(m().hTilt.x, c.hTilt.x, 0.1f);
    EXPECT_NEAR(m().hTilt.y, c.hTilt.y, 0.1f);
    const Vec3 v = p.rb->velocity;
    // The body may have been turning for eight seconds, so its speed is measured along its own
    // forward axis. A world axis would give a value that depends on the final heading.
    const float forward = glm::dot(v, p.body->transform().forward());
    if (c.thrust)
        EXPECT_GT(forward, 1.0f);
    else
        EXPECT_NEAR(glm::length(Vec2(v.x, v.z)), 0.0f, 1e-3f) << "no thrust, no braking";
}

// turnForce 5, TurnTiltForcePercent 0.5, TurnTiltForce 30, ForwardTiltForce 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, Steering,
    ::testing::Values(
        SteerCase{"StraightForwardStillTurns", false, {0, 1}, {0, 0, -1}, 5 * (0.5f - 1), {0, 20}, true},
        SteerCase{"RightTurnsAndBanksRight", false, {1, 0}, {0, 0, -1}, 5, {30, 0}, false},
        SteerCase{"PulledBackNoseUpNoThrust", false, {0, -1}, {0, 0, -1}, 0, {0, -20}, false},
        SteerCase{"TiltRightTurnsWithoutThrust", true, {0, 0}, {0.5f, 0, -1}, 2.5f, {15, 0}, false},
        SteerCase{"TiltSteersWhileTheStickThrusts", true, {0, 1}, {-1, 0, 0}, -5, {-30, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Steering checks the stored tilt numbers; this checks that they reach the transform with the
// right signs. A y of -0.05 is a slope of about 3 degrees, so the direction is tested and not the
// exact angle.
TEST_F(FlightTest, TheTiltPosePitchesTheNoseDownAndBanksRight) {
    Build();
    right->Hold(Vec2(0.6f, 0.8f));
    Seconds(3);
    const Transform& t = p.body->transform();
    EXPECT_LT(t.forward().y, -0.05f) << "forward input dips the nose";
    EXPECT_LT(t.right().y, -0.05f) << "steering right lowers the right wing";
}

// A start height and button state with the expected vertical direction. The heights 16 and 4 lie
// one unit outside the band of 5 to 15.
struct BandCase {
    const char* name;
    float height;
    bool up, down;
    int direction;  // -1 falls, 0 stays, 1 climbs
};

class HeightBand : public FlightTest, public ::testing::WithParamInterface<BandCase> {};

// A button is refused just on the side where it would lead further out of the band. Both buttons
// together must leave no vertical speed.
TEST_P(HeightBand, ClimbAndDescendOnlyWithinTheBand) {
    const BandCase& c = GetParam();
    Build(0, c.height);
    // The flags are set directly, which skips the UI press and tests the flight rule alone.
    p.up->Pressed = c.up;
    p.down->Pressed = c.down;
    Frames(10);
    const float vy = p.rb->velocity.y;
    if (c.direction == 0) {
        EXPECT_NEAR(vy, 0, 1e-3f);
    } else if (c.direction > 0) {
        EXPECT_GT(vy, 1.0f);
    } else {
        EXPECT_LT(vy, -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeightBand,
                         ::testing::Values(BandCase{"ClimbsBelowTheTop", 10, true, false, 1},
                                           BandCase{"NoClimbAboveTheTop", 16, true, false, 0},
                                           BandCase{"DescendsAboveTheBottom", 10, false, true, -1},
                                           BandCase{"NoDescentBelowTheBottom", 4, false, true, 0},
                                           BandCase{"BothButtonsCancel", 10, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stopping must not depend on the button. With gravity off, nothing else would slow a flyer that
// is let go while rising, and it would drift past the top.
TEST_F(FlightTest, TheClimbStopsAtTheTopOfTheBand) {
    struct Case {
        const char* name;
        float heldFor;  // seconds on the climb button; then let go while rising
    };
    for (const Case& c : {Case{"held", 8}, Case{"let go below the top", 0.6f}}) {
        SCOPED_TRACE(c.name);
        Build();
        p.up->Pressed = true;
        Seconds(c.heldFor);
        // Guards the premise: a flyer still below the top has to be moving up when the button is
        // let go, or its later stop would prove nothing. A flyer already at the top skips the
        // check.
        if (p.body->transform().position().y < m().MaxHeight) {
            ASSERT_GT(p.rb->velocity.y, 1.0f) << "still rising";
        }
        p.up->Pressed = false;
        Seconds(4);
        const float y = p.body->transform().position().y;
        EXPECT_NEAR(y, m().MaxHeight, 0.5f);
        EXPECT_NEAR(p.rb->velocity.y, 0, 1e-3f);
    }
}

// The torque is read right after the switch to Normal and compared exactly five frames later, so
// even a slow smoothing back to zero on foot would fail.
TEST_F(FlightTest, BackOnFootTheFlightValuesAreKeptForTheNextFlight) {
    Build();
    right->Hold(Vec2(1, 0));
    Seconds(3);
    m().Movements = CurrentMov::Normal;
    const float turn = m().hturn;
    Frames(5);
    EXPECT_FALSE(p.up->gameObject().activeSelf());
    EXPECT_EQ(m().hturn, turn);
}

// Flies a bare body with GarudaMovements, without the player. It has two sticks: the right one
// thrusts and the left one climbs and descends.
class StandAloneTest : public AdventureTest {
protected:
    void Build(float height = 10) {
        Start([&](Scene& s) {
            GameObject& canvas = UiCanvas(s);
            left = &Element(s, canvas, "L", Vec2(400, 540), Vec2(400, 400)).AddComponent<FixedJoystick>();
            right = &Element(s, canvas, "R", Vec2(1500, 540), Vec2(400, 400)).AddComponent<FixedJoystick>();
            GameObject& bird = Object(s, "Garuda", Vec3(0, height, 0));
            bird.AddComponent<SphereCollider>();
            body = &bird.AddComponent<RigidBody>();
            body->useGravity = false;
            // Rotation about x and z is locked, so physics can turn the bird about its vertical
            // axis but cannot tip it over.
            body->freezeRotationX = body->freezeRotationZ = true;
            fly = &bird.AddComponent<GarudaMovements>();
            fly->LJoystick = left->refAs<Joystick>();
            fly->RJoystick = right->refAs<Joystick>();
            fly->Garuda = body->refAs<RigidBody>();
            fly->MoveSpeed = 4;
            fly->MaxHeight = 15;
            fly->MinHeight = 5;
            fly->turnForce = 5;
            fly->ForwardForce = 8;
            fly->TurnTiltForcePercent = 0.5f;
        });
        Frames(1);
    }
    FixedJoystick* left = nullptr;
    FixedJoystick* right = nullptr;
    RigidBody* body = nullptr;
    GarudaMovements* fly = nullptr;
};

// This differs from the player's flight: with the same turnForce of 5 and percentage of 0.5, the
// player settles at a torque of -2.5 for this stick, while this component stays at 0.
TEST_F(StandAloneTest, StraightForwardDoesNotTurn) {
    Build();
    right->Hold(Vec2(0, 1));
    Seconds(3);
    EXPECT_NEAR(fly->hturn, 0, 1e-4f);
    EXPECT_GT(glm::length(body->velocity), 1.0f);
}

// The left stick replaces the velocity instead of adding to it. MoveSpeed 4 gives exactly 4 up,
// and the right stick's thrust is wiped before it can grow. Reversing the stick shows -4 after
// three frames, with no slowing down first.
TEST_F(StandAloneTest, TheLeftStickSetsTheWholeVelocityWithinTheBand) {
    Build(10);
    right->Hold(Vec2(0, 1));
    left->Hold(Vec2(0, 1));
    Seconds(0.5f);
    EXPECT_NEAR(body->velocity.y, 4, 0.2f);
    EXPECT_NEAR(glm::length(Vec2(body->velocity.x, body->velocity.z)), 0, 0.5f) << "thrust does not build up";
    left->Hold(Vec2(0, -1));
    Frames(3);
    EXPECT_NEAR(body->velocity.y, -4, 0.2f);
}

TEST_F(StandAloneTest, NoClimbAboveTheTop) {
    Build(16);
    left->Hold(Vec2(0, 1));
    Frames(10);
    EXPECT_NEAR(body->velocity.y, 0, 1e-3f);
}

// Without gravity a climb would sail on past the top once the stick stops setting the
// velocity there: it stops at the top, held or let go.
TEST_F(StandAloneTest, AClimbStopsAtTheTop) {
    for (bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go below the top" : "held");
        Build(10);
        left->Hold(Vec2(0, 1));
        if (letGo) {
            // At 4 units a second this climbs 4.4 units, from 10 to 14.4, so the stick is let go
            // just below the top at 15.
            Seconds(1.1f);
            left->Release();
        }
        // Without the stop, three more seconds at speed 4 would add 12 units and end far above the
        // band, well outside the tolerance of 0.2.
        Seconds(3);
        EXPECT_NEAR(body->transform().position().y, fly->MaxHeight, 0.2f);
        EXPECT_NEAR(body->velocity.y, 0, 1e-3f);
    }
}

}  // namespace
}  // namespace game::adventure_test
