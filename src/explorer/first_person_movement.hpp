#pragma once

#include "explorer/third_person_character.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace game {

class FirstPersonLook;

// Walks the first-person body along its own axes. The body's first child is the view
// object (camera, FirstPersonLook, Zoom), its second the holder the character model is
// attached to at the start.
class FirstPersonMovement : public engine::Component {
public:
    float speed = 0;       // units per second at full deflection
    bool canMove = false;  // Move does nothing while false
    engine::Ref<ThirdPersonCharacter> character;
    engine::Vec3 startPos{0.0f};
    engine::Quat startRot{1, 0, 0, 0};
    engine::Quat cameraStartRot{1, 0, 0, 0};

    // dir: x sideways, y forward, each in -1..1; scaled by speed and the frame time.
    void Move(engine::Vec2 dir);
    // Back to the start pose; the look angles restart from zero.
    void Reset();

    // The view object (first child) and its look, or null.
    engine::Transform* view() const;
    FirstPersonLook* look() const;

    static void Describe(engine::TypeBuilder<FirstPersonMovement>& type);

    void OnStart() override;

private:
    void RecordStart();
};

}  // namespace game
