#pragma once

#include <cstdint>
#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/media/animator.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/joystick.hpp"
#include "adventure/fixed_button.hpp"
#include "adventure/joystick_man.hpp"

namespace game {

// How the player moves this frame: on foot, or riding the Garuda.
enum class CurrentMov : std::int32_t { Normal = 0, Garuda = 1 };
inline std::span<const char* const> EnumNames(CurrentMov) {
    static constexpr const char* names[] = {"Normal", "Garuda"};
    return names;
}

// The adventure's player character. On foot it turns smoothly toward the movement
// stick's direction taken relative to the camera's heading and runs forward at a
// smoothed speed; the jump button throws it up with an impulse while it is grounded.
// Only a contact that holds it up grounds it: a wall or the side of a box does not, so
// holding the button against one hops as on open ground instead of climbing it.
// The mode is read at the start of every frame; above a height of 20 and off the
// ground the world's gravity becomes GarudGravity.
class PlayerMovement : public engine::Component {
public:
    CurrentMov Movements = CurrentMov::Normal;
    float RunSpeed = 6;
    engine::Ref<engine::Animator> anim;  // takes "Speed" (float), "Jump" and "Throw" (int)
    engine::Ref<FixedButton> JumpButton;
    engine::Ref<engine::GameObject> cameraT;  // the main camera's object, found at the start
    float turnSmoothTime = 0.2f;
    float turnSmoothVelocity = 0;
    float speedSmoothTime = 0.1f;
    float speedSmoothVelocity = 0;
    float currentSpeed = 0;
    bool running = false;
    engine::Ref<engine::RigidBody> rb;
    bool Grounded = false;
    engine::Vec3 jumpRange{0.0f};  // world axes
    float jumpForce = 0;
    engine::Ref<engine::Joystick> LJoystick;
    // Flight (Movements == Garuda).
    engine::Ref<engine::RigidBody> Garuda;  // takes torque, thrust, lift and the tilt pose
    float MoveSpeed = 0;                    // climb and descend acceleration
    float MaxHeight = 0;                    // climbing works below this height
    float MinHeight = 0;                    // descending works above it
    engine::Ref<engine::Joystick> RJoystick;
    float turnForce = 0;
    float ForwardForce = 0;
    float ForwardTiltForce = 0;      // pitch at full forward input, degrees
    float TurnTiltForce = 0;         // bank at full sideways input, degrees
    float TurnTiltForcePercent = 0;  // how much forward input reshapes the turn
    engine::Vec2 hMove{0.0f};        // the flight stick
    engine::Vec2 hTilt{0.0f};        // smoothed bank (x) and pitch (y)
    float hturn = 0;                 // smoothed turning torque
    engine::Ref<engine::GameObject> GarudCam;  // its heading orients the flight stick
    float GarudturnSmoothTime = 0.2f;
    float GarudturnSmoothVelocity = 0;
    float GarudGravity = 0;
    bool IsJoystick = true;  // flight steering: the stick (true) or device tilt (false)
    engine::Ref<FixedButton> UpBtn;
    engine::Ref<FixedButton> DownBtn;
    engine::Vec2 JoyInputVal{0.0f};
    float speed = 0;
    engine::Vec2 inputDir{0.0f};
    engine::Ref<JoystickMan> joy;

    static constexpr float kHighAltitude = 20;
    static constexpr float kEarthGravity = 9.81f;
    // A contact grounds the player when its normal points at least this far up: the
    // cosine of the steepest walkable slope, about 53 degrees.
    static constexpr float kGroundNormalY = 0.6f;

    // Starts the timed routines by name.
    void JumpAnim();
    void ThrowAnim();

    static void Describe(engine::TypeBuilder<PlayerMovement>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const engine::Collision& c) override { Touched(c); }
    void OnCollisionStay(const engine::Collision& c) override { Touched(c); }

private:
    // The contacts of the first step after a jump were found before the jump lifted
    // the body; they do not ground it again.
    enum class JumpContacts : std::uint8_t { Count, SkipNextStep, SkipThisStep };
    JumpContacts jumpContacts_ = JumpContacts::Count;
    // The surfaces touched in the last physics step, by their normals: the on-foot
    // displacement does not push on into them, which would dig the body into a slope
    // or a wall faster than the contacts push it out, and through a thin ground.
    static constexpr int kMaxTouched = 8;
    engine::Vec3 touched_[kMaxTouched];
    int touchedCount_ = 0;
    void Touched(const engine::Collision& c);
    engine::Vec3 AlongTouched(engine::Vec3 step) const;
    void GarudaStep();
    // The flight steps, in the order they run.
    void GarudaMovements();
    void Inputs();
    void Tilting();
    void Lifting();
    engine::Vec2 SteeringPair() const;
    void OnFootStep();
    void JumpCheck();
    void ApplyGravity();
    void ShowFlightButtons(bool shown);
    void SetSpeedNow(float value);
    engine::Routine Jump();
    engine::Routine Throw();
};

}  // namespace game
