/*
 * Describes the camera's editable fields to the global type registry under the names scenes use,
 * so the core camera code needs no dependency on the registry.
 */
#include "platform/physics/camera_types.hpp"

#include "platform/core/camera.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

void RegisterCameraTypes() {
    TypeRegistry::Global()
        .Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
