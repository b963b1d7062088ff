/*
 * Moves its own object after a referenced one by handing both transforms and the two tuning values
 * to FollowStep once per frame. It keeps no motion state of its own.
 */
#include "adventure/garud_follow_cam.hpp"

#include "adventure/third_person_camera.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(GarudFollowCam, engine::Component, "GarudFollowCam");

void GarudFollowCam::Describe(engine::TypeBuilder<GarudFollowCam>& type) {
    type.Field("Garuda", &GarudFollowCam::Garuda)
        .Field("DstFromTargetForce", &GarudFollowCam::DstFromTargetForce)
        .Field("RotationForce", &GarudFollowCam::RotationForce);
}

// With no object to follow, the transform stays where it is.
void GarudFollowCam::OnFrame() {
    if (const engine::GameObject* followed = Garuda.get())
        FollowStep(transform(), followed->transform(), DstFromTargetForce, RotationForce);
}

}  // namespace game
