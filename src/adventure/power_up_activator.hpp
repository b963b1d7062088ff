#pragma once

#include "platform/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

// The Garuda star: the player walking into it starts a flight; untaken, it goes after
// PickUpTime seconds and hides the prompt named "PickUpText".
class PowerUpActivator : public engine::Component {
public:
    bool Activated = false;  // the player has touched it
    float PickUpTime = 0;
    engine::Ref<engine::GameObject> GlowText;  // "PickUpText", looked up at the start

    static void Describe(engine::TypeBuilder<PowerUpActivator>& type);

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine DestroyPowerUp(float t);
};

}  // namespace game
