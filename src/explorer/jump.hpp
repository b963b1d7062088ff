#pragma once

#include "explorer/first_person_movement.hpp"
#include "explorer/ground_check.hpp"
#include "explorer/signal.hpp"
#include "platform/core/component.hpp"
#include "platform/physics/rigid_body.hpp"

namespace game {

// Makes the body hop when the jump button is pressed while it stands on something.
class Jump : public engine::Component {
public:
    engine::Ref<GroundCheck> groundCheck;
    engine::Ref<engine::RigidBody> rigidbody;
    float jumpStrength = 0;
    Signal jumped;  // raised after every jump
    bool canMove = false;  // JumpEvent does nothing while false
    engine::Ref<FirstPersonMovement> moveScript;

    void JumpEvent();

    // Scene building: uses the GroundCheck among the body's descendants, or makes one
    // with GroundCheck::Create, and stores it in groundCheck.
    GroundCheck& SetUpGroundCheck();

    static void Describe(engine::TypeBuilder<Jump>& type);

    void OnStart() override;

private:
    GroundCheck* FindGroundCheck() const;
};

}  // namespace game
