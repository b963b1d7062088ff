#pragma once

#include "platform/core/component.hpp"

namespace game {

// Trails the Garuda every frame, like the camera rig's flight look.
class GarudFollowCam : public engine::Component {
public:
    engine::Ref<engine::GameObject> Garuda;
    float DstFromTargetForce = 0;
    float RotationForce = 0;

    static void Describe(engine::TypeBuilder<GarudFollowCam>& type);

    void OnFrame() override;
};

}  // namespace game
