#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace game {

// Lets the player handle its object by touch: one finger turns it, two fingers pinching
// resize it within [minScale, maxScale] times its first scale, and two fingers moving
// without pinching put it back as it was before its first frame.
class Visualizer : public engine::Component {
public:
    engine::Vec2 rotateSensitivity{0.0f};  // degrees per pixel: x of horizontal, y of vertical movement
    float zoomThreshold = 0;               // pixels of change in the fingers' distance that make a pinch
    float scaleSensitivity = 0;            // scale per pixel of pinch, times the first scale
    float minScale = 0;
    float maxScale = 0;

    static void Describe(engine::TypeBuilder<Visualizer>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    void Turn(engine::Vec2 delta);
    void Pinch();

    float initScale_ = 0;
    engine::Quat initRot_{1, 0, 0, 0};
};

}  // namespace game
