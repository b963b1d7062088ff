#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/joystick.hpp"

namespace game {

// A Garuda flown by the two sticks alone: the right stick turns, thrusts and tilts the
// body, the left stick's vertical value climbs or descends by setting its velocity.
class GarudaMovements : public engine::Component {
public:
    engine::Ref<engine::Joystick> LJoystick;
    engine::Ref<engine::RigidBody> Garuda;
    float MoveSpeed = 0;  // climb and descend speed
    float MaxHeight = 0;
    float MinHeight = 0;
    engine::Ref<engine::Joystick> RJoystick;
    float turnForce = 0;
    float ForwardForce = 0;
    float ForwardTiltForce = 0;
    float TurnTiltForce = 0;
    float TurnTiltForcePercent = 0;
    engine::Vec2 hMove{0.0f};
    engine::Vec2 hTilt{0.0f};
    float hturn = 0;

    static void Describe(engine::TypeBuilder<GarudaMovements>& type);

    void OnStart() override { hMove = hTilt = engine::Vec2(0.0f); }
    void OnFrame() override;

private:
    void Movements();
    void Inputs();
    void Tilting();
    void Lifting();
};

}  // namespace game
