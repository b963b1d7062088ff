/*
 * Drives the player each frame in one of two modes, then sets the world's gravity to suit. On
 * foot, stick and camera heading give a smoothed turn and a step, which is trimmed against the
 * surface normals of the last physics step; in flight, torque, thrust and lift act on the Garuda
 * body instead. OnPhysicsStep empties the list of normals and the collision callbacks refill it
 * and set Grounded, so the callbacks have to follow it within a step. Jumps and throws are timed
 * routines that raise an animator integer and later clear it.
 */
#include "adventure/player_movement.hpp"

#include <cmath>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(PlayerMovement, engine::Component, "PlayerMovement");

void PlayerMovement::Describe(engine::TypeBuilder<PlayerMovement>& type) {
    type.Field("Movements", &PlayerMovement::Movements)
        .Field("RunSpeed", &PlayerMovement::RunSpeed)
        .Field("anim", &PlayerMovement::anim)
        .Field("JumpButton", &PlayerMovement::JumpButton)
        .Field("cameraT", &PlayerMovement::cameraT)
        .Field("turnSmoothTime", &PlayerMovement::turnSmoothTime)
        .Field("turnSmoothVelocity", &PlayerMovement::turnSmoothVelocity)
        .Field("speedSmoothTime", &PlayerMovement::speedSmoothTime)
        .Field("speedSmoothVelocity", &PlayerMovement::speedSmoothVelocity)
        .Field("currentSpeed", &PlayerMovement::currentSpeed)
        .Field("running", &PlayerMovement::running)
        .Field("rb", &PlayerMovement::rb)
        .Field("Grounded", &PlayerMovement::Grounded)
        .Field("jumpRange", &PlayerMovement::jumpRange)
        .Field("jumpForce", &PlayerMovement::jumpForce)
        .Field("LJoystick", &PlayerMovement::LJoystick)
        .Field("Garuda", &PlayerMovement::Garuda)
        .Field("MoveSpeed", &PlayerMovement::MoveSpeed)
        .Field("MaxHeight", &PlayerMovement::MaxHeight)
        .Field("MinHeight", &PlayerMovement::MinHeight)
        .Field("RJoystick", &PlayerMovement::RJoystick)
        .Field("turnForce", &PlayerMovement::turnForce)
        .Field("ForwardForce", &PlayerMovement::ForwardForce)
        .Field("ForwardTiltForce", &PlayerMovement::ForwardTiltForce)
        .Field("TurnTiltForce", &PlayerMovement::TurnTiltForce)
        .Field("TurnTiltForcePercent", &PlayerMovement::TurnTiltForcePercent)
        .Field("hMove", &PlayerMovement::hMove)
        .Field("hTilt", &PlayerMovement::hTilt)
        .Field("hturn", &PlayerMovement::hturn)
        .Field("GarudCam", &PlayerMovement::GarudCam)
        .Field("GarudturnSmoothTime", &PlayerMovement::GarudturnSmoothTime)
        .Field("GarudturnSmoothVelocity", &PlayerMovement::GarudturnSmoothVelocity)
        .Field("GarudGravity", &PlayerMovement::GarudGravity)
        .Field("IsJoystick", &PlayerMovement::IsJoystick)
        .Field("UpBtn", &PlayerMovement::UpBtn)
        .Field("DownBtn", &PlayerMovement::DownBtn)
        .Field("JoyInputVal", &PlayerMovement::JoyInputVal)
        .Field("speed", &PlayerMovement::speed)
        .Field("inputDir", &PlayerMovement::inputDir)
        .Field("joy", &PlayerMovement::joy)
        .Op("JumpAnim", &PlayerMovement::JumpAnim)
        .Op("ThrowAnim", &PlayerMovement::ThrowAnim);
}

