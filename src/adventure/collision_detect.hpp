#pragma once

#include "platform/core/component.hpp"

namespace game {

// On a projectile: knocks over the pots it reaches and takes itself away 1.5 seconds
// after its first frame.
class CollisionDetect : public engine::Component {
public:
    static constexpr float kLifetime = 1.5f;
    static constexpr float kKnockSpeed = 5;      // along the world's +z, whatever the throw
    static constexpr float kHideDelay = 10;      // from the knock until the pot is hidden

    static void Describe(engine::TypeBuilder<CollisionDetect>& type);

    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
