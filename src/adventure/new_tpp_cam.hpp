#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "adventure/fixed_touch_field.hpp"

namespace game {

// A self-contained orbit camera: circles `target` by horizontal drags, moves away and
// back by vertical drags, and slides in front of scenery that blocks its view.
class NewTppCam : public engine::Component {
public:
    float DistanceAway = 0;
    float minDistance = 1;
    float maxDistance = 2;
    float DistanceUp = -2;
    float smooth = 4;          // position smoothing per second; 10 after the first occlusion
    float rotateAround = 70;   // replaced by the target's heading - 45 at the start
    engine::Ref<engine::GameObject> target;
    int CamOcclusion = 0;      // layers that block the view, one bit each
    float cameraHeight = 55;
    float cameraPan = 0;
    float camRotateSpeed = 180;
    engine::Vec3 camPosition{0.0f};
    engine::Vec3 camMask{0.0f};
    float HorizontalAxis = 0;
    float VerticalAxis = 0;
    engine::Ref<FixedTouchField> touchField;

    static void Describe(engine::TypeBuilder<NewTppCam>& type);

    void OnStart() override;
    void OnLateFrame() override;
};

}  // namespace game
