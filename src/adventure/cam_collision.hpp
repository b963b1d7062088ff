#pragma once

#include "platform/core/component.hpp"

namespace game {

// Keeps scenery from coming between the player and the camera: a sphere swept from this
// object toward the rig sets the rig's distance to where the sphere first touches
// something, or to maxDistanceCam when the way is clear.
class CamCollision : public engine::Component {
public:
    engine::Ref<engine::GameObject> Camera;  // the object with the ThirdPersonCamera
    float maxDistanceCam = 0;
    int mask = -1;  // layers that block the camera, one bit each
    float radius = 0;
    float RayLength = 0;

    static void Describe(engine::TypeBuilder<CamCollision>& type);

    void OnFrame() override;
};

}  // namespace game