void PlayerMovement::OnStart() {
    Camera* main = Camera::main(engine());
    cameraT = main ? main->gameObject().ref() : Ref<GameObject>();
    RigidBody* body = GetComponent<RigidBody>();
    rb = body ? body->refAs<RigidBody>() : Ref<RigidBody>();
    const SettingsStore& prefs = Prefs(engine());
    // Tilt steering needs IsTilt stored as exactly 1; a missing key or another value selects the
    // stick. It is read once, so a setting changed later has no effect on this component until
    // OnStart runs again.
    IsJoystick = !(prefs.HasKey("IsTilt") && prefs.GetInt("IsTilt") == 1);
}

void PlayerMovement::OnFrame() {
    if (Movements == CurrentMov::Garuda) {
        GarudaStep();
    } else {
        ShowFlightButtons(false);
        OnFootStep();
        JumpCheck();
    }
    // Runs last, because it depends on the position and on the Grounded value that the mode's step
    // has just set.
    ApplyGravity();
}

// Clears the on-foot state on every flight frame, so that landing does not resume an old stick
// press or leave the run animation playing. Clearing Grounded also means a jump has to wait for a
// new contact, and lets GarudGravity apply high up.
void PlayerMovement::GarudaStep() {
    if (JoystickMan* j = joy.get()) j->IsPressing = false;
    speed = 0;
    JoyInputVal = inputDir = Vec2(0.0f);
    SetSpeedNow(0);
    ShowFlightButtons(true);
    Grounded = false;
    // Runs before Inputs, so heading and thrust use the stick value of the previous frame, while
    // Tilting already sees the new one.
    GarudaMovements();
    Inputs();
    Tilting();
    Lifting();
}

// Feeds only the turning torque and the tilt. Heading and thrust read hMove directly, so they
// follow the stick even when device tilt steers.
Vec2 PlayerMovement::SteeringPair() const {
    if (IsJoystick) return hMove;
    const Input* input = Input::Of(engine());
    const Vec3 a = input ? input->acceleration() : Vec3(0.0f);
    return Vec2(a.x, a.y);
}

void PlayerMovement::GarudaMovements() {
    const float dt = engine().time().deltaTime();
    const float length = glm::length(hMove);
    // A centred stick has no direction: the heading is kept, and the division below never sees a
    // zero length.
    if (length > 0.00001f && std::isfinite(length)) {
        const Vec2 n = hMove / length;
        const GameObject* view = GarudCam.get();
        const float cameraHeading = view ? view->transform().eulerAngles().y : 0.0f;
        // Angles count from straight ahead: a stick at (1, 0) gives 90 degrees, and with the
        // camera at 30 the target heading is 120.
        const float target = std::atan2(n.x, n.y) * 57.29578f + cameraHeading;
        const float heading = SmoothDampAngle(transform().eulerAngles().y, target, GarudturnSmoothVelocity,
                                              GarudturnSmoothTime, dt);
        transform().SetRotation(Euler(0.0f, heading, 0.0f));
    }
    RigidBody* body = Garuda.get();
    if (!body) return;
    const Vec2 steer = SteeringPair();
    // Forward input blends the sideways value toward a second curve. With steer (1, 0.5) and
    // TurnTiltForcePercent 1, that curve gives 0.5 * (1 - 0.5) = 0.25, and halfway from 1 to 0.25
    // is 0.625, which turnForce then scales. Backward input gives a blend of 0, so the sideways
    // value passes unchanged.
    const float turn = Lerp(steer.x, steer.y * (TurnTiltForcePercent - std::abs(steer.y)), std::max(0.0f, steer.y)) * turnForce;
    hturn = Lerp(hturn, turn, engine().time().fixedDeltaTime() * turnForce);
    body->AddRelativeTorque(Vec3(0.0f, hturn * body->mass, 0.0f), ForceMode::Force);
    // The factor of mass makes the thrust an acceleration that is the same for light and heavy
    // bodies. With a positive ForwardForce the lower bound of 0 means that pulling the stick back
    // does not thrust in reverse.
    body->AddRelativeForce(Vec3(0.0f, 0.0f, std::max(0.0f, ForwardForce * hMove.y * body->mass)), ForceMode::Force);
}

void PlayerMovement::Inputs() {
    const Joystick* stick = RJoystick.get();
    hMove = stick ? stick->Direction() : Vec2(0.0f);
}

