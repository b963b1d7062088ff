#pragma once

#include "platform/core/camera.hpp"
#include "platform/core/component.hpp"

namespace game {

// Narrows the camera's view with the scroll wheel, from its starting field of view down
// to maxZoom.
class Zoom : public engine::Component {
public:
    float sensitivity = 1;
    engine::Ref<engine::Camera> camera;
    float defaultFOV = 0;
    float maxZoom = 15;
    float zoomAmount = 0;  // 0 no zoom .. 1 full zoom

    static void Describe(engine::TypeBuilder<Zoom>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
