#pragma once

#include "explorer/fps_controls.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace game {

// Turns the view: pitch on its own object (limited to -90..90), yaw on `character`,
// with the per-call change smoothed over `smoothing` calls.
class FirstPersonLook : public engine::Component {
public:
    engine::Ref<engine::GameObject> character;          // turned about the vertical axis
    engine::Vec2 currentMouseLook{0.0f};                // x yaw, y pitch, degrees
    engine::Vec2 appliedMouseDelta{0.0f};               // smoothed per-call change
    engine::Ref<FPSControls> controls;
    float sensitivity = 0;
    float smoothing = 0;
    bool canMove = false;  // Look does nothing while false

    // dir: x turns right, y looks up, each in -1..1.
    void Look(engine::Vec2 dir);
    // The start step, also run by the walker's Reset: finds the controls, zeroes the look
    // angles and sets the sensitivity from the stored setting with the factor 2.
    void Prepare();

    static void Describe(engine::TypeBuilder<FirstPersonLook>& type);

    void OnStart() override;
};

}  // namespace game