void PlayerMovement::Tilting() {
    RigidBody* body = Garuda.get();
    if (!body) return;
    const float dt = engine().time().deltaTime();
    const Vec2 steer = SteeringPair();
    // Each frame covers a share dt of the remaining way: from 0 toward 30 degrees, a 0.02 second
    // frame moves 0.6.
    hTilt.x = Lerp(hTilt.x, steer.x * TurnTiltForce, dt);
    hTilt.y = Lerp(hTilt.y, steer.y * ForwardTiltForce, dt);
    Transform& pose = body->transform();
    // The current yaw is read back and written again, because this call replaces all three angles
    // and would otherwise wipe out the heading.
    pose.SetLocalEulerAngles(Vec3(hTilt.y, pose.localEulerAngles().y, -hTilt.x));
}

// Height is measured on the player's transform while the forces go to the Garuda body. Lift
// follows that body's own up axis, so when it is banked part of the push goes sideways. With both
// buttons held inside the band the two forces cancel.
void PlayerMovement::Lifting() {
    RigidBody* body = Garuda.get();
    if (!body) return;
    const float height = transform().position().y;
    const Vec3 lift = body->transform().up() * (MoveSpeed * body->mass);
    if (const FixedButton* up = UpBtn.get(); up && up->Pressed && height < MaxHeight) body->AddForce(lift);
    if (const FixedButton* down = DownBtn.get(); down && down->Pressed && height > MinHeight) body->AddForce(-lift);
    // The top of the band holds: a body that reaches it rising, climbing or coasting on
    // after the button is let go, stops rising there instead of sailing on far above.
    if (height >= MaxHeight && body->velocity.y > 0) body->velocity.y = 0;
}

void PlayerMovement::OnFootStep() {
    const float dt = engine().time().deltaTime();
    const JoystickMan* j = joy.get();
    if (j && j->IsPressing) {
        const Joystick* stick = LJoystick.get();
        JoyInputVal = stick ? stick->Direction() : Vec2(0.0f);
        const float length = glm::length(JoyInputVal);
        // Normalising drops how far the stick is pushed: a slight push and a full one both have
        // length 1, so speed is either 0 or 1.
        inputDir = length > 0.00001f && std::isfinite(length) ? JoyInputVal / length : Vec2(0.0f);
        JoyInputVal = inputDir;
        speed = inputDir != Vec2(0.0f) ? 1.0f : 0.0f;
    } else {
        speed = 0;
        JoyInputVal = inputDir = Vec2(0.0f);
        SetSpeedNow(0);
    }

    if (inputDir != Vec2(0.0f)) {
        const GameObject* view = cameraT.get();
        const float cameraHeading = view ? view->transform().eulerAngles().y : 0.0f;
        const float target = std::atan2(inputDir.x, inputDir.y) * 57.29578f + cameraHeading;
        const float heading = SmoothDampAngle(transform().eulerAngles().y, target, turnSmoothVelocity,
                                              turnSmoothTime, dt);
        transform().SetRotation(Euler(0.0f, heading, 0.0f));
    }

    running = speed >= 1;
    // On release the goal falls to 0 at once but currentSpeed follows with damping, so the player
    // runs out briefly along the last heading.
    currentSpeed = SmoothDamp(currentSpeed, speed * RunSpeed, speedSmoothVelocity, speedSmoothTime, dt);
    // The step is in world axes, as the contact normals are, so AlongTouched can compare them
    // directly.
    transform().Translate(AlongTouched(transform().forward() * (currentSpeed * dt)), true);

    if (Animator* a = anim.get()) a->SetFloat("Speed", glm::length(inputDir) * (running ? 1.0f : 0.5f), speedSmoothTime, dt);
}

void PlayerMovement::JumpCheck() {
    const FixedButton* button = JumpButton.get();
    if (!button || !button->Pressed || !Grounded) return;
    // Cleared before the jump starts, so a button held down gives one jump per landing and not one
    // per frame.
    Grounded = false;
    JumpAnim();
}

