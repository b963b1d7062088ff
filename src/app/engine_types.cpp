/*
 * Gathers one registration function per engine subsystem behind a single call; it keeps no state
 * and leaves describing the types to the subsystems.
 */
#include "app/engine_types.hpp"

#include "platform/ar/ar_placement.hpp"
#include "platform/media/media_types.hpp"
#include "platform/physics/camera_types.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/ui/ui_types.hpp"

namespace app {

void RegisterEngineTypes() {
    engine::RegisterCameraTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterUiTypes();
    engine::RegisterMediaTypes();
    engine::RegisterPlacementTypes();
}

}  // namespace app
