/*
 * Turns two joysticks into flight: the right one drives yaw, forward thrust and visible tilt, the
 * left one climbing and sinking within a height band. The steps share the smoothed turn and tilt
 * values, which carry over from frame to frame. Most of the work is done on the referenced body,
 * while height and the up direction come from this component's own object.
 */
#include "adventure/garuda_movements.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(GarudaMovements, engine::Component, "GarudaMovements");

void GarudaMovements::Describe(engine::TypeBuilder<GarudaMovements>& type) {
    type.Field("LJoystick", &GarudaMovements::LJoystick)
        .Field("Garuda", &GarudaMovements::Garuda)
        .Field("MoveSpeed", &GarudaMovements::MoveSpeed)
        .Field("MaxHeight", &GarudaMovements::MaxHeight)
        .Field("MinHeight", &GarudaMovements::MinHeight)
        .Field("RJoystick", &GarudaMovements::RJoystick)
        .Field("turnForce", &GarudaMovements::turnForce)
        .Field("ForwardForce", &GarudaMovements::ForwardForce)
        .Field("ForwardTiltForce", &GarudaMovements::ForwardTiltForce)
        .Field("TurnTiltForce", &GarudaMovements::TurnTiltForce)
        .Field("TurnTiltForcePercent", &GarudaMovements::TurnTiltForcePercent)
        .Field("hMove", &GarudaMovements::hMove)
        .Field("hTilt", &GarudaMovements::hTilt)
        .Field("hturn", &GarudaMovements::hturn);
}

// Movements runs ahead of Inputs and so uses the stick reading of the previous frame; Tilting uses
// the new one.
void GarudaMovements::OnFrame() {
    Movements();
    Inputs();
    Tilting();
    Lifting();
}

// Forward input blends the turn toward a scaled value. With hMove (0.5, 0.8) and a percent of 1.5,
// the scaled value is 0.5 * 0.7 = 0.35, and the blend gives 0.38 before turnForce.
void GarudaMovements::Movements() {
    RigidBody* body = Garuda.get();
    if (!body) return;
    // Unlike the rider's flight, forward input scales the sideways value itself.
    const float turn = Lerp(hMove.x, hMove.x * (TurnTiltForcePercent - std::abs(hMove.y)), std::max(0.0f, hMove.y)) * turnForce;
    hturn = Lerp(hturn, turn, engine().time().fixedDeltaTime() * turnForce);
    body->AddRelativeTorque(Vec3(0.0f, hturn * body->mass, 0.0f), ForceMode::Force);
    // Multiplying by mass cancels the division in Force mode, so heavy and light bodies accelerate
    // alike. Pulling back gives no reverse thrust.
    body->AddRelativeForce(Vec3(0.0f, 0.0f, std::max(0.0f, ForwardForce * hMove.y * body->mass)), ForceMode::Force);
}

void GarudaMovements::Inputs() {
    const Joystick* stick = RJoystick.get();
    // A missing stick reads as centred, which lets the tilt ease back to level.
    hMove = stick ? stick->Direction() : Vec2(0.0f);
}

void GarudaMovements::Tilting() {
    RigidBody* body = Garuda.get();
    if (!body) return;
    const float dt = engine().time().deltaTime();
    // Each frame closes a share dt of the remaining gap, about 1/60 at 60 frames a second.
    hTilt.x = Lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = Lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
    Transform& pose = body->transform();
    // The heading is read back and kept, because the torque above controls it.
    pose.SetLocalEulerAngles(Vec3(hTilt.y, pose.localEulerAngles().y, -hTilt.x));
}

void GarudaMovements::Lifting() {
    RigidBody* body = Garuda.get();
    const Joystick* stick = LJoystick.get();
    if (!body || !stick) return;
    const float climb = stick->Vertical();
    const float height = transform().position().y;
    // The whole velocity is replaced, sideways motion included, rather than added to.
    if (climb > 0 && height < MaxHeight) body->velocity = transform().up() * MoveSpeed;
    if (climb < 0 && height > MinHeight) body->velocity = -transform().up() * MoveSpeed;
    // As in the rider's flight, the top of the band holds a body that reaches it rising.
    if (height >= MaxHeight && body->velocity.y > 0) body->velocity.y = 0;
}

}  // namespace game