void PlayerMovement::OnPhysicsStep() {
    touchedCount_ = 0;
    // Jump sets SkipNextStep; the first step after it turns that into SkipThisStep, whose contacts
    // do not ground the player, and the step after that returns to Count.
    jumpContacts_ = jumpContacts_ == JumpContacts::SkipNextStep ? JumpContacts::SkipThisStep : JumpContacts::Count;
}

void PlayerMovement::Touched(const Collision& c) {
    for (const ContactPoint& contact : c.contacts) {
        // A non-finite normal would spoil every later step computed from it, so it is not stored.
        // Normals beyond the limit are dropped too, but they can still ground the player below.
        if (touchedCount_ < kMaxTouched && std::isfinite(contact.normal.x) && std::isfinite(contact.normal.y) &&
            std::isfinite(contact.normal.z))
            touched_[touchedCount_++] = contact.normal;
        if (contact.normal.y > kGroundNormalY && jumpContacts_ != JumpContacts::SkipThisStep) Grounded = true;
    }
}

// Removes the part of the step that points into each touched surface. On a slope with normal (0,
// 0.8, -0.6), a step of (0, 0, 0.1) goes 0.06 into it and becomes (0, 0.048, 0.064), which climbs.
// Against a wall with normal (0, 0, -1) the same step becomes zero.
Vec3 PlayerMovement::AlongTouched(Vec3 step) const {
    // Twice over, for a body wedged between two surfaces.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < touchedCount_; ++i) {
            Vec3 n = touched_[i];
            // Up a walkable slope the step runs along it; a wall or a steep slope only
            // lets the body slide sideways, never up it.
            if (n.y <= kGroundNormalY) n.y = 0;
            const float length = glm::length(n);
            // A surface facing straight down has nothing left once its y is dropped, and dividing
            // by that length would give invalid numbers.
            if (length < 1e-4f) continue;
            n /= length;
            const float into = glm::dot(step, n);
            // A step that already leads away from the surface is left alone, so the player can
            // always leave a wall.
            if (into < 0) step -= n * into;
        }
    return step;
}

void PlayerMovement::JumpAnim() { StartRoutine(Jump()); }
void PlayerMovement::ThrowAnim() { StartRoutine(Throw()); }

engine::Routine PlayerMovement::Jump() {
    if (Animator* a = anim.get()) a->SetInteger("Jump", 1);
    if (RigidBody* body = rb.get()) body->AddForce(jumpRange * jumpForce, ForceMode::Impulse);
    jumpContacts_ = JumpContacts::SkipNextStep;
    co_await Seconds(1.5f);
    // The animator is fetched again because it may have gone during the wait.
    if (Animator* a = anim.get()) a->SetInteger("Jump", 0);
}

engine::Routine PlayerMovement::Throw() {
    if (Animator* a = anim.get()) a->SetInteger("Throw", 1);
    co_await Seconds(1.0f);
    if (Animator* a = anim.get()) a->SetInteger("Throw", 0);
}

void PlayerMovement::ApplyGravity() {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    if (!world) return;
    // A player standing on something above that height keeps normal gravity. The change applies to
    // the whole world, so other bodies that use gravity feel it too.
    const bool high = transform().position().y > kHighAltitude && !Grounded;
    const Vec3 wanted(0.0f, high ? -GarudGravity : -kEarthGravity, 0.0f);
    // Setting the gravity wakes every body, so only a change is passed on.
    if (world->gravity() != wanted) world->SetGravity(wanted);
}

void PlayerMovement::ShowFlightButtons(bool shown) {
    // This runs every frame, so a button is switched only when its state differs.
    for (const Ref<FixedButton>& button : {UpBtn, DownBtn})
        if (FixedButton* b = button.get(); b && b->gameObject().activeSelf() != shown) b->gameObject().SetActive(shown);
}

void PlayerMovement::SetSpeedNow(float value) {
    if (Animator* a = anim.get()) a->SetFloat("Speed", value);
}

}  // namespace game
