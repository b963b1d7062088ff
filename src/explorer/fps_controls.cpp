/*
 * Lists the tuning values by name for the type system; the sensitivity formula stays out, being
 * computed from lookSensitivity whenever it is asked for.
 */
#include "explorer/fps_controls.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(FPSControls, engine::Component, "FPSControls");

void FPSControls::Describe(engine::TypeBuilder<FPSControls>& type) {
    type.Field("moveSpeed", &FPSControls::moveSpeed)
        .Field("jumpStrength", &FPSControls::jumpStrength)
        .Field("lookSensitivity", &FPSControls::lookSensitivity)
        .Field("lookSmoothing", &FPSControls::lookSmoothing);
}

}  // namespace game
