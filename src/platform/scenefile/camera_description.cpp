// The camera lives in the core, which knows nothing of the registry: it is described here.
#include "platform/core/camera.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Camera, Component, "Camera");

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
