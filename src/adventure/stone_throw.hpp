#pragma once

#include "platform/core/component.hpp"
#include "platform/media/animator.hpp"
#include "platform/physics/rigid_body.hpp"

namespace game {

// Throws stones: CreateBall makes one at the hand, turns the character to face along
// the camera, and one frame later releases the stone along the camera's view.
class StoneThrow : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;          // on the same object, found at the start
    engine::Ref<engine::GameObject> InstanceBall;  // the stone template, with a rigid body
    engine::Ref<engine::GameObject> Hand;
    float throwForce = 0;
    engine::Ref<engine::GameObject> cameraT;       // the main camera, refreshed every frame
    engine::Ref<engine::RigidBody> Cur_Ball;
    engine::Ref<engine::GameObject> NewBall;
    bool Instaniated = false;

    static constexpr float kUnreleasedLifetime = 3;

    // The throw action the throw control calls.
    void CreateBall();

    static void Describe(engine::TypeBuilder<StoneThrow>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    engine::Routine ThrowAnim();
};

}  // namespace game
