#pragma once

#include "platform/core/component.hpp"

namespace game {

// Tests after every frame whether something lies just below the body.
class GroundCheck : public engine::Component {
public:
    float maxGroundDistance = 0.3f;  // length of the downward ray
    bool isGrounded = false;         // result of the last ray test

    // Scene building: a new "Ground check" object under parent (keeping world pose),
    // 0.01 above parent's origin, carrying a GroundCheck.
    static GroundCheck& Create(engine::GameObject& parent);
    static GroundCheck& Create(engine::Transform& parent);

    // One ray straight down from this object on every layer but "Ignore Raycast".
    void Test();

    static void Describe(engine::TypeBuilder<GroundCheck>& type);

    void OnLateFrame() override;
};

}  // namespace game
