#pragma once

#include "platform/core/component.hpp"

namespace game {

// The scene's first-person tuning values; the visualisation manager copies them into
// the walker, the jump and the look when it switches the body on.
class FPSControls : public engine::Component {
public:
    float moveSpeed = 0;        // units per second at full stick deflection
    float jumpStrength = 0;     // multiplier of the jump force
    float lookSensitivity = 0;  // base turning rate, times the stored "sensitivity"
    float lookSmoothing = 0;    // look smoothing in frames; meaningful from 1 up

    static void Describe(engine::TypeBuilder<FPSControls>& type);

    // The look's sensitivity for a stored "sensitivity" (0 to 10). The look's start and
    // the in-game slider both take it from here, so a stored value turns as fast as the
    // slider moved to it, and a higher value turns faster.
    static constexpr float kLookFactor = 2.0f;
    float LookSensitivity(float stored) const { return lookSensitivity * stored * kLookFactor; }
};

}  // namespace game
