// The player on foot: turning toward the stick relative to the camera, the smoothed
// speed, the jump from the ground, the gravity rule and the Garuda mode's switches.

#include "adventure_fixture.hpp"

namespace game::adventure_test {
namespace {

// Maps a negative Euler yaw into 0..360, so a player facing 15 degrees left of straight ahead
// reads as 345, the form used in the turn cases.
float Heading(const GameObject& o) {
    float y = o.transform().eulerAngles().y;
    return y < 0 ? y + 360 : y;
}

// Puts the player on the ground under a camera with a chosen yaw. Movement is relative to that
// camera, so its yaw is part of what is tested.
class PlayerMovementTest : public AdventureTest {
protected:
    void Build(float cameraYaw = 0) {
        Start([&](Scene& s) {
            Ground(s);
            camera = &MainCamera(s, Vec3(0, 3, -6));
            camera->transform().SetEulerAngles(Vec3(10, cameraYaw, 0));
            p = MakePlayer(s);
        });
        Frames(30);  // lands: a contact grounds it
    }
    PlayerParts p;
    GameObject* camera = nullptr;
};

// A camera yaw and stick direction with the heading they must produce.
struct TurnCase {
    const char* name;
    float cameraYaw;
    Vec2 stick;
    float heading;  // where the player ends up facing, degrees 0..360
};

class TurnTowardTheStick : public PlayerMovementTest, public ::testing::WithParamInterface<TurnCase> {};

// Heading is the camera's yaw plus the stick's angle from straight up. For the last case that is
// 300 + 45 = 345.
TEST_P(TurnTowardTheStick, RelativeToTheCamerasHeading) {
    const TurnCase& c = GetParam();
    Build(c.cameraYaw);
    PushStick(c.stick);
    Seconds(1.5f);
    EXPECT_NEAR(Heading(*p.body), c.heading, 0.5f);
    // No pitch or roll, however it turned.
    EXPECT_NEAR(p.body->transform().up().y, 1, 1e-4f);
    // It runs where it faces.
    Vec3 forward = p.body->transform().forward();
    // The x part of a unit forward vector is the sine of the heading, for example sin 345° =
    // -0.26. This checks the transform's real direction as well as its Euler reading.
    EXPECT_NEAR(forward.x, std::sin(glm::radians(c.heading)), 1e-3f);
}

// The fifth case adds -90 for the stick to the camera's 90 and gets 0. The last ends at 345, which
// the short way from 0 is a left turn of 15 degrees, not a right turn of 345.
INSTANTIATE_TEST_SUITE_P(Cases, TurnTowardTheStick,
                         ::testing::Values(TurnCase{"UpRunsAwayFromTheCamera", 0, {0, 1}, 0},
                                           TurnCase{"RightRunsAcrossTheView", 0, {1, 0}, 90},
                                           TurnCase{"DownRunsTowardTheCamera", 0, {0, -1}, 180},
                                           TurnCase{"UpWithTheCameraTurned", 90, {0, 1}, 90},
                                           TurnCase{"LeftWithTheCameraTurned", 90, {-1, 0}, 0},
                                           TurnCase{"DiagonalTheShortWay", 300, {0.7f, 0.7f}, 345}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stick stays held and sends nothing new when the camera turns. The heading must therefore be
// worked out again from the current camera while running, not just when the stick moves.
TEST_F(PlayerMovementTest, TurningTheCameraWhileRunningTurnsThePlayer) {
    Build(0);
    PushStick(Vec2(0, 1));
    Seconds(1);
    EXPECT_NEAR(Heading(*p.body), 0, 0.5f);
    camera->transform().SetEulerAngles(Vec3(10, 60, 0));
    Seconds(1.5f);
    EXPECT_NEAR(Heading(*p.body), 60, 0.5f);
}

// Checks that the push's strength does not matter. The sticks have lengths of 1, about 0.42 and
// about 1.02, yet inputDir comes out with length 1 and the speed settles at 6 for all three.
TEST_F(PlayerMovementTest, SpeedIsSmoothedToRunSpeedInAnyDirectionAndStopsOnRelease) {
    Build();
    for (Vec2 stick : {Vec2(0, 1), Vec2(0.3f, 0.3f), Vec2(-1, -0.2f)}) {
        SCOPED_TRACE(stick.x);
        PushStick(stick);
        Frames(2);
        // Smoothing time 0.1 s: under way after a few frames, there after a second.
        EXPECT_GT(p.movement->currentSpeed, 1.0f);
        // The upper limit shows that the speed is eased in: a jump straight to 6 would fail here.
        EXPECT_LT(p.movement->currentSpeed, 5.5f);
        Seconds(1);
        EXPECT_NEAR(p.movement->currentSpeed, 6, 0.01f);
        EXPECT_TRUE(p.movement->running);
        EXPECT_EQ(p.movement->speed, 1);
        EXPECT_NEAR(glm::length(p.movement->inputDir), 1, 1e-5f);
        EXPECT_NEAR(p.anim->GetFloat("Speed"), 1, 0.01f);

        const float heading = Heading(*p.body);
        // Noted before the release, so the glide measured later covers the whole slowing down.
        const Vec3 before = p.body->transform().position();
        ReleaseStick();
        // The target speed and the animation parameter drop at once, while currentSpeed eases down
        // during the next second. The player therefore slides briefly with its running animation
        // already stopped.
        EXPECT_EQ(p.movement->speed, 0);
        EXPECT_FALSE(p.movement->running);
        EXPECT_EQ(p.anim->GetFloat("Speed"), 0);
        Seconds(1);
        EXPECT_NEAR(p.movement->currentSpeed, 0, 0.01f);
        EXPECT_NEAR(Heading(*p.body), heading, 1e-3f) << "it keeps facing the last direction";
        // It glided on a little while slowing, then stopped.
        const float glide = glm::length(p.body->transform().position() - before);
        // At 6 units a second and a smoothing time of 0.1 s, the glide should be roughly 0.6
        // units. The limits reject both an instant stop and a long slide.
        EXPECT_GT(glide, 0.1f);
        EXPECT_LT(glide, 1.5f);
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(PlayerMovementTest, ATouchInsideTheDeadZoneStopsThePlayer) {
    Build();
    // Half of the stick's travel is ignored, so the small offset used below counts as no direction
    // at all.
    p.stick->deadZone = 0.5f;
    PushStick(Vec2(0, 1));
    Seconds(0.5f);
    const float heading = Heading(*p.body);
    // The finger goes back near the centre, still on the area.
    input->Queue(Event(InputEvent::Kind::MouseMove, kStickCentre + Vec2(0, 20)));
    Seconds(1);
    // The touch is still active, so it is the dead zone that stops the player here and not a
    // release.
    EXPECT_TRUE(p.joy->IsPressing);
    EXPECT_EQ(p.movement->speed, 0);
    EXPECT_EQ(p.movement->inputDir, Vec2(0.0f));
    EXPECT_NEAR(p.movement->currentSpeed, 0, 0.01f);
    EXPECT_NEAR(Heading(*p.body), heading, 1e-3f);
}

// An alpha of 0 makes the stick area fully transparent while it is held, and it returns to 1 on
// release.
TEST_F(PlayerMovementTest, TheStickAreaFadesWhileTouched) {
    Build();
    auto* group = p.stick->GetComponent<CanvasGroup>();
    PushStick(Vec2(0, 1));
    EXPECT_TRUE(p.joy->IsPressing);
    EXPECT_EQ(group->alpha, 0);
    ReleaseStick();
    EXPECT_FALSE(p.joy->IsPressing);
    EXPECT_EQ(group->alpha, 1);
}

// Follows one jump through its stages: refused in the air, allowed after a contact, refused again
// while rising, then landed with the animation parameter reset.
TEST_F(PlayerMovementTest, JumpsOnlyFromTheGround) {
    Start([&](Scene& s) {
        Ground(s);
        MainCamera(s, Vec3(0, 3, -6));
        p = MakePlayer(s, Vec3(0, 3, 0));  // starts in the air
    });
    p.jump->Pressed = true;
    Frames(1);
    EXPECT_FALSE(p.movement->Grounded) << "no contact yet: no jump";
    EXPECT_EQ(p.anim->GetInteger("Jump"), 0);
    p.jump->Pressed = false;
    // Long enough to land: even a full fall of 3 units takes √(2 × 3 / 9.81) = 0.78 s.
    Seconds(1.5f);
    ASSERT_TRUE(p.movement->Grounded);
    const float standing = p.body->transform().position().y;

    Press(kJumpButton);  // the hold button, through the UI
    EXPECT_TRUE(p.jump->Pressed);
    EXPECT_FALSE(p.movement->Grounded);
    EXPECT_EQ(p.anim->GetInteger("Jump"), 1);
    Lift();
    EXPECT_FALSE(p.jump->Pressed);
    Seconds(0.3f);
    const float high = p.body->transform().position().y;
    // After 0.3 s a take-off at 5 units a second has risen about 5 × 0.3 - 9.81 × 0.09 / 2 = 1.06,
    // well over the 0.5 asked for.
    EXPECT_GT(high, standing + 0.5f);
    // In the air the button does nothing.
    p.jump->Pressed = true;
    Frames(1);
    // By now gravity has cut the take-off speed of 5 to about 2. A second impulse would lift it to
    // about 7, above this limit.
    EXPECT_LT(p.rb->velocity.y, 5 - 0.1f);
    p.jump->Pressed = false;
    // Together with the 0.3 s above, this passes the 1.5 s after which the jump parameter is
    // cleared. The hop itself lasts about 2 × 5 / 9.81 = 1.02 s, so the player is down again.
    Seconds(1.2f);
    EXPECT_EQ(p.anim->GetInteger("Jump"), 0) << "the jump parameter falls back after 1.5 s";
    EXPECT_TRUE(p.movement->Grounded);
    EXPECT_NEAR(p.body->transform().position().y, standing, 0.05f);
}

// The button is never let go, so the landing alone must allow the next jump.
TEST_F(PlayerMovementTest, HoldingJumpJumpsAgainAfterEachLanding) {
    Build();
    p.jump->Pressed = true;
    int takeOffs = 0;
    float lastVy = 0;
    // 200 frames are 4 seconds, and a hop takes about 1.02 s, so at least three take-offs fit with
    // room to spare.
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // A take-off is a leap from below 1 to above 4 within one frame. Comparing with the
        // previous frame keeps a rise that lasts several frames from being counted more than once.
        if (p.rb->velocity.y > 4 && lastVy < 1) ++takeOffs;
        // One impulse gives 5, and two on top of each other would give about 10.
        EXPECT_LT(p.rb->velocity.y, 6.0f) << "one impulse per jump";
        lastVy = p.rb->velocity.y;
    }
    EXPECT_GE(takeOffs, 3);
}

// Jump held for 2 seconds while the stick pushes the player against a surface: only
// ground under it lets it jump again, so every hop is as high as on open ground.
enum class Against { Nothing, Wall, BoxSide };
// Names the surface the player is pushed against while jump is held.
struct HeldJumpCase {
    const char* name;
    Against against;
};

class HoldingJumpAgainst : public PlayerMovementTest, public ::testing::WithParamInterface<HeldJumpCase> {};

// A contact with a vertical face must not count as ground. If it did, the held button would add an
// impulse at each touch and the player would climb the surface.
TEST_P(HoldingJumpAgainst, HopsNoHigherThanFromTheFloor) {
    const HeldJumpCase& c = GetParam();
    Start([&](Scene& s) {
        Ground(s);
        camera = &MainCamera(s, Vec3(0, 3, -6));
        p = MakePlayer(s);
        if (c.against == Against::Wall) {
            // Centred at z = 2 and 1 thick, so the face toward the player is at z = 1.5. It has no
            // rigid body, unlike the crate.
            Object(s, "Wall", Vec3(0, 5, 2)).AddComponent<BoxCollider>().size = Vec3(20, 10, 1);
        } else if (c.against == Against::BoxSide) {
            // Centred at 1.5 and 3 high, so it reaches from 0 to 3. A hop of 1.27 cannot land on
            // top, which leaves the side as the contact being tested.
            GameObject& box = Object(s, "Crate", Vec3(0, 1.5f, 2));
            box.AddComponent<BoxCollider>().size = Vec3(2, 3, 1);
            box.AddComponent<RigidBody>().isKinematic = true;
        }
    });
    Frames(30);
    const float standing = p.body->transform().position().y;
    PushStick(Vec2(0, 1));  // away from the camera: into the surface
    Seconds(0.5f);
    p.jump->Pressed = true;
    float peak = standing;
    int hops = 0;
    bool up = false;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        peak = std::max(peak, p.body->transform().position().y);
        // The up flag makes a hop count once, at the moment the speed first exceeds 3. It is
        // cleared when the speed falls back, ready for the next hop.
        if (p.rb->velocity.y > 3 && !up) ++hops;
        up = p.rb->velocity.y > 3;
    }
    // A 5 unit impulse on 1 unit of mass rises 5² / (2 × 9.81) = 1.27.
    EXPECT_LT(peak - standing, 1.6f) << "jumps piled up";
    EXPECT_GT(peak - standing, 1.0f);
    // The loop lasts 2 seconds and a hop about 1.02, so a second take-off fits before the end.
    EXPECT_GE(hops, 2) << "it hops again after each landing";
    if (c.against != Against::Nothing) {
        // The surface's face is at 2 - 0.5 = 1.5, and the player's centre has to stay 0.45 short
        // of it. This shows that the stick really held the player there and did not carry it past.
        EXPECT_LT(p.body->transform().position().z, 2 - 0.5f - 0.45f) << "the surface held it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldingJumpAgainst,
                         ::testing::Values(HeldJumpCase{"OpenFloor", Against::Nothing},
                                           HeldJumpCase{"AWall", Against::Wall},
                                           HeldJumpCase{"TheSideOfABox", Against::BoxSide}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rule sets the gravity of the whole physics world: it weakens to -2 when the player is above
// 20 and not grounded. Both conditions are changed in turn to show that neither is enough alone.
TEST_F(PlayerMovementTest, GravityFollowsTheHeightRule) {
    Build();
    EXPECT_EQ(world->gravity(), Vec3(0, -9.81f, 0));
    // Lifted above 20 without support.
    p.rb->useGravity = false;
    p.body->transform().SetPosition(Vec3(0, 25, 0));
    Frames(2);
    EXPECT_TRUE(p.movement->Grounded) << "being moved off the ground leaves the flag alone";
    EXPECT_EQ(world->gravity(), Vec3(0, -9.81f, 0));
    // The flag is cleared by hand because moving the transform leaves it set.
    p.movement->Grounded = false;
    Frames(1);
    EXPECT_EQ(world->gravity(), Vec3(0, -2, 0));
    p.movement->Grounded = true;  // a contact up there
    Frames(1);
    EXPECT_EQ(world->gravity(), Vec3(0, -9.81f, 0));
    p.movement->Grounded = false;
    p.body->transform().SetPosition(Vec3(0, 20, 0));  // at 20 exactly: the usual gravity
    Frames(1);
    EXPECT_EQ(world->gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(PlayerMovementTest, GarudaModeShowsTheFlightButtonsAndClearsTheStick) {
    Build();
    Frames(1);
    EXPECT_FALSE(p.up->gameObject().activeSelf());
    EXPECT_FALSE(p.down->gameObject().activeSelf());
    PushStick(Vec2(0, 1));
    Seconds(0.5f);
    // Kept to show that flight does not touch the walking speed: it is neither zeroed nor eased
    // down.
    const float speedAtTakeOff = p.movement->currentSpeed;
    p.movement->Movements = CurrentMov::Garuda;
    Frames(1);
    EXPECT_TRUE(p.up->gameObject().activeSelf());
    EXPECT_TRUE(p.down->gameObject().activeSelf());
    // The finger is still down at this point, so the mode change itself has to clear the press.
    EXPECT_FALSE(p.joy->IsPressing);
    EXPECT_FALSE(p.movement->Grounded);
    EXPECT_EQ(p.movement->speed, 0);
    EXPECT_EQ(p.anim->GetFloat("Speed"), 0);
    EXPECT_EQ(p.movement->currentSpeed, speedAtTakeOff) << "flight leaves the walking speed alone";

    p.movement->Movements = CurrentMov::Normal;
    // Ends the touch that was held through the flight, so the next push is a new one.
    ReleaseStick();
    EXPECT_FALSE(p.up->gameObject().activeSelf());
    EXPECT_FALSE(p.down->gameObject().activeSelf());
    PushStick(Vec2(1, 0));
    Seconds(1);
    EXPECT_NEAR(p.movement->currentSpeed, 6, 0.01f) << "the stick works as before";
}

// Tilt steering is chosen by a stored 1 and nothing else: a missing key, 0 and 2 all give the
// joystick.
TEST_F(PlayerMovementTest, FlightSteeringComesFromTheStoredSetting) {
    for (auto [stored, joystick] : {std::pair{-1, true}, {1, false}, {0, true}, {2, true}}) {
        SCOPED_TRACE(stored);
        // -1 is a marker for "no key", not a stored value. The key has to be deleted because
        // settings carry over from one Build to the next.
        if (stored < 0) settings->DeleteKey("IsTilt");
        else settings->SetInt("IsTilt", stored);
        Build();
        EXPECT_EQ(p.movement->IsJoystick, joystick);
        EXPECT_EQ(p.movement->cameraT.get(), camera) << "the main camera, found at the start";
        EXPECT_EQ(p.movement->rb.get(), p.rb);
    }
}

// The checks at 0.9 s and 1.1 s bracket the one second for which Throw stays raised.
TEST_F(PlayerMovementTest, ThrowAnimRaisesThrowForASecond) {
    Build();
    p.movement->ThrowAnim();
    EXPECT_EQ(p.anim->GetInteger("Throw"), 1);
    Seconds(0.9f);
    EXPECT_EQ(p.anim->GetInteger("Throw"), 1);
    Seconds(0.2f);
    EXPECT_EQ(p.anim->GetInteger("Throw"), 0);
}

}  // namespace
}  // namespace game::adventure_test
